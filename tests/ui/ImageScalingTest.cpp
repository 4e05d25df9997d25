// ScaleBitmap: argument errors, exactness where it must be exact, and agreement with stb.
#include "ImageScaling.h"
#include "StbReference.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// A picture with hard edges, gradients and fine detail: the cases where resamplers differ most.
QImage Scene(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(250, 180, 90));
    g.setColorAt(1, QColor(20, 60, 200));
    p.fillRect(image.rect(), g);
    p.fillRect(QRect(w / 8, h / 6, w / 5, h / 2), Qt::black);
    p.fillRect(QRect(w / 2, h / 3, w / 7, h / 7), Qt::white);
    // One-pixel red columns at every third x across the bottom fifth give detail close to the
    // finest the grid can hold.
    for (int x = 0; x < w; x += 3)
        p.fillRect(QRect(x, h - h / 5, 1, h / 5), QColor(255, 40, 30));
    return image;
}

// Differences between two pictures in channel steps, from 0 to 255: the worst single channel and
// the average over red, green and blue.
struct TDiff
{
    int Max = 0;
    double Mean = 0;
};

// Walks the rows of a and reads b at the same places as 32-bit pixels, so both must have 32-bit
// depth and b must be at least as large as a. An empty a has no mean, since the sum is divided by
// its pixel count.
TDiff Compare(const QImage& a, const QImage& b)
{
    TDiff d;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The shifts pick blue, green and red; alpha sits at 24 and does not count.
            for (int shift : {0, 8, 16}) {
                const int e = std::abs(int((pa[x] >> shift) & 0xFF) - int((pb[x] >> shift) & 0xFF));
                d.Max = std::max(d.Max, e);
                sum += e;
            }
        }
    }
    d.Mean = double(sum) / (a.width() * a.height() * 3.0);
    return d;
}

} // namespace

TEST(ScaleBitmapTest, MissingBitmapsRaiseArgumentError)
{
    QImage image(4, 4, QImage::Format_RGB32);
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the braced list needs one.
    for (auto call : {+[](QImage* i) { ScaleBitmap(nullptr, i, 2, 2); },
                      +[](QImage* i) { ScaleBitmap(i, nullptr, 2, 2); }}) {
        try {
            call(&image);
            FAIL() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Source and destination bitmaps are required");
        }
    }
}

TEST(ScaleBitmapTest, SizeBelowOneRaisesRangeError)
{
    const QImage source(4, 4, QImage::Format_RGB32);
    QImage dest;
    // Each pair has one bad side and one good one, so a check that looks at just the width or just
    // the height fails here.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{5, -3}}) {
        try {
            ScaleBitmap(&source, &dest, w, h);
            FAIL() << w << "x" << h;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Bitmap dimensions must be positive");
        }
    }
}

TEST(ScaleBitmapTest, DestinationIs32BitOfTheAskedSize)
{
    // A 24-bit source and a 1-bit destination of another size show that the result takes neither
    // its format nor its size from what the caller passed in.
    const QImage source = Scene(37, 21).convertToFormat(QImage::Format_RGB888);
    QImage dest(3, 3, QImage::Format_Mono);
    ScaleBitmap(&source, &dest, 50, 9);
    EXPECT_EQ(dest.size(), QSize(50, 9));
    EXPECT_EQ(dest.depth(), 32);
}

TEST(ScaleBitmapTest, SameSizeIsTheSourceItself)
{
    const QImage source = Scene(376, 159);
    QImage dest;
    ScaleBitmap(&source, &dest, 376, 159);
    EXPECT_EQ(Compare(source, dest).Max, 0);
}

TEST(ScaleBitmapTest, FlatAreasStayExactlyFlat)
{
    QImage source(13, 7, QImage::Format_RGB32);
    source.fill(QColor(17, 128, 251));
    QImage dest;
    // The weights for each output pixel must sum to exactly one. A fixed-point sum slightly short
    // of it could turn 251 into 250 after rounding, at some sizes and not at others, hence the mix
    // of enlarging, shrinking and a single pixel.
    for (auto [w, h] : {std::pair{29, 31}, std::pair{5, 3}, std::pair{1, 1}, std::pair{752, 318}}) {
        ScaleBitmap(&source, &dest, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dest.pixel(x, y), qRgb(17, 128, 251)) << w << "x" << h << " at " << x << "," << y;
    }
}

// Our fixed-point resampler against stb's floating-point one, same kernels and pixel centres.
TEST(ScaleBitmapTest, AgreesWithStbWithinASmallTolerance)
{
    struct TCase
    {
        int SrcW, SrcH, DstW, DstH;
    };
    // Enlarging by 2, 1.5 and 1.25, shrinking to a half and below, and one case that does both:
    // 120 x 90 to 121 x 45 widens by a single pixel while it halves the height.
    for (const TCase& c :
         {TCase{376, 159, 752, 318}, TCase{376, 159, 564, 239}, TCase{376, 159, 470, 199},
          TCase{88, 22, 33, 9}, TCase{376, 159, 188, 80}, TCase{24, 22, 37, 33}, TCase{120, 90, 121, 45}}) {
        const QImage source = Scene(c.SrcW, c.SrcH);
        QImage ours;
        ScaleBitmap(&source, &ours, c.DstW, c.DstH);
        const TDiff d = Compare(ours, StbResize(source, c.DstW, c.DstH));
        EXPECT_LE(d.Max, 3) << c.SrcW << "x" << c.SrcH << " -> " << c.DstW << "x" << c.DstH;
        EXPECT_LT(d.Mean, 0.6) << c.SrcW << "x" << c.SrcH << " -> " << c.DstW << "x" << c.DstH;
    }
}

TEST(ScaleBitmapTest, TransparentPicturesKeepNoColourInClearPixels)
{
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            source.setPixel(x, y, qRgba(255, 0, 0, 255));
    QImage dest;
    // At twice the size, output pixel 0 has its centre at source position 0.25. The nearest red
    // centre is at 2.5, beyond the two pixels a cubic reaches, so it must stay clear. Output pixel
    // 8 is centred at 4.25 and reaches red centres alone, 2.5 to 5.5, so it must stay pure red.
    ScaleBitmap(&source, &dest, 16, 16);
    EXPECT_TRUE(dest.hasAlphaChannel());
    EXPECT_EQ(qAlpha(dest.pixel(0, 0)), 0);
    EXPECT_EQ(dest.pixel(8, 8), qRgba(255, 0, 0, 255));
    // A premultiplied pixel never has more colour than coverage.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(dest.constScanLine(y))[x];
            ASSERT_LE(qRed(p), qAlpha(p));
        }
}

// Next to a half-covered area the cubic's negative lobe lifts the colour above its coverage.
TEST(ScaleBitmapTest, PremultipliedColourNeverExceedsCoverageAtEdges)
{
    // With t as the weight of the white half, colour is 255t and coverage 128 + 127t. Where the
    // kernel overshoots to t = 1.05 these are about 268 and 261, so colour would pass coverage
    // unless it is limited.
    QImage source(8, 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, x < 4 ? qRgba(0, 0, 0, 128) : qRgba(255, 255, 255, 255));
    QImage dest;
    ScaleBitmap(&source, &dest, 32, 2);
    for (int x = 0; x < 32; ++x) {
        const QRgb p = reinterpret_cast<const QRgb*>(dest.constScanLine(0))[x];
        ASSERT_LE(qRed(p), qAlpha(p)) << x;
    }
}

TEST(ScaleBitmapTest, EmptySourceGivesAFilledDestination)
{
    // A null source has no pixels to sample, yet it is no argument error: the destination still
    // gets the size asked for.
    const QImage source;
    QImage dest;
    ScaleBitmap(&source, &dest, 4, 3);
    EXPECT_EQ(dest.size(), QSize(4, 3));
}
