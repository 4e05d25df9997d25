// Fuzz target: any bytes as the game-name file, read and applied to a small catalogue.
#include "GameNamesFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TCatalog catalog;
    for (const char* name : {"abc", "def", "abc"}) {
        TROMList rom;
        rom.RomName = QString::fromLatin1(name);
        catalog.RomList.push_back(rom);
    }
    catalog.NumGames = static_cast<int>(catalog.RomList.size());
    const TGameNames names = ParseGameNames(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
        (size & 1) ? TCodePage::Japanese : TCodePage::Western);
    ApplyGameNames(catalog, names.Names);
    return 0;
}
