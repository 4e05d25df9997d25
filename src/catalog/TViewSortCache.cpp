// TViewSortCache: the catalogue in sort order, kept between view builds.
#include "TViewSortCache.h"

namespace {
inline bool SameText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}
} // namespace

void TViewSortCache::Clear()
{
    FCatalog = nullptr;
    FFirst = nullptr;
    FFields.clear();
    FSorted.clear();
}

bool TViewSortCache::IsCurrent(const TCatalog& catalog, const TSortHistory& history) const
{
    if (FCatalog != &catalog || FFirst != catalog.RomList.data() ||
        FFields.size() != catalog.RomList.size() || FHistory != history)
        return false;
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TROMList& rom = catalog.RomList[i];
        const TSortFields& f = FFields[i];
        if (rom.NumPlay != f.NumPlay || !SameText(rom.Kana, f.Kana) || !SameText(rom.Year, f.Year) ||
            !SameText(rom.RomName, f.RomName) || !SameText(rom.Maker, f.Maker) ||
            !SameText(rom.System, f.System) || !SameText(rom.List, f.List))
            return false;
    }
    return true;
}

const std::vector<TROMList*>& TViewSortCache::Sorted(TCatalog& catalog, const TSortHistory& history)
{
    if (IsCurrent(catalog, history))
        return FSorted;
    FCatalog = &catalog;
    FFirst = catalog.RomList.data();
    FHistory = history;
    FFields.clear();
    FFields.reserve(catalog.RomList.size());
    FSorted.clear();
    FSorted.reserve(catalog.RomList.size());
    for (TROMList& rom : catalog.RomList) {
        FFields.push_back({rom.Kana, rom.Year, rom.RomName, rom.Maker, rom.System, rom.List, rom.NumPlay});
        FSorted.push_back(&rom);
    }
    SortViewList(FSorted, history);
    return FSorted;
}
