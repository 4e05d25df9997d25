// NsfProbe: NSF headers (legacy 8-bit texts) and NSFE chunks (INFO, DATA, auth, tlbl, time,
// fade, plst).
#include "ImportText.h"
#include "MusicParsers.h"

#include <QRegularExpression>

namespace {

// The expansion chips of the NSF and NSFE flags byte, bit by bit.
const char* const ExpansionChips[] = {"VRC6", "VRC7", "FDS", "MMC5", "Namco 163", "Sunsoft 5B"};

void SetNesHardware(TMusicInfo& info, uint8_t expansion)
{
    info.System = QStringLiteral("Nintendo Entertainment System");
    info.Chips << QStringLiteral("2A03");
    for (int bit = 0; bit < 6; ++bit)
        if (expansion & (1u << bit))
            info.Chips << QLatin1String(ExpansionChips[bit]);
}

// "(C) 1988 Maker" gives the year 1988 and the maker "Maker".
void SplitCopyright(TMusicInfo& info, const QString& copyright)
{
    info.Year = FindYear(copyright);
    QString maker = copyright;
    if (!info.Year.isEmpty())
        maker.replace(info.Year, QString());
    static const QRegularExpression mark(QStringLiteral("\\((c|C)\\)|©|\\b(c|C)opyright\\b"));
    maker.replace(mark, QString());
    static const QRegularExpression edges(QStringLiteral("^[\\s,.\\-/]+|[\\s,.\\-/]+$"));
    maker.replace(edges, QString());
    info.Maker = CleanMetaText(maker);
}

void SizeTracks(TMusicInfo& info, int count, int first)
{
    info.Tracks.assign(static_cast<size_t>(count), TSongInfo{});
    info.DefaultTrack = first >= 0 && first < count ? first : 0;
}

// NUL-separated strings of a chunk, at most max of them.
QList<QByteArray> ChunkStrings(const QByteArray& chunk, int max)
{
    QList<QByteArray> strings;
    qsizetype at = 0;
    while (at < chunk.size() && strings.size() < max) {
        qsizetype nul = chunk.indexOf('\0', at);
        if (nul < 0)
            nul = chunk.size();
        strings << chunk.mid(at, nul - at);
        at = nul + 1;
    }
    return strings;
}

} // namespace

void ProbeNsf(const QByteArray& bytes, TMusicProbe& probe)
{
    const TByteReader r(bytes);
    TMusicInfo& info = probe.Info;
    if (r.Size() <= 0x80) {
        probe.Error = QStringLiteral("the NSF holds no music data");
        return;
    }
    const int songs = r.U8(0x06);
    if (songs == 0) {
        probe.Error = QStringLiteral("the NSF holds no song");
        return;
    }
    SizeTracks(info, songs, r.U8(0x07) - 1);
    info.Game = LegacyMetaText(bytes.mid(0x0E, 32));
    info.Author = LegacyMetaText(bytes.mid(0x2E, 32));
    SplitCopyright(info, LegacyMetaText(bytes.mid(0x4E, 32)));
    SetNesHardware(info, r.U8(0x7B));
    for (TSongInfo& song : info.Tracks)
        song.Loops = true;
}

void ProbeNsfe(const QByteArray& bytes, TMusicProbe& probe)
{
    const TByteReader r(bytes);
    TMusicInfo& info = probe.Info;
    bool hasInfo = false, hasData = false;
    int songs = 0, first = 0;
    uint8_t expansion = 0;
    QList<QByteArray> auth, labels;
    QByteArray times, fades, order;
    // A real file has a dozen chunks; this many cannot be anything but a trap.
    constexpr int MaxChunks = 4096;
    qsizetype at = 4;
    for (int n = 0; n < MaxChunks && r.Has(at, 8); ++n) {
        const qsizetype size = r.Le32(at);
        const QByteArray id = bytes.mid(at + 4, 4);
        at += 8;
        if (!r.Has(at, size)) {
            probe.Error = QStringLiteral("the NSFE chunk %1 runs past the end of the file")
                              .arg(CleanMetaText(QString::fromLatin1(id)));
            return;
        }
        const QByteArray chunk = bytes.mid(at, size);
        at += size;
        if (id == "INFO" && size >= 9) {
            hasInfo = true;
            expansion = static_cast<uint8_t>(chunk[7]);
            songs = static_cast<uint8_t>(chunk[8]);
            first = size >= 10 ? static_cast<uint8_t>(chunk[9]) : 0;
        } else if (id == "DATA") {
            hasData = size > 0;
        } else if (id == "NEND") {
            break;
        } else if (id == "auth") {
            auth = ChunkStrings(chunk, 4);
        } else if (id == "tlbl") {
            labels = ChunkStrings(chunk, 256);
        } else if (id == "time") {
            times = chunk;
        } else if (id == "fade") {
            fades = chunk;
        } else if (id == "plst") {
            order = chunk.left(256);
        }
    }
    if (!hasInfo || !hasData || songs == 0) {
        probe.Error = !hasInfo   ? QStringLiteral("the NSFE has no INFO chunk")
                      : !hasData ? QStringLiteral("the NSFE holds no music data")
                                 : QStringLiteral("the NSFE holds no song");
        return;
    }
    SizeTracks(info, songs, first);
    SetNesHardware(info, expansion);
    if (auth.size() > 0)
        info.Game = LegacyMetaText(auth[0]);
    if (auth.size() > 1)
        info.Author = LegacyMetaText(auth[1]);
    if (auth.size() > 2)
        SplitCopyright(info, LegacyMetaText(auth[2]));
    const TByteReader timeReader(times), fadeReader(fades);
    for (int i = 0; i < songs; ++i) {
        TSongInfo& song = info.Tracks[static_cast<size_t>(i)];
        song.Loops = true;
        if (i < labels.size())
            song.Title = LegacyMetaText(labels[i]);
        if (timeReader.Has(i * 4, 4)) {
            const auto ms = static_cast<int32_t>(timeReader.Le32(i * 4));
            song.LengthMs = ms >= 0 ? ms : -1;
        }
        if (fadeReader.Has(i * 4, 4)) {
            const auto ms = static_cast<int32_t>(fadeReader.Le32(i * 4));
            song.FadeMs = ms >= 0 ? ms : -1;
        }
    }
    for (const char track : order)
        if (static_cast<uint8_t>(track) < songs)
            info.Playlist.push_back(static_cast<uint8_t>(track));
}
