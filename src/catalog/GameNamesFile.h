// The Japanese game-name file "om1.txt": set name, title and sort key per line, TAB-separated.
#pragma once

#include "TCatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString GameNamesFileName = QStringLiteral("om1.txt");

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
    // The file is not UTF-8: an old-style name file in the legacy code page. Nothing is taken
    // from it, since reading it as UTF-8 would put broken titles in the catalogue.
    bool OldStyle = false;
};

// Reads the lines of a name file. Any bytes are accepted.
TGameNames ParseGameNames(const QByteArray& bytes);

// Sets Title and Kana of the first record named by each line, in file order.
void ApplyGameNames(TCatalog& catalog, const QList<TGameName>& names);

// Reads listFolder + "om1.txt" (listFolder is AppDir + ListDir) when it exists and applies it.
// False reports an old-style file, for which the main window shows its warning; a missing file
// changes nothing and gives true.
bool LoadGameNames(TCatalog& catalog, const QString& listFolder);
