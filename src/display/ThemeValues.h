// TThemeValues: the colours and digit cell widths a theme sets, with the built-in defaults.
#pragma once

#include <QColor>

#include <cstdint>

// Colours hold red in the low byte, then green, then blue, as colors.ini writes them.
struct TThemeValues
{
    std::uint32_t MW_FRAMECOLOR = 0x111111;
    std::uint32_t TB_DESCCOLOR = 0x003F87;
    std::uint32_t TB_SONGCOLOR = 0x003F87;
    std::uint32_t IB_LABELCOLOR = 0x003F87;
    std::uint32_t IB_DESCCOLOR = 0x003F87;
    std::uint32_t LW_FONTCOLOR = 0xABABAB;
    std::uint32_t LW_BGCOLOR = 0x333333;
    std::uint32_t LW_PLAYINGCOLOR = 0x40CCFF;
    std::uint32_t LW_SELCOLOR = 0x405066;
    int DIGIT_WIDTH = 16;
    int COLON_WIDTH = 8;

    bool operator==(const TThemeValues&) const = default;
};

// The screen colour of a theme colour; bits above the blue byte are ignored.
inline QColor ThemeColor(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
