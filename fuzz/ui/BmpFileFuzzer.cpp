// Fuzzes the theme bitmap reader: no bytes may read outside the file or decode past the size limit.
#include "BmpFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QSize> declared = CheckBmpFile(bytes);
    const QImage image = DecodeBmpFile(bytes);
    if (!image.isNull() &&
        (!declared || image.size() != *declared || qint64(image.width()) * image.height() > MaxBmpPixels))
        std::abort();
    return 0;
}
