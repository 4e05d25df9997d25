// TViewFilter: what the ROM Browser's view of the catalogue is filtered and sorted by.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Column numbers 1..7 in order of precedence; negative for descending.
using TSortHistory = std::array<std::int8_t, 7>;

inline const QString MakerPlaceholder = QStringLiteral("(Manufacturer)");
inline const QString SystemPlaceholder = QStringLiteral("(System)");
inline const QString ChipPlaceholder = QStringLiteral("(Chip)");

// The fields carry the names of the settings they come from; the defaults filter nothing.
struct TViewFilter
{
    int RomCondition = 0;
    QString QueryWord;
    QString MakerFilter = MakerPlaceholder;
    QString SystemFilter = SystemPlaceholder;
    QString ChipFilter = ChipPlaceholder;
    TSortHistory SortHistory{1, 2, 3, 4, 5, 6, 7};

    bool operator==(const TViewFilter&) const = default;
};
