// The fixed layout of the display panel in panel coordinates, and the mapping to and from the
// panel's real size.
#pragma once

#include <cmath>
#include <cstdint>

// A rectangle whose left and top are inside and whose right and bottom are outside.
struct TPanelRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

namespace PanelLayout {

inline constexpr int BaseWidth = 376;
inline constexpr int BaseHeight = 159;

inline constexpr int DigitLeft = 48;
inline constexpr int DigitTop = 8;
inline constexpr int DigitHeight = 22;
inline constexpr int DigitCellCount = 23;

inline constexpr TPanelRect NumberRect{47, 8, 280, 30};
inline constexpr TPanelRect MeterRect{8, 7, 30, 145};
inline constexpr TPanelRect NormIconRect{290, 5, 312, 33};
inline constexpr TPanelRect ListIconRect{317, 5, 339, 33};
inline constexpr TPanelRect NextIconRect{344, 5, 366, 33};
inline constexpr TPanelRect TitleRect{47, 42, 365, 58};
inline constexpr TPanelRect SongRect{47, 58, 365, 74};

inline constexpr int RowWidth = 365 - 47;
inline constexpr int IconWidth = 22;
inline constexpr int IconHeight = 28;

// Digit strip cells that are not plain hexadecimal digits.
inline constexpr int CellX = 16;
inline constexpr int CellDash = 20;
inline constexpr int CellBlank = 21;
inline constexpr int CellColon = 22;

// The meter strips of the level bitmap.
inline constexpr int LevelSteps = 48;
inline constexpr int LevelStripHeight = 145;

} // namespace PanelLayout

// v x num / den in 64 bits, rounded to the nearest integer with halves away from zero; den > 0.
inline int MulDivRound(std::int64_t v, std::int64_t num, std::int64_t den)
{
    const std::int64_t p = v * num;
    const std::int64_t q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
    // An odd denominator has no exact half, so den / 2 is the right bias either way.
    return int(q);
}

// Panel x to the x of a frame `width` pixels wide, and the same for y.
inline int ScaleX(int v, int width)
{
    return MulDivRound(v, width, PanelLayout::BaseWidth);
}
inline int ScaleY(int v, int height)
{
    return MulDivRound(v, height, PanelLayout::BaseHeight);
}

// A position on a panel of width x height back to panel coordinates; 0 for an empty panel.
inline int UnscaleX(int x, int width)
{
    return width < 1 ? 0 : MulDivRound(x, PanelLayout::BaseWidth, width);
}
inline int UnscaleY(int y, int height)
{
    return height < 1 ? 0 : MulDivRound(y, PanelLayout::BaseHeight, height);
}

// Nearest integer with halves to the even neighbour, whatever the floating-point rounding mode.
inline double RoundHalfEven(double v)
{
    const double r = std::round(v); // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}
