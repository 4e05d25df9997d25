// Fuzz target: any bytes as a track list file, in both legacy code pages; the messages are
// checked, never shown.
#include "TTrackListFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (TCodePage codePage : {TCodePage::Western, TCodePage::Japanese}) {
        TTrackListEntries list;
        int defaultSong = 0;
        int songMax = 0;
        int fixedVolume = 0;
        const TTrackListResult result =
            TTrackListFile(codePage).LoadTrackList(bytes, {list, defaultSong, songMax, fixedVolume});
        // A list that loaded can only have lacked its "$end"; one that did not always says why.
        const qsizetype messages = result.Messages.size();
        if ((result.Loaded && messages > 1) || (!result.Loaded && messages == 0))
            std::abort();
        for (const QString& message : result.Messages)
            if (message.isEmpty())
                std::abort();
        for (const TTrackList& entry : list)
            if (entry.Song_No > 9999999 || entry.PlayTime < 0 || entry.PlayTime >= 3600000)
                std::abort();
    }
    return 0;
}
