// ScaleBitmap: resampling of bitmaps for the display and the button pictures.
#include "ImageScaling.h"

#include <stdexcept>

void ScaleBitmap(const QImage* source, QImage* dest, int width, int height)
{
    if (!source || !dest)
        throw std::invalid_argument("Source and destination bitmaps are required");
    if (width < 1 || height < 1)
        throw std::out_of_range("Bitmap dimensions must be positive");
    // Smooth scaling until our own bicubic resampler replaces it.
    *dest = source->convertToFormat(QImage::Format_ARGB32)
                .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
