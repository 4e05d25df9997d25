// TCatalog: the program-wide game catalogue and the filter value lists derived from it.
#pragma once

#include "TROMList.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TCatalog
{
    // Built at start-up and again only after a music import (RebuildRomList), which rebuilds the
    // browser's view in the same step: pointers into it (the view) are valid between the two.
    int NumGames = 0;
    std::vector<TROMList> RomList;

    // Derived when the ROM Browser is created (BuildFilterNames).
    QStringList MakerNames;
    QStringList ChipNames;
    // Systems of the catalogue that the fixed system names do not select (BuildFilterNames).
    QStringList OtherSystemNames;

    // Why "romstatus.ini" could not be read when it exists but LoadRomStatus could not read it;
    // empty otherwise. SaveRomStatus then refuses to replace it: the play counts in it would be
    // lost for good.
    QString RomStatusReadError;
};
