// ViewFilterOf and StoreViewFilter: the ROM Browser's view filter and the settings that keep it.
#pragma once

#include "Settings.h"
#include "TViewFilter.h"

inline TViewFilter ViewFilterOf(const TSettings& settings)
{
    return {settings.RomCondition, settings.QueryWord,  settings.MakerFilter,
            settings.SystemFilter, settings.ChipFilter, settings.SortHistory};
}

// The filter back into the settings, for the file written at exit.
inline void StoreViewFilter(const TViewFilter& filter, TSettings& settings)
{
    settings.RomCondition = filter.RomCondition;
    settings.QueryWord = filter.QueryWord;
    settings.MakerFilter = filter.MakerFilter;
    settings.SystemFilter = filter.SystemFilter;
    settings.ChipFilter = filter.ChipFilter;
    settings.SortHistory = filter.SortHistory;
}
