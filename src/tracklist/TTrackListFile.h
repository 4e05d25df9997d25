// TTrackListFile: reads a game's track list file into the track list and the values for the game.
#pragma once

#include "TTrackList.h"
#include "TTrackListSink.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

// Where a track list goes: the program-wide values it fills, wherever they live.
struct TTrackListTarget
{
    TTrackListEntries& TrackList;
    int& DefaultSong;
    int& SongMax;
    int& ListFixedVolume;
};

class TTrackListFile
{
public:
    // codePage reads files that are not UTF-8.
    explicit TTrackListFile(TTrackListSink& sink, TCodePage codePage = SystemCodePage());

    // Reads listFolder + shortName + ".lst". True when the file was read to its end and held at
    // least one song line. A missing file gives false and no message.
    bool LoadTrackList(const QString& listFolder, const QString& shortName, TTrackListTarget target);
    // The same for a file's bytes already read.
    bool LoadTrackList(const QByteArray& bytes, TTrackListTarget target);

    // The options of a version 2 song line, "<" to ">": sets PlayTime, FadeOut and FOLength of
    // entry and returns an error reason, empty when there is none.
    static QString ParseSongOptions(const QString& options, TTrackList& entry);

private:
    void Reset(TTrackListTarget& target);

    TTrackListSink& FSink;
    TCodePage FCodePage;
};
