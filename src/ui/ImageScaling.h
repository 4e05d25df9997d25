// ScaleBitmap: high-quality bicubic resampling of one bitmap to a given size.
#pragma once

#include <QImage>

// Dest becomes a 32-bit image of width x height holding the whole source resampled into it.
// Throws std::invalid_argument "Source and destination bitmaps are required" for a missing
// bitmap and std::out_of_range "Bitmap dimensions must be positive" for a size below 1.
void ScaleBitmap(const QImage* source, QImage* dest, int width, int height);
