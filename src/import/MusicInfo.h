// MusicInfo: what the importer learns from one music file: its format, its texts and its songs.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

enum class TMusicFormat
{
    None,
    Vgm,
    Vgz, // gzip-compressed VGM
    Nsf,
    Nsfe,
    Gbs,
    Hes,
    Kss,
    Ay,
    Sap,
    Spc,
    Gym
};

// The name of a format as the report and the playlists write it ("NSF", "VGZ").
QString FormatName(TMusicFormat format);
// True for the formats that hold several songs in one file (a game of their own).
bool IsMultiTrack(TMusicFormat format);

// Times of one song in ms; -1 where the file says nothing.
struct TSongInfo
{
    QString Title;
    int LengthMs = -1; // the song's length before any fade
    int IntroMs = -1;  // loop points: the part before the loop, and the loop
    int LoopMs = -1;
    int FadeMs = -1;
    bool Loops = false; // the song repeats once its length is reached (fade it out)
};

struct TMusicInfo
{
    TMusicFormat Format = TMusicFormat::None;
    QString Game;   // the game's title
    QString System; // the machine the music comes from
    QString Author;
    QString Year;
    QString Maker;
    QStringList Chips; // sound chips, in the order the hardware text lists them
    // Multi-track files: every track the emulator numbers (track i is engine song i); single-song
    // files: one entry.
    std::vector<TSongInfo> Tracks;
    int DefaultTrack = 0;
    // The file's own play order of tracks (NSFE "plst"); empty when it gives none.
    std::vector<int> Playlist;
};

struct TMusicProbe
{
    TMusicInfo Info;
    QString Error; // why the file cannot be imported; empty when it can
    bool IsOk() const { return Error.isEmpty() && Info.Format != TMusicFormat::None; }
};
