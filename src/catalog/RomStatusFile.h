// The ROM status file "romstatus.ini": every game's audit state and play count, kept from one run
// to the next as "RomName:=NumPlay*10+Rom_State" lines.
#pragma once

#include "TCatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString RomStatusFileName = QStringLiteral("romstatus.ini");

struct TRomStatusEntry
{
    QString RomName;
    int NumPlay = 0;   // 0..65535
    int Rom_State = 0; // 0..2
};

struct TRomStatusData
{
    QList<TRomStatusEntry> Entries; // in file order; a later line for the same set wins
    // 1-based numbers of the lines that could not be read (no ":=", or a value that is not a
    // whole number); they are skipped.
    QList<int> SkippedLines;
};

// Reads the lines of a status file. Any bytes are accepted.
TRomStatusData ParseRomStatus(const QByteArray& bytes);

// Sets NumPlay and Rom_State of the first record named by each entry; others are left alone.
void ApplyRomStatus(TCatalog& catalog, const QList<TRomStatusEntry>& entries);

// The whole file as SaveRomStatus writes it: UTF-8, CR LF, every game in RomList order.
QByteArray RomStatusText(const TCatalog& catalog);

// Reads appDir + "romstatus.ini" into the catalogue and recomputes the List flags (listFolder is
// AppDir + ListDir). False when the file does not exist; nothing is changed then.
// A file that exists but cannot be read gives true with nothing read; it marks the catalogue so
// that SaveRomStatus will not overwrite the play counts it holds. error, when given, says why.
bool LoadRomStatus(TCatalog& catalog, const QString& appDir, const QString& listFolder,
                   TRomStatusData* skipped = nullptr, QString* error = nullptr);

// Writes the file through a temporary file that replaces the old one only once it is complete,
// so that a crash or a full disk never loses the play counts. On failure returns false with the
// reason in error; the old file is untouched.
bool SaveRomStatus(const TCatalog& catalog, const QString& appDir, QString* error = nullptr);
