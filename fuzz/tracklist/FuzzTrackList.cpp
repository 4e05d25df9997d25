// Fuzz target: any bytes as a track list file, in both legacy code pages; the messages are counted, never
// shown.
#include "TTrackListFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TSilentSink : public TTrackListSink
{
public:
    void ClearRows() override { Rows = 0; }
    void AddRow(int index) override
    {
        // Rows follow the entries one for one; anything else is a fault worth stopping for.
        if (index != Rows)
            std::abort();
        ++Rows;
    }
    void ShowListError(const QString& text) override { Messages += text.isEmpty() ? 0 : 1; }

    int Rows = 0;
    int Messages = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (TCodePage codePage : {TCodePage::Western, TCodePage::Japanese}) {
        TSilentSink sink;
        TTrackListEntries list;
        int defaultSong = 0;
        int songMax = 0;
        int fixedVolume = 0;
        TTrackListFile file(sink, codePage);
        const bool ok = file.LoadTrackList(bytes, {list, defaultSong, songMax, fixedVolume});
        if (sink.Rows != list.size() || (ok && sink.Messages > 1) || (!ok && sink.Messages == 0))
            std::abort();
        for (const TTrackList& entry : list)
            if (entry.Song_No > 9999999 || entry.PlayTime < 0 || entry.PlayTime >= 3600000)
                std::abort();
    }
    return 0;
}
