// Small image helpers shared by the display tests.
#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>

// A 24-bit image filled with one colour.
inline QImage Filled24(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(c);
    return image;
}

// A 24-bit image whose every pixel differs: handy to see which source pixel landed where.
inline QImage Pattern24(int w, int h, int seed = 0)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            p[3 * x] = std::uint8_t(x * 7 + seed);
            p[3 * x + 1] = std::uint8_t(y * 13 + seed);
            p[3 * x + 2] = std::uint8_t((x ^ y) * 5 + seed);
        }
    }
    return image;
}

// Bytes of one 24-bit pixel.
struct TRgb
{
    int R, G, B;
    bool operator==(const TRgb&) const = default;
};

inline TRgb Px(const QImage& image, int x, int y)
{
    const std::uint8_t* p = image.constScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

inline bool SameRect(const QImage& a, int ax, int ay, const QImage& b, int bx, int by, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!(Px(a, ax + x, ay + y) == Px(b, bx + x, by + y)))
                return false;
    return true;
}
