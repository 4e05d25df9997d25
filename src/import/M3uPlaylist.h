// M3uPlaylist: playlists beside music files, plain (one file per line) and the extended game-music
// form "file::TYPE,track,title,time,loop,fade,repeat".
#pragma once

#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TM3uEntry
{
    QString File;   // as written, relative to the playlist's folder
    QString Type;   // "NSF", "VGM", ... ; empty in a plain line
    int Track = -1; // the emulator's track number (0-based); -1 when the line gives none
    QString Title;
    int LengthMs = -1;
    int LoopMs = -1;    // the looping part; the whole song when "-" was written
    bool Loops = false; // a loop was given
    int FadeMs = -1;
};

struct TM3uPlaylist
{
    std::vector<TM3uEntry> Entries;
    QString Game;   // "# @TITLE" or "# Game:" comment
    QString Artist; // "# @ARTIST" or "# Artist:" comment
};

// A playlist longer than this is not a playlist of one game's rips.
inline constexpr qsizetype MaxPlaylistBytes = qsizetype(1) << 20;

// Reads a playlist's bytes, each line decoded by its own bytes (UTF-8, Shift-JIS or 1252, as a
// header field is). Lines it cannot read are skipped; texts are cleaned and bounded.
TM3uPlaylist ParseM3u(const QByteArray& bytes);

// A time text of the playlists: "s", "m:ss" or "h:mm:ss", optionally ".fff"; ms or -1.
int ParseM3uTime(QStringView text);
