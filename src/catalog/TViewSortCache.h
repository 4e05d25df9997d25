// TViewSortCache: the whole catalogue in the order of a sort history, kept between view builds.
// Filtering keeps order, so with the sorted catalogue at hand a view build is one filtering pass;
// the browser rebuilds its view on every keystroke in the search box.
#pragma once

#include "RomView.h"

#include <QString>

#include <vector>

class TViewSortCache
{
public:
    // The records of catalog in the order of history, ties in catalogue order. Sorted again only
    // when the history or a field that the sort reads changed in some record since the last call.
    const std::vector<TROMList*>& Sorted(TCatalog& catalog, const TSortHistory& history);
    void Clear();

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

    bool IsCurrent(const TCatalog& catalog, const TSortHistory& history) const;

    const TCatalog* FCatalog = nullptr;
    const TROMList* FFirst = nullptr;
    TSortHistory FHistory{};
    std::vector<TSortFields> FFields;
    std::vector<TROMList*> FSorted;
};
