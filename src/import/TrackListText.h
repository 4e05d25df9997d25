// TrackListText: the track list file of an imported game, in the format the player reads.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The fade given to a looping song whose files name no fade of their own.
inline constexpr int ImportFadeMs = 8000;

struct TTrackListSong
{
    int SongNo = 0;
    QString Title; // empty: "Track n"
    int LengthMs = -1;
    int IntroMs = -1;
    int LoopMs = -1;
    int FadeMs = -1;
    bool Loops = false;
};

struct TTrackListPlan
{
    QString Game;
    int DefaultSong = 0;
    std::vector<TTrackListSong> Songs;
};

// The options of a song line, "<time=... fadeout=...>", or empty when the song's length is not
// known (the player's default play time applies): the length (plus the fade when the song loops),
// or the intro, two loops and the fade when only loop points are known.
QString SongOptions(const TTrackListSong& song);

// The whole file: UTF-8, CR LF line ends, version 2.
QByteArray MakeTrackListText(const TTrackListPlan& plan);
