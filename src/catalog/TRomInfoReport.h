// TRomInfoReport: the outcome of one ROM Information check, everything the dialog shows.
#pragma once

#include "TRomInfo.h"

#include <QString>

#include <vector>

struct TRomInfoReport
{
    int Game = -1;               // InfoGame: the engine index of the game checked
    QString SetName;             // lblFileName
    QString ParentName;          // lblParentName: the parent set name, or "None"
    QString SetZip;              // Edit1: the full path of the set's ZIP, or "Not found"
    QString ParentZip;           // Edit2: the parent's ZIP path, "Not found", or empty without a parent
    std::vector<TRomInfo> Files; // in the engine's order
    // lblWarn: one line per archive that could not be read; empty when all could be.
    QString Warning;
    int Result = 0; // the new Rom_State: 0 missing, 1 OK, 2 has a problem
};
