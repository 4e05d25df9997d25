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

QImage StbResize(const QImage& source, int width, int height)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage dst(width, height, QImage::Format_RGB32);
    stbir_resize_uint8(src.constBits(), src.width(), src.height(), int(src.bytesPerLine()), dst.bits(), width,
                       height, int(dst.bytesPerLine()), 4);
    return dst;
}
