// The ROM Browser's view of the catalogue: filters, sort and title prefix search.
#include "RomView.h"

#include "CatalogText.h"
#include "TViewSortCache.h"

#include <algorithm>

TSearchTerm MakeSearchTerm(const QString& queryWord, const TLocaleCase& localeCase)
{
    TSearchTerm term;
    if (queryWord.isEmpty())
        return term;
    term.Active = true;
    const QChar quote = QLatin1Char('"');
    if (queryWord.size() > 2 && queryWord.startsWith(quote) && queryWord.endsWith(quote)) {
        term.Exact = true;
        term.Term = localeCase.Lower(queryWord.mid(1, queryWord.size() - 2));
        return term;
    }
    term.Term = localeCase.Lower(queryWord);
    if (term.Term.startsWith(quote))
        term.Term.remove(0, 1);
    if (queryWord.endsWith(quote) && !term.Term.isEmpty())
        term.Term.chop(1);
    return term;
}

bool MatchesSearch(const TROMList& rom, const TSearchTerm& term, const TLocaleCase& localeCase)
{
    if (!term.Active)
        return true;
    if (term.Term.isEmpty())
        return false;
    if (term.Exact)
        return localeCase.LowerEquals(rom.RomName, term.Term) ||
               localeCase.LowerEquals(rom.Title, term.Term) || localeCase.LowerEquals(rom.Maker, term.Term) ||
               localeCase.LowerEquals(rom.System, term.Term);
    return localeCase.LowerContains(rom.RomName, term.Term) ||
           localeCase.LowerContains(rom.Title, term.Term) || localeCase.LowerContains(rom.Maker, term.Term) ||
           localeCase.LowerContains(rom.System, term.Term);
}

namespace {
bool IsFilterOff(const QString& value, const QString& placeholder)
{
    return value == NoFilterValue || value == placeholder;
}

bool PassesCondition(const TROMList& rom, int condition)
{
    switch (condition) {
    case 1:
        return rom.Rom_State == 1;
    case 2:
        return rom.Rom_State != 1;
    case 3:
        return rom.System == GenesisSystem;
    default:
        // 0, and any value the settings file might hold that the box does not offer: all sets.
        return true;
    }
}

} // namespace

int CompareRomKey(const TROMList& a, const TROMList& b, int key)
{
    switch (key) {
    case rcTitle: {
        const int r = QStringView(a.Kana).compare(QStringView(b.Kana), Qt::CaseSensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case rcYear:
        return CompareAsciiNoCase(a.Year, b.Year);
    case rcRom:
        return CompareAsciiNoCase(a.RomName, b.RomName);
    case rcManufacturer:
        return CompareAsciiNoCase(a.Maker, b.Maker);
    case rcSystem:
        return CompareAsciiNoCase(a.System, b.System);
    case rcPlayed:
        return a.NumPlay < b.NumPlay ? -1 : (a.NumPlay > b.NumPlay ? 1 : 0);
    case rcList:
        return -CompareAsciiNoCase(a.List, b.List);
    default:
        return 0;
    }
}

int CompareRoms(const TROMList& a, const TROMList& b, const TSortHistory& history)
{
    for (const std::int8_t entry : history) {
        const int key = entry < 0 ? -entry : entry;
        const int r = CompareRomKey(a, b, key);
        if (r != 0)
            return entry < 0 ? -r : r;
    }
    return 0;
}

void SortViewList(TViewList& viewList, const TSortHistory& history)
{
    // A stable sort keeps catalogue order for the ties that only a hand-edited history can leave.
    std::stable_sort(viewList.begin(), viewList.end(), [&history](const TROMList* a, const TROMList* b) {
        return CompareRoms(*a, *b, history) < 0;
    });
}

void BuildViewList(TCatalog& catalog, const TViewFilter& filter, TViewList& viewList, TViewSortCache* cache,
                   const QLocale& locale)
{
    const TLocaleCase localeCase(locale);
    const TSearchTerm term = MakeSearchTerm(filter.QueryWord, localeCase);
    const bool byMaker = !IsFilterOff(filter.MakerFilter, MakerPlaceholder);
    const bool bySystem = !IsFilterOff(filter.SystemFilter, SystemPlaceholder);
    const bool byChip = !IsFilterOff(filter.ChipFilter, ChipPlaceholder);

    const auto passes = [&](const TROMList& rom) {
        return PassesCondition(rom, filter.RomCondition) && MatchesSearch(rom, term, localeCase) &&
               (!byMaker || rom.Maker.contains(filter.MakerFilter)) &&
               (!bySystem || rom.System.contains(filter.SystemFilter)) &&
               (!byChip || rom.Hard.contains(filter.ChipFilter));
    };

    viewList.clear();
    viewList.reserve(catalog.RomList.size());
    if (cache) {
        const std::vector<TROMList*>& sorted = cache->Sorted(catalog, filter.SortHistory);
        // The records are tested in catalogue order, which walks memory in order; walking them
        // in sort order instead costs several times as much in cache misses.
        std::vector<char> pass(catalog.RomList.size());
        for (size_t i = 0; i < pass.size(); ++i)
            pass[i] = passes(catalog.RomList[i]) ? 1 : 0;
        TROMList* const first = catalog.RomList.data();
        for (TROMList* rom : sorted)
            if (pass[static_cast<size_t>(rom - first)])
                viewList.push_back(rom);
        return;
    }
    for (TROMList& rom : catalog.RomList)
        if (passes(rom))
            viewList.push_back(&rom);
    SortViewList(viewList, filter.SortHistory);
}

void PromoteSortKey(TSortHistory& history, int column)
{
    if (column < 1 || column > 7)
        return;
    if (std::abs(history[0]) == column) {
        history[0] = static_cast<std::int8_t>(-history[0]);
        return;
    }
    for (size_t k = 1; k < history.size(); ++k) {
        if (std::abs(history[k]) != column)
            continue;
        for (size_t j = k; j > 0; --j)
            history[j] = history[j - 1];
        history[0] = static_cast<std::int8_t>(column);
        return;
    }
}

int FindTitlePrefix(const TViewList& viewList, const QString& text, int startRow, bool wrap,
                    const QLocale& locale)
{
    const int count = static_cast<int>(viewList.size());
    if (count == 0)
        return -1;
    const TLocaleCase localeCase(locale);
    const QString prefix = localeCase.Upper(text);
    // A start outside the list (the list control says -1 for "from the top") starts at row 0.
    const int start = (startRow < 0 || startRow >= count) ? 0 : startRow;
    const int span = wrap ? count : count - start;
    for (int step = 0; step < span; ++step) {
        const int row = (start + step) % count;
        if (localeCase.UpperStartsWith(viewList[static_cast<size_t>(row)]->Title, prefix))
            return row;
    }
    return -1;
}
