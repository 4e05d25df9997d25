// The ROM set audit: finding a set's ZIP in the ROM folders, auditing one set against the CRC-32
// values the engine knows, and the quick presence scan of every set.
#pragma once

#include "TCatalog.h"

#include <QLocale>
#include <QString>
#include <QStringList>

class TEngine;

// The first existing folder + "/" + name + ".zip" over the ROM folders in order; empty when none.
QString FindSetZip(const QStringList& romPaths, const QString& name);

// The new state of game's set: 0 neither the set's nor its parent's ZIP found, 1 every ROM file
// found with its CRC-32 (by name when the engine gives CRC-32 0), 2 otherwise. Changes nothing.
// May run off the GUI thread: it reads only RomName and Master, which never change after the
// build, and asks the engine, whose calls are safe from any thread.
int AuditRomSet(TEngine& engine, const TCatalog& catalog, const QStringList& romPaths, int game);

// Every record: Rom_State 1 when its parent's or its own ZIP exists in a ROM folder, else 0, and
// its List flag recomputed. Opens no archive.
void QuickScanRoms(TCatalog& catalog, const QStringList& romPaths, const QString& listFolder);

// "Auditing : 42.5 %": the share of sets done, one decimal, the locale's decimal separator.
QString AuditProgressText(int done, int total, const QLocale& locale = QLocale());
