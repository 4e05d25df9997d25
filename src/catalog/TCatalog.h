// TCatalog: the program-wide game catalogue and the filter value lists derived from it.
#pragma once

#include "TROMList.h"

#include <QStringList>

#include <vector>

struct TCatalog
{
    // Built once; never resized afterwards, so pointers into it (the browser's view) stay valid.
    int NumGames = 0;
    std::vector<TROMList> RomList;

    // Derived when the ROM Browser is created (BuildFilterNames).
    QStringList MakerNames;
    QStringList ChipNames;

    // Set by LoadRomStatus when "romstatus.ini" exists but could not be read. SaveRomStatus then
    // refuses to replace it: the play counts in it would be lost for good.
    bool RomStatusUnreadable = false;
};
