// The ROM Browser's view of the catalogue: filtering by ROM condition, search text and the three
// filter boxes, the multi-key sort, the sort history and the title prefix search.
#pragma once

#include "TCatalog.h"
#include "TLocaleCase.h"
#include "TViewFilter.h"

#include <QLocale>
#include <QString>

#include <vector>

class TViewSortCache;

// References into RomList in display order; never owns or copies a record.
using TViewList = std::vector<TROMList*>;

inline const QString NoFilterValue = QStringLiteral("--");
inline const QString GenesisSystem = QStringLiteral("Sega Genesis/MegaDrive");

// Column numbers, in design order; negative in the sort history for descending.
enum TRomColumn
{
    rcTitle = 1,
    rcYear = 2,
    rcRom = 3,
    rcManufacturer = 4,
    rcSystem = 5,
    rcPlayed = 6,
    rcList = 7
};

// The search text made ready for matching.
struct TSearchTerm
{
    bool Active = false; // false: the search text is empty and filters nothing
    bool Exact = false;  // the text was in double quotes: a field must equal the term
    QString Term;        // lower case; empty while Active matches nothing
};

TSearchTerm MakeSearchTerm(const QString& queryWord, const TLocaleCase& localeCase);
// Whether RomName, Title, Maker or System matches the term.
bool MatchesSearch(const TROMList& rom, const TSearchTerm& term, const TLocaleCase& localeCase);

// Replaces viewList with the records of the catalogue that pass the filter (RomCondition,
// QueryWord, MakerFilter, SystemFilter, ChipFilter), sorted by its SortHistory.
// With a cache, the catalogue is sorted only when the history or the records changed since the
// last build; the result is the same.
void BuildViewList(TCatalog& catalog, const TViewFilter& filter, TViewList& viewList,
                   TViewSortCache* cache = nullptr, const QLocale& locale = QLocale());

// Negative, zero or positive: the order of two games by one column 1..7, ascending.
int CompareRomKey(const TROMList& a, const TROMList& b, int key);
// Negative, zero or positive: the order of two games under the sort history.
int CompareRoms(const TROMList& a, const TROMList& b, const TSortHistory& history);
void SortViewList(TViewList& viewList, const TSortHistory& history);

// The user picked column 1..7: reverse it when it is the primary key, else make it the primary
// key, ascending, with the former keys behind it.
void PromoteSortKey(TSortHistory& history, int column);

// The first row from startRow down (then from row 0 when wrap is set) whose Title begins with
// text, both in the locale's upper case; -1 when none.
int FindTitlePrefix(const TViewList& viewList, const QString& text, int startRow, bool wrap,
                    const QLocale& locale = QLocale());
