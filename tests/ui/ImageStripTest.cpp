// Tests of cutting a button's picture strip into its state images.
#include "ImageStrip.h"

#include <gtest/gtest.h>

namespace {

// Three 4 x 2 images of one colour each, with a key colour in every bottom-left pixel.
QImage MakeStrip()
{
    QImage strip(12, 2, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                strip.setPixel(4 * i + x, y, colours[i]);
    for (int i = 0; i < 3; ++i)
        strip.setPixel(4 * i, 1, qRgb(255, 0, 255));
    return strip;
}

} // namespace

TEST(CutImageStrip, CutsScalesAndKeys)
{
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        const std::vector<QImage> images = CutImageStrip(MakeStrip(), 3, ratio);
        ASSERT_EQ(images.size(), 3u) << ratio;
        for (int i = 0; i < 3; ++i) {
            const QImage& image = images[i];
            EXPECT_EQ(image.size(), QSize(qRound(4 * ratio), qRound(2 * ratio))) << ratio;
            EXPECT_EQ(image.devicePixelRatio(), ratio);
            EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0) << "bottom-left is transparent";
            EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 255);
        }
        EXPECT_GT(qRed(images[0].pixel(images[0].width() - 1, 0)), 200);
        EXPECT_GT(qGreen(images[1].pixel(images[1].width() - 1, 0)), 200);
        EXPECT_GT(qBlue(images[2].pixel(images[2].width() - 1, 0)), 200);
    }
}

TEST(CutImageStrip, NothingForTooSmallAStrip)
{
    EXPECT_TRUE(CutImageStrip(QImage(), 3, 1.0).empty());
    EXPECT_TRUE(CutImageStrip(QImage(2, 5, QImage::Format_ARGB32), 3, 1.0).empty());
    EXPECT_EQ(CutImageStrip(QImage(3, 1, QImage::Format_ARGB32), 3, 1.0).size(), 3u);
    EXPECT_EQ(CutImageStrip(QImage(4, 1, QImage::Format_ARGB32), 3, 1.0).size(), 3u); // 1 pixel each
}

TEST(CutImageStrip, FinerDrawingKeepsItsDesignSize)
{
    // A strip drawn at four times its design size: 16 x 8 per image is a 4 x 2 design image.
    const QImage strip = MakeStrip().scaled(48, 8);
    for (const qreal ratio : {1.0, 2.0}) {
        const std::vector<QImage> images = CutImageStrip(strip, 3, ratio, 4.0);
        ASSERT_EQ(images.size(), 3u) << ratio;
        EXPECT_EQ(images[0].size(), QSize(qRound(4 * ratio), qRound(2 * ratio))) << ratio;
        EXPECT_EQ(images[0].deviceIndependentSize(), QSizeF(4, 2)) << ratio;
    }
    EXPECT_TRUE(CutImageStrip(strip, 3, 1.0, 0.0).empty());
}
