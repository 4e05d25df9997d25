// Fuzz target: the game mixer file reader, and writing back what it read, on any bytes.
#include "MixerFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<TMixer> entries =
        ParseMixerFile(bytes, (bytes.size() & 1) ? TCodePage::Japanese : TCodePage::Western);
    for (TMixer& entry : entries) {
        if (entry.Level < -1 || entry.Level > 255)
            __builtin_trap();
        entry.DefLev = 100;
    }
    FormatMixerFile(QStringLiteral("fuzz"), entries);
    return 0;
}
