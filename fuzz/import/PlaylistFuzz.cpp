// Fuzz target: any bytes as a playlist beside rips, and as a catalogue the importer reads for the
// names and files it knows.
#include "ImportCatalogue.h"
#include "ImportText.h"
#include "M3uPlaylist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TM3uPlaylist list = ParseM3u(bytes);
    if (list.Entries.size() > 4096 || list.Game.size() > MaxMetaTextChars)
        std::abort();
    for (const TM3uEntry& entry : list.Entries)
        if (entry.Title.size() > MaxMetaTextChars || entry.Track < -1 || entry.Track >= 65536)
            std::abort();
    TKnownCatalogue known;
    ReadKnownCatalogue(bytes, known);
    return 0;
}
