// The composition of the display's base frame: background, digit cells, meter and icons.
#include "PanelComposer.h"

#include "PanelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace PanelLayout;

namespace {

// Gives the strip cell for one character. Hex digits of either case map to 0..15, so 'b' gives 11;
// anything unknown, a space included, becomes a blank cell.
int HexCell(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u == '-')
        return CellDash;
    return CellBlank;
}

// Past the end it returns a space, which HexCell turns into a blank, so a short or empty time text
// still fills its cells.
QChar CharAt(const QString& text, int i)
{
    return i < text.size() ? text[i] : QChar(u' ');
}

bool Is24Bit(const QImage& image)
{
    // Three bytes per pixel is what the "* 3" offsets in the copying and blending code rely on.
    return !image.isNull() && image.format() == QImage::Format_RGB888;
}

} // namespace

// Builds the row as number, status icon, then five time cells. Decimal song 7 starts 0, 0, 7;
// hexadecimal song 10 starts 0, CellX, 0, 10. Padding only sets a minimum, so a longer number adds
// cells and shifts the rest right.
std::vector<int> BuildDigitCells(const TDigitInput& input)
{
    std::vector<int> cells;
    if (input.CurSong == -1) {
        // As many dashes as the padded number has cells, so the icon and time keep their places.
        cells.assign(input.Hexadecimal ? 4 : 3, CellDash);
    } else {
        QString digits;
        if (input.Hexadecimal) {
            cells = {0, CellX};
            digits = QString::number(input.CurSong, 16).rightJustified(2, QLatin1Char('0'));
        } else {
            digits = QString::number(input.CurSong).rightJustified(3, QLatin1Char('0'));
        }
        for (QChar c : digits)
            cells.push_back(HexCell(c));
    }
    cells.push_back(input.StatusIcon);
    // The blink blanks the time's digits but keeps the colon and the count of five cells.
    if (input.PauseBlink >= 62) {
        cells.insert(cells.end(), {CellBlank, CellBlank, CellColon, CellBlank, CellBlank});
    } else {
        cells.push_back(HexCell(CharAt(input.TimeMinText, 0)));
        cells.push_back(HexCell(CharAt(input.TimeMinText, 1)));
        cells.push_back(CellColon);
        cells.push_back(HexCell(CharAt(input.TimeSecText, 0)));
        cells.push_back(HexCell(CharAt(input.TimeSecText, 1)));
    }
    return cells;
}

void CopyRect24(QImage& dest, int dx, int dy, const QImage& source, int sx, int sy, int w, int h)
{
    if (!Is24Bit(dest) || !Is24Bit(source) || w <= 0 || h <= 0)
        return;
    // Work in 64 bits: theme widths are taken as they are, however large.
    std::int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;
    // The bounds are offsets within the rectangle, so one clip serves both images. With dx = -5,
    // sx = 0 and w = 10, x0 becomes 5 and source column 5 lands in column 0 of dest.
    x0 = std::max<std::int64_t>({x0, -std::int64_t(sx), -std::int64_t(dx)});
    y0 = std::max<std::int64_t>({y0, -std::int64_t(sy), -std::int64_t(dy)});
    x1 = std::min<std::int64_t>({x1, std::int64_t(source.width()) - sx, std::int64_t(dest.width()) - dx});
    y1 = std::min<std::int64_t>({y1, std::int64_t(source.height()) - sy, std::int64_t(dest.height()) - dy});
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::size_t bytes = std::size_t(x1 - x0) * 3;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* from = source.constScanLine(int(sy + y)) + (sx + x0) * 3;
        std::uint8_t* to = dest.scanLine(int(dy + y)) + (dx + x0) * 3;
        std::memmove(to, from, bytes);
    }
}

void DrawBackground(QImage& base, const TThemeData& theme)
{
    // A background smaller than the panel leaves the rest black rather than last frame's picture.
    if (!Is24Bit(theme.BackBitmap) || theme.BackBitmap.width() < BaseWidth ||
        theme.BackBitmap.height() < BaseHeight)
        base.fill(Qt::black);
    // CopyRect24 refuses a missing or non-24-bit background, which leaves the black fill standing.
    CopyRect24(base, 0, 0, theme.BackBitmap, 0, 0, BaseWidth, BaseHeight);
}

// Lays the cells from DigitLeft rightwards, copying them outright when the theme has no alpha
// strip and blending them otherwise.
void DrawDigitCells(QImage& base, const TThemeData& theme, const std::vector<int>& cells)
{
    const std::int64_t digitWidth = theme.Values.DIGIT_WIDTH;
    const std::int64_t colonWidth = theme.Values.COLON_WIDTH;
    const QImage& colour = theme.DigitsBitmap;
    const QImage& alpha = theme.DigitsAlpha;
    const bool blend = !alpha.isNull();
    std::int64_t x = DigitLeft;
    for (int cell : cells) {
        const std::int64_t w = cell == CellColon ? colonWidth : digitWidth;
        // Source cells are spaced by the digit width, the colon's too; only the width drawn and
        // the advance differ for it.
        const std::int64_t sx = std::int64_t(cell) * digitWidth;
        if (!blend) {
            // Cells wholly outside the panel or the strip are dropped while positions are still
            // 64-bit, before the casts to int.
            if (x < base.width() && x + w > 0 && sx < colour.width() && sx + w > 0)
                CopyRect24(base, int(x), DigitTop, colour, int(sx), 0, int(w), DigitHeight);
        } else if (Is24Bit(colour) && Is24Bit(alpha) && Is24Bit(base)) {
            // Only the part of the cell inside the panel and inside both strips is blended.
            const std::int64_t c0 = std::max<std::int64_t>({0, -x, -sx});
            const std::int64_t c1 =
                std::min<std::int64_t>({w, std::int64_t(base.width()) - x, std::int64_t(colour.width()) - sx,
                                        std::int64_t(alpha.width()) - sx});
            const int rows =
                std::min({DigitHeight, colour.height(), alpha.height(), base.height() - DigitTop});
            for (int r = 0; r < rows && c0 < c1; ++r) {
                const std::uint8_t* s = colour.constScanLine(r) + (sx + c0) * 3;
                const std::uint8_t* a = alpha.constScanLine(r) + (sx + c0) * 3;
                std::uint8_t* d = base.scanLine(DigitTop + r) + (x + c0) * 3;
                // Runs over bytes, not pixels, so red, green and blue each use their own alpha.
                for (std::int64_t i = 0, n = (c1 - c0) * 3; i < n; ++i) {
                    // trunc((1 - a/255) d + s a/255), computed exactly.
                    const int av = a[i];
                    // With d = 100, s = 200 and alpha 128 this is 38300 / 255, giving 150. Alpha 0
                    // keeps the background and 255 takes the strip's colour.
                    d[i] = std::uint8_t((d[i] * (255 - av) + s[i] * av) / 255);
                }
            }
        }
        x += w;
    }
}

std::array<int, 4> MeterMarks(const TMeterState& meter, bool peaks)
{
    const auto peak = [peaks](double value) {
        // A peak is cut to whole steps, so 7.9 marks step 7; below 1, or with peaks off, it is 0
        // and DrawMeter draws no marker.
        return peaks && value >= 1 ? std::min(int(std::trunc(value)), LevelSteps) : 0;
    };
    return {std::clamp(meter.VUBarL, 0, LevelSteps), std::clamp(meter.VUBarR, 0, LevelSteps),
            peak(meter.VUPeakL), peak(meter.VUPeakR)};
}

// The order matters: the full-height column first, the bar over its lower part, then the peak
// marker on top. Each channel reads three 10-pixel columns of the level bitmap, the left from 0
// and the right from 30.
void DrawMeter(QImage& base, const TThemeData& theme, const TMeterState& meter, bool peaks)
{
    const QImage& level = theme.LevelBitmap;
    const auto [l, r, peakL, peakR] = MeterMarks(meter, peaks);
    CopyRect24(base, 8, 7, level, 0, 0, 10, 145);
    CopyRect24(base, 20, 7, level, 30, 0, 10, 145);
    // Bars grow up from row 152 by 3 pixels a step: l = 10 copies 30 rows from source row 115 to
    // panel row 122. At l = 0 the height is 0 and CopyRect24 does nothing.
    CopyRect24(base, 8, 152 - 3 * l, level, 10, 145 - 3 * l, 10, 3 * l);
    CopyRect24(base, 20, 152 - 3 * r, level, 40, 145 - 3 * r, 10, 3 * r);
    // The marker covers just the top step of a bar of that height: peak 10 fills rows 122 to 124.
    if (peakL > 0)
        CopyRect24(base, 8, 152 - 3 * peakL, level, 20, 145 - 3 * peakL, 10, 3);
    if (peakR > 0)
        CopyRect24(base, 20, 152 - 3 * peakR, level, 50, 145 - 3 * peakR, 10, 3);
}

// The icon bitmap holds pairs of pictures at a 22-pixel pitch, the one for a set flag first, so
// list mode reads from 44 when on and 66 when off.
void DrawIcons(QImage& base, const TThemeData& theme, const TIconInput& input)
{
    const QImage& icons = theme.IconsBitmap;
    CopyRect24(base, NormIconRect.Left, NormIconRect.Top, icons, input.NormalizeActive ? 0 : 22, 0, IconWidth,
               IconHeight);
    CopyRect24(base, ListIconRect.Left, ListIconRect.Top, icons, input.ListMode ? 44 : 66, 0, IconWidth,
               IconHeight);
    CopyRect24(base, NextIconRect.Left, NextIconRect.Top, icons, input.AutoMoveOn ? 88 : 110, 0, IconWidth,
               IconHeight);
}
