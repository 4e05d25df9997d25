// The reference resampler of the scaling tests: stb_image_resize with its default filters.
#include "StbReference.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

// The conversion comes first because StbResizeInto reads four bytes a pixel whatever the format of
// its source.
QImage StbResize(const QImage& source, int width, int height)
{
    QImage dst(width, height, QImage::Format_RGB32);
    StbResizeInto(source.convertToFormat(QImage::Format_RGB32), dst);
    return dst;
}

void StbResizeInto(const QImage& source32, QImage& dest)
{
    // Four channels match the four bytes of a 32-bit pixel. The row strides are passed on their
    // own, since a QImage may pad its rows.
    stbir_resize_uint8(source32.constBits(), source32.width(), source32.height(), int(source32.bytesPerLine()),
                       dest.bits(), dest.width(), dest.height(), int(dest.bytesPerLine()), 4);
}
