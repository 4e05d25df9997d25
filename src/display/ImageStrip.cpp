// CutImageStrip: cutting, scaling and keying the images of a button's picture strip.
#include "ImageStrip.h"

#include "ImageScaling.h"

#include <cmath>

// Each image is cut out before it is scaled, so the resampling filter clamps at its own edges and
// draws in no colour from its neighbours.
std::vector<QImage> CutImageStrip(const QImage& strip, int count, qreal pixelRatio, qreal sourceScale)
{
    std::vector<QImage> images;
    if (strip.isNull() || count < 1 || strip.width() < count || !(pixelRatio > 0) || !(sourceScale > 0))
        return images;
    // Integer division drops leftover columns: a 50-pixel strip of 3 gives 16 each, and the last 2
    // go unused.
    const int width = strip.width() / count;
    const int height = strip.height();
    const qreal factor = pixelRatio / sourceScale;
    // At least one pixel per side, because ScaleBitmap throws for less.
    const int scaledWidth = std::max(1, int(std::lround(width * factor)));
    const int scaledHeight = std::max(1, int(std::lround(height * factor)));
    for (int i = 0; i < count; ++i) {
        const QImage part = strip.copy(i * width, 0, width, height);
        QImage scaled;
        ScaleBitmap(&part, &scaled, scaledWidth, scaledHeight);
        scaled = scaled.convertToFormat(QImage::Format_ARGB32);
        // Read after scaling and before the loop clears it, since the match below is exact.
        const QRgb key = scaled.pixel(0, scaled.height() - 1);
        for (int y = 0; y < scaled.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
            for (int x = 0; x < scaled.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        scaled.setDevicePixelRatio(pixelRatio);
        images.push_back(scaled);
    }
    return images;
}
