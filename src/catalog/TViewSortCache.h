// TViewSortCache: the whole catalogue in the order of a sort history, kept between view builds.
// Filtering keeps order, so with the sorted catalogue at hand a view build is one filtering pass;
// the browser rebuilds its view on every keystroke in the search box.
#pragma once

#include "RomView.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TViewSortCache
{
public:
    // The records of catalog in the order of history, ties in catalogue order. Sorted again only
    // when the history or a field that the sort reads changed in some record since the last call.
    const std::vector<TROMList*>& Sorted(TCatalog& catalog, const TSortHistory& history);
    void Clear();

    // Ranks every record by each text key once, so that a later sort by any column compares
    // whole numbers only. The browser calls it at creation; Sorted does it when it must.
    void PrepareRanks(const TCatalog& catalog);

private:
    // Copies share the records' text buffers: a record whose text is reassigned or edited in
    // place gets another buffer, which the pointer comparison notices.
    struct TSortFields
    {
        QString Kana;
        QString Year;
        QString RomName;
        QString Maker;
        QString System;
        QString List;
        int NumPlay = 0;
    };

    // Keys Title, Year, ROM, Manufacturer and System: their text changes only when the catalogue
    // is built or renamed, so their ranks outlive many sorts.
    static constexpr int RankedKeys = 5;

    bool IsCurrent(const TCatalog& catalog, const TSortHistory& history) const;
    bool RanksCurrent(const TCatalog& catalog) const;
    void Remember(const TCatalog& catalog);
    int CompareRanked(size_t a, size_t b, const TCatalog& catalog, const TSortHistory& history) const;
    // Sorts order by one 64-bit key per record made of the history's ranks; false when the
    // ranks do not fit in 64 bits before a key that has no ties.
    bool SortPacked(std::vector<std::uint32_t>& order, const TCatalog& catalog,
                    const TSortHistory& history) const;

    const TCatalog* FCatalog = nullptr;
    const TROMList* FFirst = nullptr;
    bool FSortValid = false;
    TSortHistory FHistory{};
    std::vector<TSortFields> FFields;
    // FRanks[k - 1][i]: the place of record i among the distinct values of key k.
    std::array<std::vector<std::uint32_t>, RankedKeys> FRanks;
    std::array<std::uint32_t, RankedKeys> FRankCount{}; // distinct values of each key
    bool FRanksValid = false;
    std::vector<TROMList*> FSorted;
};
