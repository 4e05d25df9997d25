// The reference resampler of the scaling tests: stb_image_resize with its default filters.
#pragma once

#include <QImage>

// source as 32-bit RGB, resized to width x height by stb (Catmull-Rom up, Mitchell down, clamped
// edges, linear colour space): the same kernels and pixel centres our resampler uses.
QImage StbResize(const QImage& source, int width, int height);

// The same resize into dest (already sized), with source already 32-bit: no conversion, no
// allocation, so the benchmarks time stb's own work.
void StbResizeInto(const QImage& source32, QImage& dest);
