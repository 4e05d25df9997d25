// ViewFilterOf: the ROM Browser's view filter as the settings hold it.
#pragma once

#include "Settings.h"
#include "TViewFilter.h"

inline TViewFilter ViewFilterOf(const TSettings& settings)
{
    return {settings.RomCondition, settings.QueryWord,  settings.MakerFilter,
            settings.SystemFilter, settings.ChipFilter, settings.SortHistory};
}
