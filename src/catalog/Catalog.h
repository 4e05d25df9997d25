// Building the catalogue from the engine, the manufacturer clean-up and the track list flags.
#pragma once

#include "TCatalog.h"

#include <QHash>
#include <QString>

#include <vector>

class TEngine;

// Asks the engine for every game, in engine index order, and fills NumGames and RomList.
void BuildRomList(TEngine& engine, TCatalog& catalog);

// Builds the catalogue again after the engine read its catalogue files again. Records of sets
// known before keep their play count, audit state and List flag; the others start as BuildRomList
// makes them. Returns the indexes of the new records, for the caller to audit.
std::vector<int> RebuildRomList(TEngine& engine, TCatalog& catalog);

// The manufacturer text of a game after the fixed clean-up rules, in their order.
QString CleanMaker(const QString& romName, QString maker);

// List := "Yes" for every record whose listFolder + RomName + ".lst" exists. listFolder is
// AppDir + ListDir, ending in "/".
void UpdateListFlags(TCatalog& catalog, const QString& listFolder);
void UpdateListFlag(TROMList& rom, const QString& listFolder);
void SetListFlag(TROMList& rom, bool hasList);

// RomName -> index of the first record with that name (letter case included).
QHash<QString, int> RomIndexByName(const TCatalog& catalog);

// True when path names an existing regular file (after following links).
bool IsExistingFile(const QString& path);
