// FolderWalker: the files under a folder, found without following a link twice into the same
// folder, with special files and huge files set aside with their reason.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

struct TWalkedFolder
{
    QString Path;      // absolute
    QStringList Files; // absolute paths of the regular files in it, in name order
};

struct TWalkedFile
{
    QString Path;
    QString Reason;
};

struct TFolderWalk
{
    std::vector<TWalkedFolder> Folders; // the root first, then its subfolders depth-first in name order
    std::vector<TWalkedFile> Skipped;   // special files, huge files, unreadable folders, bounds reached
    QString Error;                      // the root itself cannot be walked
};

struct TWalkLimits
{
    int MaxDepth = 12;
    int MaxFiles = 20000;
    qint64 MaxFileBytes = qint64(64) << 20;
    // The engine loads at most this much of one game's files: a set never holds more.
    qint64 MaxSetBytes = qint64(256) << 20;
};

// Walks root. Hidden entries (names starting with ".") are passed by. Stops early, with what it
// has, when cancel becomes true. May run on any thread.
TFolderWalk WalkFolder(const QString& root, const TWalkLimits& limits = {},
                       const std::atomic<bool>* cancel = nullptr);
