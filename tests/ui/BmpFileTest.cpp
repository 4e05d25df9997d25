// BMP files: what the header check accepts, cut files at every length, and declared sizes that
// would cost gigabytes.
#include "BmpFile.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace {

// Writes the low 16 bits, lowest byte first as BMP stores them, whatever the byte order of the
// machine. The array must already reach past at + 1.
void PutU16(QByteArray& b, int at, std::uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void PutU32(QByteArray& b, int at, std::uint32_t v)
{
    PutU16(b, at, v & 0xFFFF);
    PutU16(b, at + 2, v >> 16);
}

// A BMP with a 40-byte info header, built field by field so that every field can be wrong.
struct TBmpSpec
{
    std::int32_t Width = 2;
    // Signed, because BMP uses a negative height for rows stored from the top down.
    std::int32_t Height = 2;
    std::uint32_t Bits = 8;
    std::uint32_t Compression = 0;
    // Kept apart from PaletteEntries, so that a header can declare more colours than the file
    // holds.
    std::uint32_t ColoursUsed = 2;
    int PaletteEntries = 2;
    QByteArray Pixels;
};

// Pixels are appended as given: the caller supplies row padding or run-length codes. Fields not
// set here stay zero from the fill of the array.
QByteArray BuildBmp(const TBmpSpec& spec)
{
    // Compression 3 is bit fields: three masks of 4 bytes each follow the info header and push the
    // palette and the pixels back by 12.
    const int masks = spec.Compression == 3 ? 12 : 0;
    // With two palette entries and no masks the pixels start at 14 + 40 + 8 = 62.
    const int offset = 14 + 40 + masks + spec.PaletteEntries * 4;
    QByteArray b(offset, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, std::uint32_t(offset + spec.Pixels.size()));
    PutU32(b, 10, std::uint32_t(offset));
    PutU32(b, 14, 40);
    PutU32(b, 18, std::uint32_t(spec.Width));
    PutU32(b, 22, std::uint32_t(spec.Height));
    PutU16(b, 26, 1);
    PutU16(b, 28, spec.Bits);
    PutU32(b, 30, spec.Compression);
    PutU32(b, 46, spec.ColoursUsed);
    if (masks) { // 5-6-5
        PutU32(b, 54, 0xF800);
        PutU32(b, 58, 0x07E0);
        PutU32(b, 62, 0x001F);
    }
    // Index 0 is black and every other index is white, which the run-length test relies on.
    for (int i = 0; i < spec.PaletteEntries; ++i)
        PutU32(b, 54 + masks + 4 * i, i == 0 ? 0x000000 : 0xFFFFFF);
    return b + spec.Pixels;
}

// 2 x 2, 8 bits run-length encoded: the bottom row white, the top row black.
TBmpSpec Rle8Spec()
{
    TBmpSpec spec;
    spec.Compression = 1;
    // The length is passed because the literal contains zero bytes, at the first of which a plain
    // C string would end.
    spec.Pixels = QByteArray("\x02\x01\x00\x00\x02\x00\x00\x01", 8);
    return spec;
}

QByteArray SaveBmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// Odd sizes, so that rows carry padding, in the formats Qt writes.
QList<QImage> SampleImages()
{
    QImage rgb(5, 3, QImage::Format_RGB32);
    // The colour differs from pixel to pixel, so a shifted or swapped row shows. The largest
    // parts, 4 * 50 = 200 and 2 * 80 = 160, stay within 255.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgb.setPixelColor(x, y, QColor(x * 50, y * 80, 200));
    QImage argb = rgb.convertToFormat(QImage::Format_ARGB32);
    // Only this corner is translucent. The decoding test compares the opposite corner, so it does
    // not depend on alpha surviving the file.
    argb.setPixelColor(0, 0, QColor(10, 20, 30, 128));
    return {rgb, argb, rgb.convertToFormat(QImage::Format_Mono),
            rgb.convertToFormat(QImage::Format_Indexed8)};
}

} // namespace

TEST(BmpFileTest, FilesQtWritesDecodeToTheirPicture)
{
    for (const QImage& image : SampleImages()) {
        const QByteArray bytes = SaveBmp(image);
        EXPECT_EQ(CheckBmpFile(bytes), QSize(5, 3)) << image.format();
        const QImage decoded = DecodeBmpFile(bytes);
        ASSERT_EQ(decoded.size(), QSize(5, 3)) << image.format();
        // The last pixel of the last row goes wrong if row padding is misread. It is compared with
        // the converted image, not the RGB original, since conversion to fewer colours may change
        // it.
        EXPECT_EQ(decoded.pixelColor(4, 2).rgb(), image.pixelColor(4, 2).rgb()) << image.format();
    }
}

TEST(BmpFileTest, FileCutAnywhereIsRefused)
{
    QList<QByteArray> files;
    for (const QImage& image : SampleImages())
        files.append(SaveBmp(image));
    files.append(BuildBmp(Rle8Spec()));
    for (const QByteArray& file : files) {
        // The whole file must pass first, otherwise the refusals below would prove nothing about
        // the cut.
        ASSERT_TRUE(CheckBmpFile(file));
        // Covers the empty file up to the file short of one byte, so cuts fall in the headers, the
        // palette and the pixels alike.
        for (qsizetype length = 0; length < file.size(); ++length) {
            EXPECT_FALSE(CheckBmpFile(file.first(length))) << "cut at " << length << " of " << file.size();
            EXPECT_TRUE(DecodeBmpFile(file.first(length)).isNull()) << "cut at " << length;
        }
    }
}

TEST(BmpFileTest, RunLengthEncodedBitmapDecodes)
{
    const QImage image = DecodeBmpFile(BuildBmp(Rle8Spec()));
    ASSERT_EQ(image.size(), QSize(2, 2));
    // y = 1 is the bottom row of the image, though its data comes first in the file.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)); // rows are stored bottom first
    EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::black));
}

TEST(BmpFileTest, TopDownBitmapIsAccepted)
{
    QByteArray bytes = SaveBmp(SampleImages()[0]);
    // Offset 22 is the height. The pixels are not reordered, so the picture comes out upside down
    // and only its size is compared. The size must be reported as 3, not -3.
    PutU32(bytes, 22, std::uint32_t(-3));
    EXPECT_EQ(CheckBmpFile(bytes), QSize(5, 3));
    EXPECT_EQ(DecodeBmpFile(bytes).size(), QSize(5, 3));
}

TEST(BmpFileTest, HeadersThatDoNotHoldAreRefused)
{
    // Two pixels of 8 bits take 2 bytes, padded to 4, so two rows need exactly these 8 bytes. The
    // file has 62 + 8 = 70 bytes in all.
    const TBmpSpec plain{2, 2, 8, 0, 2, 2, QByteArray(8, '\1')};
    // The unchanged file must be accepted, so that each refusal below comes from the one field its
    // case changes.
    ASSERT_EQ(CheckBmpFile(BuildBmp(plain)), QSize(2, 2));

    const struct
    {
        const char* What;
        // A plain function pointer is enough, as lambdas without captures convert to it.
        void (*Change)(QByteArray&);
    } cases[] = {
        {"magic", [](QByteArray& b) { b[1] = 'A'; }},
        {"info header size", [](QByteArray& b) { PutU32(b, 14, 41); }},
        {"planes", [](QByteArray& b) { PutU16(b, 26, 2); }},
        {"zero width", [](QByteArray& b) { PutU32(b, 18, 0); }},
        {"negative width", [](QByteArray& b) { PutU32(b, 18, std::uint32_t(-2)); }},
        {"zero height", [](QByteArray& b) { PutU32(b, 22, 0); }},
        {"bit depth", [](QByteArray& b) { PutU16(b, 28, 7); }},
        {"compression", [](QByteArray& b) { PutU32(b, 30, 4); }},
        {"run-length with the wrong depth", [](QByteArray& b) { PutU32(b, 30, 2); }},
        {"bit fields on 8 bits", [](QByteArray& b) { PutU32(b, 30, 3); }},
        {"palette beyond 256", [](QByteArray& b) { PutU32(b, 46, 300); }},
        {"palette beyond the file", [](QByteArray& b) { PutU32(b, 46, 200); }},
        {"pixels inside the header", [](QByteArray& b) { PutU32(b, 10, 20); }},
        {"pixels past the end", [](QByteArray& b) { PutU32(b, 10, std::uint32_t(b.size())); }},
        {"wider than the pixels", [](QByteArray& b) { PutU32(b, 18, 5); }},
    };
    for (const auto& c : cases) {
        // Built afresh for each case, so that changes do not add up.
        QByteArray bytes = BuildBmp(plain);
        c.Change(bytes);
        EXPECT_FALSE(CheckBmpFile(bytes)) << c.What;
        EXPECT_TRUE(DecodeBmpFile(bytes).isNull()) << c.What;
    }
}

TEST(BmpFileTest, DeclaredSizeBeyondTheLimitIsRefusedBeforeDecoding)
{
    // Run-length data lets a few bytes declare any size: the limit, not the file size, stops it.
    TBmpSpec spec = Rle8Spec();
    // No pixel data but an end marker, so the file stays tiny at any declared size.
    spec.Pixels = QByteArray("\x00\x01", 2);
    // The last two cases enclose the limit: 4096 * 4096 = 16777216 pixels pass, one more row of
    // 4096 does not. 60000 * 60000 would be 3.6 billion pixels.
    for (const auto& [width, height, ok] :
         {std::tuple{60000, 60000, false}, std::tuple{4096, 4097, false}, std::tuple{4096, 4096, true}}) {
        spec.Width = width;
        spec.Height = height;
        EXPECT_EQ(CheckBmpFile(BuildBmp(spec)).has_value(), ok) << width << " x " << height;
    }
    // The loop ends on the size that is accepted, so the refused one must be set again before
    // decoding.
    spec.Width = 60000;
    spec.Height = 60000;
    EXPECT_TRUE(DecodeBmpFile(BuildBmp(spec)).isNull());
}

TEST(BmpFileTest, BitFieldsWithTheirMasks)
{
    // Two pixels of 16 bits fill 4 bytes, so the row needs no padding. BuildBmp adds the 5-6-5
    // masks because the compression is 3.
    TBmpSpec spec{2, 1, 16, 3, 0, 0, QByteArray("\x1F\x00\x00\xF8", 4)};
    const QImage image = DecodeBmpFile(BuildBmp(spec));
    ASSERT_EQ(image.size(), QSize(2, 1));
    // Five bits widen to eight by a shift: full blue is 248.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 248));
    // The second pixel has all five red bits set: 31 shifted left by 3 is 248.
    EXPECT_EQ(image.pixelColor(1, 0), QColor(248, 0, 0));
    // Three of the four bytes remain, so the only row is incomplete and the file must be refused.
    spec.Pixels.chop(1);
    EXPECT_FALSE(CheckBmpFile(BuildBmp(spec)));
}
