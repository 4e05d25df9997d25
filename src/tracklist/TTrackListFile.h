// TTrackListFile: reads a game's track list file into the track list and the values for the game.
#pragma once

#include "TTrackList.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where a track list goes: the program-wide values it fills, wherever they live.
struct TTrackListTarget
{
    TTrackListEntries& TrackList;
    int& DefaultSong;
    int& SongMax;
    int& ListFixedVolume;
};

// What reading a track list gave. The Track List window draws one row per entry of the target's
// TrackList, so the entries themselves are the rows.
struct TTrackListResult
{
    // True when the file was read to its end and held at least one song line.
    bool Loaded = false;
    // In the order they arose; each one is a modal box with the caption TrackListErrorCaption and
    // the error icon.
    QStringList Messages;
};

class TTrackListFile
{
public:
    // codePage reads files that are not UTF-8.
    explicit TTrackListFile(TCodePage codePage);

    // Reads a file's bytes. The target is cleared first; entries read before an error stay.
    TTrackListResult LoadTrackList(const QByteArray& bytes, TTrackListTarget target) const;

    // Clears what a track list fills, as every read does before it starts.
    static void Reset(TTrackListTarget target);

    // The options of a version 2 song line, "<" to ">": sets PlayTime, FadeOut and FOLength of
    // entry and returns an error reason, empty when there is none.
    static QString ParseSongOptions(const QString& options, TTrackList& entry);

private:
    TCodePage FCodePage;
};
