// The value lists of the ROM Browser's filters: manufacturer and chip names from the catalogue,
// and the fixed list of system names.
#pragma once

#include "TCatalog.h"

#include <QLocale>
#include <QStringList>

// The manufacturer names one Maker text gives for the filter (at most three, trimmed, none empty),
// in the order they are found.
QStringList SplitMakerNames(const QString& maker);

// The chip names one Hard text gives for the filter, trimmed, none empty.
QStringList SplitChipNames(const QString& hard);

// Fills MakerNames, ChipNames and OtherSystemNames from the records as they are now: sorted and
// distinct by the locale's collation without regard to case, the first-met form of a name kept.
void BuildFilterNames(TCatalog& catalog, const QLocale& locale = QLocale());

// The fixed system names, in the order the system filter lists them after its placeholder.
const QStringList& SystemNames();

// The system filter's entries: the fixed names, then the catalogue's systems that none of them
// selects (imported games of consoles and computers), so that every game can be filtered by its
// system.
QStringList SystemFilterNames(const TCatalog& catalog);
