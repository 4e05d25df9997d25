// Fuzz target: any bytes as a ROM status file, read and applied to a small catalogue.
#include "RomStatusFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TCatalog catalog = [] {
        TCatalog c;
        for (const char* name : {"abc", "def", "", "a:=b"}) {
            TROMList rom;
            rom.RomName = QString::fromLatin1(name);
            c.RomList.push_back(rom);
        }
        c.NumGames = static_cast<int>(c.RomList.size());
        return c;
    }();
    const TRomStatusData status = ParseRomStatus(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
        (size & 1) ? TCodePage::Japanese : TCodePage::Western);
    ApplyRomStatus(catalog, status.Entries);
    for (const TROMList& rom : catalog.RomList)
        if (rom.NumPlay < 0 || rom.NumPlay > 65535 || rom.Rom_State < 0 || rom.Rom_State > 2)
            __builtin_trap();
    (void)RomStatusText(catalog);
    return 0;
}
