// TPlayerState: which song of the loaded game plays, whether it plays or is paused, and where it
// stands in the track list. "None" is -1 for every index and number.
#pragma once

#include "DisplayTexts.h"
#include "TTrackList.h"

#include <QString>

#include <atomic>

enum TStatusIcon
{
    siPlaying = 17,
    siStopped = 18,
    siPaused = 19
};

struct TPlayerState
{
    int CurGame = -1;
    int CurSong = -1;
    int CurListIndex = -1;
    bool IsPlaying = false;
    bool IsPaused = false;
    bool HasList = false;
    bool ListMode = false;
    int DefaultSong = 0;
    int SongMax = -1;
    int ListFixedVolume = -1;
    int SongPlayTime = 0;
    TFadeOut SongFadeOut = foNoCare;
    int SongFadeLength = 0;
    QString SongTitle;
    QString SongLine;
    int StatusIcon = siStopped;
    qint64 ElapsedMs = 0;
    qint64 StartTick = 0;
    qint64 PauseTick = 0;
    QString TimeMinText = QStringLiteral("00");
    QString TimeSecText = QStringLiteral("00");
    int PauseBlink = 0;
    bool NormalizeActive = false;
    qint64 LastKeyTime = 0;

    // The loaded game's track list (TFadeOut comes with it)
    TTrackListEntries TrackList;

    // Play timer: the normalisation gain last read from the engine, in percent, and the ticks
    // since it was read
    int NormGain = 0;
    int GainTicks = 0;


    // Display texts of the loaded game, from its catalogue record
    TDisplayTexts Texts;

    // Game loading
    bool GameReady = false;
    bool Loading = false;
    bool WavLogging = false;

    // Written by the engine event handling, read by the idle thread without a lock.
    std::atomic<bool> IdleOn{false};
};
