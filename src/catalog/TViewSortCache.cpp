// TViewSortCache: the catalogue in sort order, kept between view builds.
#include "TViewSortCache.h"

#include "CatalogText.h"
#include "RomView.h"

#include <algorithm>
#include <numeric>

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
    FSortValid = false;
    FRanksValid = false;
    FFields.clear();
    FSorted.clear();
    for (auto& ranks : FRanks)
        ranks.clear();
}

bool TViewSortCache::RanksCurrent(const TCatalog& catalog) const
{
    if (!FRanksValid || FCatalog != &catalog || FFirst != catalog.RomList.data() ||
        FFields.size() != catalog.RomList.size())
        return false;
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TROMList& rom = catalog.RomList[i];
        const TSortFields& f = FFields[i];
        if (!SameText(rom.Kana, f.Kana) || !SameText(rom.Year, f.Year) || !SameText(rom.RomName, f.RomName) ||
            !SameText(rom.Maker, f.Maker) || !SameText(rom.System, f.System))
            return false;
    }
    return true;
}

bool TViewSortCache::IsCurrent(const TCatalog& catalog, const TSortHistory& history) const
{
    if (!FSortValid || FHistory != history || !RanksCurrent(catalog))
        return false;
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TROMList& rom = catalog.RomList[i];
        if (rom.NumPlay != FFields[i].NumPlay || !SameText(rom.List, FFields[i].List))
            return false;
    }
    return true;
}

void TViewSortCache::Remember(const TCatalog& catalog)
{
    FCatalog = &catalog;
    FFirst = catalog.RomList.data();
    FFields.clear();
    FFields.reserve(catalog.RomList.size());
    for (const TROMList& rom : catalog.RomList)
        FFields.push_back({rom.Kana, rom.Year, rom.RomName, rom.Maker, rom.System, rom.List, rom.NumPlay});
}

void TViewSortCache::PrepareRanks(const TCatalog& catalog)
{
    if (RanksCurrent(catalog))
        return;
    Remember(catalog);
    const size_t count = catalog.RomList.size();
    std::vector<std::uint32_t> order(count);
    for (int key = 1; key <= RankedKeys; ++key) {
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return CompareRomKey(catalog.RomList[a], catalog.RomList[b], key) < 0;
        });
        std::vector<std::uint32_t>& ranks = FRanks[static_cast<size_t>(key - 1)];
        ranks.assign(count, 0);
        std::uint32_t rank = 0;
        for (size_t k = 0; k < count; ++k) {
            if (k > 0 && CompareRomKey(catalog.RomList[order[k - 1]], catalog.RomList[order[k]], key) != 0)
                ++rank;
            ranks[order[k]] = rank;
        }
        FRankCount[static_cast<size_t>(key - 1)] = count == 0 ? 0 : rank + 1;
    }
    FRanksValid = true;
    FSortValid = false;
}

int TViewSortCache::CompareRanked(size_t a, size_t b, const TCatalog& catalog,
                                  const TSortHistory& history) const
{
    for (const std::int8_t entry : history) {
        const int key = entry < 0 ? -entry : entry;
        int r = 0;
        if (key >= 1 && key <= RankedKeys) {
            const std::vector<std::uint32_t>& ranks = FRanks[static_cast<size_t>(key - 1)];
            r = ranks[a] < ranks[b] ? -1 : (ranks[a] > ranks[b] ? 1 : 0);
        } else if (key == rcPlayed) {
            const int pa = catalog.RomList[a].NumPlay;
            const int pb = catalog.RomList[b].NumPlay;
            r = pa < pb ? -1 : (pa > pb ? 1 : 0);
        } else if (key == rcList) {
            r = -CompareAsciiNoCase(catalog.RomList[a].List, catalog.RomList[b].List);
        }
        if (r != 0)
            return entry < 0 ? -r : r;
    }
    return 0;
}

namespace {
int BitsFor(std::uint64_t values)
{
    int bits = 0;
    while (bits < 64 && (std::uint64_t(1) << bits) < values)
        ++bits;
    return bits;
}
} // namespace

bool TViewSortCache::SortPacked(std::vector<std::uint32_t>& order, const TCatalog& catalog,
                                const TSortHistory& history) const
{
    const size_t count = order.size();
    std::vector<std::uint64_t> keys(count, 0);
    int used = 0;
    for (const std::int8_t entry : history) {
        const int key = entry < 0 ? -entry : entry;
        std::uint64_t values = 0;
        bool unique = false;
        if (key >= 1 && key <= RankedKeys) {
            values = FRankCount[static_cast<size_t>(key - 1)];
            unique = values == count;
        } else if (key == rcPlayed) {
            for (const TROMList& rom : catalog.RomList)
                if (rom.NumPlay < 0)
                    return false;
            int most = 0;
            for (const TROMList& rom : catalog.RomList)
                most = std::max(most, rom.NumPlay);
            values = static_cast<std::uint64_t>(most) + 1;
        } else if (key == rcList) {
            // The flag is "Yes" or empty; anything else takes the general way.
            for (const TROMList& rom : catalog.RomList)
                if (!rom.List.isEmpty() && rom.List != QLatin1String("Yes"))
                    return false;
            values = 2;
        } else {
            continue; // compares as equal
        }
        const int bits = BitsFor(values);
        if (used + bits > 64)
            return false;
        const std::uint64_t top = values == 0 ? 0 : values - 1;
        for (size_t i = 0; i < count; ++i) {
            std::uint64_t rank;
            if (key <= RankedKeys)
                rank = FRanks[static_cast<size_t>(key - 1)][i];
            else if (key == rcPlayed)
                rank = static_cast<std::uint64_t>(catalog.RomList[i].NumPlay);
            else
                rank = catalog.RomList[i].List.isEmpty() ? 1 : 0; // "Yes" comes first
            if (entry < 0)
                rank = top - rank;
            keys[i] = bits == 0 ? keys[i] : (keys[i] << bits) | rank;
        }
        used += bits;
        if (unique)
            break; // no tie is left for the later keys
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs(count);
    for (size_t i = 0; i < count; ++i)
        pairs[i] = {keys[i], static_cast<std::uint32_t>(i)};
    // Ties keep catalogue order through the index in the pair.
    std::sort(pairs.begin(), pairs.end());
    for (size_t i = 0; i < count; ++i)
        order[i] = pairs[i].second;
    return true;
}

const std::vector<TROMList*>& TViewSortCache::Sorted(TCatalog& catalog, const TSortHistory& history)
{
    if (IsCurrent(catalog, history))
        return FSorted;
    PrepareRanks(catalog);
    // The play counts and list flags may have changed while the text keys did not.
    for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i].NumPlay = catalog.RomList[i].NumPlay;
        FFields[i].List = catalog.RomList[i].List;
    }
    FHistory = history;
    std::vector<std::uint32_t> order(catalog.RomList.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!SortPacked(order, catalog, history))
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return CompareRanked(a, b, catalog, history) < 0;
        });
    FSorted.clear();
    FSorted.reserve(order.size());
    for (const std::uint32_t i : order)
        FSorted.push_back(&catalog.RomList[i]);
    FSortValid = true;
    return FSorted;
}
