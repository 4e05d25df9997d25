// MusicImporter: imports a folder of rips: each game becomes a ROM set ZIP in the first ROM
// folder, an entry of the user catalogue and a track list, without touching anything that exists.
#pragma once

#include "FolderWalker.h"
#include "TextEncoding.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// The user catalogue's file name, beside the engine's m1games.txt.
inline const QString UserCatalogueFileName = QStringLiteral("m1games.user.txt");

struct TImportPaths
{
    QString EngineCatalogue; // m1games.txt: read for the names and files it knows
    QString UserCatalogue;   // m1games.user.txt: read, and written with the new games
    QStringList RomFolders;  // the sets go into the first; the others are checked for names
    QString ListFolder;      // the track lists of the current language, ending in "/"
};

struct TImportedGame
{
    QString SetName;
    QString Title;
    QString System;
    QString Formats;
    int Songs = 0;
    int Files = 0;
    bool ListWritten = false;
};

struct TImportReport
{
    std::vector<TImportedGame> Games; // written, in the order of the walk
    std::vector<TWalkedFile> Skipped; // files that could not be imported, with the reason
    std::vector<TWalkedFile> Known;   // files imported before, with their set
    QStringList Errors;               // games or files that could not be written
    bool Cancelled = false;
    int FilesSeen = 0;

    QStringList NewSets() const;
    // One line per game: "set name: title (system; formats; n songs)".
    QStringList GameLines() const;
    // One line per file not imported: "path: reason".
    QStringList SkippedLines() const;
    // "3 games imported (25 files); 2 files skipped; 4 files already imported."
    QString Summary() const;
};

// Called after each file with the files done and the files found so far; on the import's thread.
using TImportProgress = std::function<void(int done, int total)>;

class TMusicImporter
{
public:
    explicit TMusicImporter(TImportPaths paths, TWalkLimits limits = {});

    // Imports every game under folder. May run on any thread; cancel is checked between files
    // and games, and what was written before stays in the catalogue.
    TImportReport Import(const QString& folder, const TImportProgress& progress = {},
                         const std::atomic<bool>* cancel = nullptr);

private:
    TImportPaths FPaths;
    TWalkLimits FLimits;
};
