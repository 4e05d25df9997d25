// The reference resampler of the scaling tests: stb_image_resize with its default filters.
#pragma once

#include <QImage>

// source as 32-bit RGB, resized to width x height by stb (Catmull-Rom up, Mitchell down, clamped
// edges, linear colour space): the same kernels and pixel centres our resampler uses.
QImage StbResize(const QImage& source, int width, int height);
