// TrackListQFont, TrackListFontOf: style bits 1 bold, 2 italic, 4 underline, 8 strike-out.
#include "FontStyle.h"

#include <cmath>

QFont TrackListQFont(const TTrackListFont& font)
{
    QFont result(font.Name);
    // Qt rejects a point size of zero or less, so such a font keeps the default size.
    if (font.Size > 0)
        result.setPointSize(font.Size);
    result.setBold(font.Style & 1);
    result.setItalic(font.Style & 2);
    result.setUnderline(font.Style & 4);
    result.setStrikeOut(font.Style & 8);
    return result;
}

TTrackListFont TrackListFontOf(const QFont& font)
{
    TTrackListFont result;
    result.Name = font.family();
    // A font sized in pixels reports -1 from both calls; Size is then -1, which TrackListQFont
    // skips.
    result.Size = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pointSizeF()));
    // Bold and underlined, for example, gives 1 | 4 = 5.
    result.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                   (font.strikeOut() ? 8 : 0);
    return result;
}
