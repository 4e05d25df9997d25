// BuildButtonImageList: cutting, scaling and keying a button's design strip at a DPI.
#include "ButtonImages.h"

#include "DpiScale.h"
#include "ImageScaling.h"

#include <algorithm>

// Cuts a strip of equally wide state pictures into one scaled, keyed image per state and tells
// which image index serves which button state. Both functions raise a stateCount below 1 to 1, so
// indices and images agree. A null strip, or one narrower in pixels than its state count, gives an
// empty list.
TButtonImageList BuildButtonImageList(const QImage& strip, int stateCount, int dpi, int artScale)
{
    TButtonImageList list;
    if (strip.isNull() || dpi < 1 || artScale < 1)
        return list;
    const int n = std::max(1, stateCount);
    const int w = strip.width() / n;
    if (w == 0)
        return list;
    const int designWidth = std::max(1, w / artScale);
    const int designHeight = std::max(1, strip.height() / artScale);
    list.Size = QSize(std::max(1, ScaleToDPI(designWidth, dpi)), std::max(1, ScaleToDPI(designHeight, dpi)));
    for (int k = 0; k < n; ++k) {
        const QImage part = strip.copy(w * k, 0, w, strip.height()).convertToFormat(QImage::Format_ARGB32);
        QImage scaled;
        ScaleBitmap(&part, &scaled, list.Size.width(), list.Size.height());
        scaled = scaled.convertToFormat(QImage::Format_ARGB32);
        // The bottom left pixel of the scaled picture names the transparent colour; it is read
        // before the loop overwrites it.
        const QRgb key = scaled.pixel(0, scaled.height() - 1);
        for (int y = 0; y < scaled.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
            std::replace(line, line + scaled.width(), key, QRgb(0));
        }
        scaled.setDevicePixelRatio(dpi / 96.0);
        list.Images.push_back(std::move(scaled));
    }
    return list;
}

TButtonImageRoles ButtonImageRoles(int stateCount)
{
    const int n = std::max(1, stateCount);
    TButtonImageRoles roles;
    roles.Disabled = n >= 2 ? 1 : -1;
    roles.Pressed = n >= 3 ? 2 : -1;
    // A strip of exactly four has its own selected picture; otherwise picture 0 is used.
    roles.Selected = n == 4 ? 3 : 0;
    return roles;
}
