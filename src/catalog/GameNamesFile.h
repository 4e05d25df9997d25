// The Japanese game-name file "om1.txt": set name, title and sort key per line, TAB-separated.
#pragma once

#include "TCatalog.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString GameNamesFileName = QStringLiteral("om1.txt");
// The file holds one short line per game; this leaves room for far more games than exist.
inline constexpr qint64 GameNamesFileLimit = 16 * 1024 * 1024;

struct TGameName
{
    QString RomName;
    QString Title;
    QString Kana;
};

struct TGameNames
{
    QList<TGameName> Names; // in file order; a later line for the same set wins when applied
    bool HasByteOrderMark = false;
    // An old-style name file: lines in the legacy code page and nothing that shows UTF-8 (no
    // byte-order mark, no line of UTF-8 beyond ASCII). Its names are still taken, decoded in the
    // legacy code page; the main window asks the user to replace it with the UTF-8 version.
    bool OldStyle = false;
};

// Reads the lines of a name file; each line that is not UTF-8 is decoded in codePage, so one
// stray byte spoils only its own line. Any bytes are accepted.
TGameNames ParseGameNames(const QByteArray& bytes, TCodePage codePage);

// Sets Title and Kana of the first record named by each line, in file order.
void ApplyGameNames(TCatalog& catalog, const QList<TGameName>& names);

// Reads listFolder + "om1.txt" (listFolder is AppDir + ListDir) when it exists and applies it.
// False reports an old-style file, for which the main window shows its warning; a missing file
// changes nothing and gives true. A file that exists but cannot be read (not a regular file,
// too large, no access) changes nothing, gives true and, when error is given, the reason there.
bool LoadGameNames(TCatalog& catalog, const QString& listFolder, TCodePage codePage,
                   QString* error = nullptr);
