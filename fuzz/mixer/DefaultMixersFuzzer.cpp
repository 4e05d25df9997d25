// Fuzz target: the default.cfg reader on any bytes.
#include "MixerFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const TDefMixer& entry :
         ParseDefaultMixers(bytes, (bytes.size() & 1) ? TCodePage::Japanese : TCodePage::Western)) {
        // Every entry has a level in range and belongs to exactly one kind of block.
        if (entry.DefLev < 0 || entry.DefLev > 255 || (!entry.System.isEmpty() && !entry.ROM.isEmpty()))
            __builtin_trap();
    }
    return 0;
}
