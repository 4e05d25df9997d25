// BMP files as themes hold them: the headers are checked against the file before anything is decoded.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

// Theme bitmaps are a few hundred pixels a side; this bounds what a file may make us allocate.
inline constexpr qint64 MaxBmpPixels = qint64(16) * 1024 * 1024;

// The size a BMP file declares, when its headers are sound, it is a kind we decode (1, 4, 8, 16,
// 24 or 32 bits, uncompressed, bit fields or run-length encoded), it holds at most MaxBmpPixels
// and its pixel data lies wholly inside the file; nothing otherwise.
std::optional<QSize> CheckBmpFile(QByteArrayView bytes);

// The picture of a BMP file that passes CheckBmpFile; a null image for any other bytes.
QImage DecodeBmpFile(const QByteArray& bytes);
