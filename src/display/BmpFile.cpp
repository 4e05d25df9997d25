// BMP files as themes hold them: the headers are checked against the file before anything is decoded.
#include "BmpFile.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdint>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12; // OS/2 1.x: 16-bit sizes, 3-byte palette entries

enum TCompression : std::uint32_t
{
    biRgb = 0,
    biRle8 = 1,
    biRle4 = 2,
    biBitfields = 3
};

std::uint32_t U16(QByteArrayView b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t U32(QByteArrayView b, qsizetype at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

// A run-length stream is complete only when its end-of-bitmap mark lies inside the file; a cut
// file would otherwise decode to a picture with a black tail.
bool RleStreamEnds(QByteArrayView data, bool fourBit)
{
    qsizetype i = 0;
    while (i + 1 < data.size()) {
        const std::uint8_t count = std::uint8_t(data[i]);
        const std::uint8_t code = std::uint8_t(data[i + 1]);
        i += 2;
        if (count != 0 || code == 0) // a run, or the end of a line
            continue;
        if (code == 1) // the end of the bitmap
            return true;
        if (code == 2) { // a jump: two more bytes
            i += 2;
            continue;
        }
        // Literal pixels, padded to a 16-bit boundary.
        const qsizetype bytes = fourBit ? (code + 1) / 2 : code;
        i += (bytes + 1) & ~qsizetype(1);
    }
    return false;
}

} // namespace

std::optional<QSize> CheckBmpFile(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size < FileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const qint64 dataOffset = U32(bytes, 10);
    const std::uint32_t infoSize = U32(bytes, 14);
    if (infoSize != CoreHeaderSize && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
        infoSize != 124)
        return std::nullopt;
    const qint64 headerEnd = FileHeaderSize + qint64(infoSize);
    if (headerEnd > size)
        return std::nullopt;

    const bool core = infoSize == CoreHeaderSize;
    const qint64 width = core ? qint64(U16(bytes, 18)) : qint64(std::int32_t(U32(bytes, 18)));
    const qint64 height = core ? qint64(U16(bytes, 20)) : qint64(std::int32_t(U32(bytes, 22)));
    const std::uint32_t planes = U16(bytes, core ? 22 : 26);
    const std::uint32_t bits = U16(bytes, core ? 24 : 28);
    const std::uint32_t compression = core ? biRgb : U32(bytes, 30);
    const std::uint32_t coloursUsed = core ? 0 : U32(bytes, 46);

    // A negative height is a picture stored top row first.
    const qint64 rows = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || rows == 0 || width * rows > MaxBmpPixels)
        return std::nullopt;

    qint64 tableEnd = headerEnd;
    switch (compression) {
    case biRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return std::nullopt;
        break;
    case biRle8:
    case biRle4:
        if (bits != (compression == biRle8 ? 8u : 4u) || height < 0)
            return std::nullopt;
        break;
    case biBitfields:
        if (bits != 16 && bits != 32)
            return std::nullopt;
        // The three masks follow the plain info header; the later headers hold them.
        if (infoSize == 40)
            tableEnd += 12;
        break;
    default:
        return std::nullopt;
    }
    if (bits <= 8) {
        const qint64 colours = coloursUsed != 0 ? qint64(coloursUsed) : qint64(1) << bits;
        if (colours > 256)
            return std::nullopt;
        tableEnd += colours * (core ? 3 : 4);
    }
    if (tableEnd > size || dataOffset < headerEnd || dataOffset >= size)
        return std::nullopt;

    if (compression == biRle8 || compression == biRle4) {
        if (!RleStreamEnds(bytes.sliced(dataOffset), compression == biRle4))
            return std::nullopt;
    } else {
        const qint64 stride = (width * bits + 31) / 32 * 4;
        if (stride * rows > size - dataOffset)
            return std::nullopt;
    }
    return QSize(int(width), int(rows));
}

QImage DecodeBmpFile(const QByteArray& bytes)
{
    const std::optional<QSize> size = CheckBmpFile(bytes);
    if (!size)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Theme files are bitmaps; a picture of another kind under a .bmp name is not one.
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    // The decoder must agree with the headers checked above; a picture it made of anything else
    // is not the one the file declares.
    if (image.size() != *size)
        return QImage();
    return image;
}
