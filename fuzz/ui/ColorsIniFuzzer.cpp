// Fuzzes the colors.ini reader with arbitrary bytes, and the digit composition with the widths
// it produced, so no theme file can make the panel read outside a bitmap.
#include "ColorsIni.h"
#include "PanelComposer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TThemeValues values;
    ReadColorsIni(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), values,
                  TCodePage::Western);

    static const QImage strip = [] {
        QImage image(40, 22, QImage::Format_RGB888);
        image.fill(Qt::white);
        return image;
    }();
    TThemeData theme;
    theme.Values = values;
    theme.DigitsBitmap = strip;
    theme.DigitsAlpha = strip;
    QImage base(376, 159, QImage::Format_RGB888);
    base.fill(Qt::black);
    DrawDigitCells(base, theme, {0, 16, 15, 15, 17, 21, 21, 22, 21, 21});
    return 0;
}
