// ImportPlanner: the games one folder of rips makes: its music files read and identified, grouped
// (a multi-track file is a game; the single-song files of a folder are one game) and their songs
// put in order with titles and times from the files and the playlists beside them.
#pragma once

#include "FolderWalker.h"
#include "ImportCatalogue.h"
#include "MusicInfo.h"
#include "TextEncoding.h"
#include "TrackListText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

struct TPlannedFile
{
    QString Path;
    qint64 Size = 0;
    uint32_t Crc = 0;
    TMusicInfo Info;
};

struct TGamePlan
{
    QString Title;
    QString Folder;
    bool Tracks = false;               // one multi-track file
    std::vector<TPlannedFile> Files;   // in song order for a folder game
    std::vector<TTrackListSong> Songs; // in list order
    int DefaultSong = 0;
    QString System;
    QStringList Chips;
    QString Year;
    QString Maker;
    QString Formats; // "NSF", "VGM, VGZ"
};

struct TFolderPlan
{
    std::vector<TGamePlan> Games;
    std::vector<TWalkedFile> Skipped; // files that cannot be imported, with the reason
    std::vector<TWalkedFile> Known;   // files imported before, with the set that has them
};

// Everything the planner needs besides the folder.
struct TPlanContext
{
    const TKnownCatalogue& Known;
    QHash<quint64, QString>& RunFiles; // music files met in this import -> the first file's path
    std::function<void()> FileDone;    // called once per file handled
    const std::atomic<bool>* Cancel = nullptr;
};

// Plans the games of one folder. Reading and parsing of hostile files happens here, bounded.
TFolderPlan PlanFolder(const TWalkedFolder& folder, TPlanContext& context);

// File names in the order a person numbers them: runs of digits compare by value ("2" before "10").
bool NaturalLess(const QString& a, const QString& b);
