// ScaleBitmap: high-quality bicubic resampling of one bitmap to a given size.
#pragma once

#include <QImage>
#include <QRect>

// Dest becomes a 32-bit image of width x height holding the whole source resampled into it.
// Throws std::invalid_argument "Source and destination bitmaps are required" for a missing
// bitmap and std::out_of_range "Bitmap dimensions must be positive" for a size below 1.
void ScaleBitmap(const QImage* source, QImage* dest, int width, int height);

// Recomputes only the pixels of dest inside area, exactly as ScaleBitmap of the whole source to
// dest's size would give them. Both images are opaque 32-bit (Format_RGB32); other formats, or an
// area outside dest, leave dest as it is.
void ScaleBitmapRegion(const QImage& source, QImage& dest, const QRect& area);
