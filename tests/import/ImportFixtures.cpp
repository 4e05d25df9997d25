// ImportFixtures: music files written byte by byte.
#include "ImportFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace {

void PutLe16(QByteArray& b, qsizetype at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void PutLe32(QByteArray& b, qsizetype at, uint32_t v)
{
    PutLe16(b, at, v & 0xFFFF);
    PutLe16(b, at + 2, v >> 16);
}
void AppendLe32(QByteArray& b, uint32_t v)
{
    const qsizetype at = b.size();
    b.resize(at + 4);
    PutLe32(b, at, v);
}
void Utf16(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    out += '\0';
    out += '\0';
}
QByteArray Fixed(const QByteArray& text, int size)
{
    QByteArray field = text.left(size);
    field.resize(size, '\0');
    return field;
}
QByteArray Chunk(const char* id, const QByteArray& data)
{
    QByteArray out;
    AppendLe32(out, uint32_t(data.size()));
    out += QByteArray(id, 4);
    out += data;
    return out;
}

} // namespace

QByteArray MakeVgm(const TVgmSpec& spec)
{
    QByteArray vgm(0x40, '\0');
    vgm.replace(0, 4, "Vgm ");
    PutLe32(vgm, 0x08, 0x150);
    PutLe32(vgm, 0x0C, spec.Psg ? 3579545 : 0);
    PutLe32(vgm, 0x2C, spec.Fm ? 7670453 : 0);
    PutLe32(vgm, 0x34, 0x40 - 0x34);
    // Data: a tone on channel 0 whose pitch depends on Tone, then waits of one frame each.
    const int period = 0x40 + (spec.Tone * 7) % 0x300;
    if (spec.Psg) {
        vgm += char(0x50);
        vgm += char(0x80 | (period & 0x0F));
        vgm += char(0x50);
        vgm += char((period >> 4) & 0x3F);
        vgm += char(0x50);
        vgm += char(0x90); // channel 0 at full volume
    }
    const int frames = spec.Seconds * 60;
    const int loopFrames = spec.LoopSeconds * 60;
    qsizetype loopAt = 0;
    for (int f = 0; f < frames; ++f) {
        if (loopFrames > 0 && f == frames - loopFrames)
            loopAt = vgm.size();
        vgm += char(0x62); // wait 735 samples
    }
    vgm += char(0x66);
    PutLe32(vgm, 0x18, uint32_t(frames) * 735);
    if (loopFrames > 0) {
        PutLe32(vgm, 0x1C, uint32_t(loopAt - 0x1C));
        PutLe32(vgm, 0x20, uint32_t(loopFrames) * 735);
    }
    if (spec.Gd3) {
        QByteArray strings;
        for (const QString& s : {spec.Track, QString(), spec.Game, QString(), spec.System, QString(),
                                 spec.Author, QString(), spec.Date, QStringLiteral("tests"), QString()})
            Utf16(strings, s);
        PutLe32(vgm, 0x14, uint32_t(vgm.size() - 0x14));
        vgm += "Gd3 ";
        AppendLe32(vgm, 0x100);
        AppendLe32(vgm, uint32_t(strings.size()));
        vgm += strings;
    }
    PutLe32(vgm, 0x04, uint32_t(vgm.size() - 4));
    return vgm;
}

QByteArray Gzip(const QByteArray& bytes)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray MakeNsf(const QByteArray& title, const QByteArray& artist, const QByteArray& copyright, int songs,
                   int firstSong, uint8_t expansion)
{
    QByteArray nsf(0x80, '\0');
    nsf.replace(0, 5, QByteArray("NESM\x1A", 5));
    nsf[5] = 1;
    nsf[6] = char(songs);
    nsf[7] = char(firstSong);
    PutLe16(nsf, 0x08, 0x8000);
    PutLe16(nsf, 0x0A, 0x8000);
    PutLe16(nsf, 0x0C, 0x8003);
    nsf.replace(0x0E, 32, Fixed(title, 32));
    nsf.replace(0x2E, 32, Fixed(artist, 32));
    nsf.replace(0x4E, 32, Fixed(copyright, 32));
    PutLe16(nsf, 0x6E, 16666);
    nsf[0x7B] = char(expansion);
    nsf += QByteArray("\x60\x00\x00\x60", 4); // init: RTS; play: RTS
    return nsf;
}

QByteArray MakeNsfe(const TNsfeSpec& spec)
{
    QByteArray info(10, '\0');
    PutLe16(info, 0, 0x8000);
    PutLe16(info, 2, 0x8000);
    PutLe16(info, 4, 0x8003);
    info[8] = char(spec.Songs);
    info[9] = char(spec.First);
    QByteArray out("NSFE");
    out += Chunk("INFO", info);
    out += Chunk("DATA", QByteArray("\x60\x00\x00\x60", 4));
    if (!spec.Game.isEmpty() || !spec.Artist.isEmpty())
        out += Chunk("auth", spec.Game + '\0' + spec.Artist + '\0' + spec.Copyright + '\0' + "tests" + '\0');
    if (!spec.Titles.empty()) {
        QByteArray labels;
        for (const QByteArray& t : spec.Titles)
            labels += t + '\0';
        out += Chunk("tlbl", labels);
    }
    const auto ints = [](const std::vector<int32_t>& values) {
        QByteArray b;
        for (const int32_t v : values)
            AppendLe32(b, uint32_t(v));
        return b;
    };
    if (!spec.Times.empty())
        out += Chunk("time", ints(spec.Times));
    if (!spec.Fades.empty())
        out += Chunk("fade", ints(spec.Fades));
    if (!spec.Order.empty())
        out += Chunk("plst", QByteArray(reinterpret_cast<const char*>(spec.Order.data()),
                                        qsizetype(spec.Order.size())));
    out += Chunk("NEND", {});
    return out;
}

QByteArray MakeGbs(const QByteArray& title, const QByteArray& author, const QByteArray& copyright, int songs,
                   int firstSong)
{
    QByteArray gbs(0x70, '\0');
    gbs.replace(0, 4, QByteArray("GBS\x01", 4));
    gbs[4] = char(songs);
    gbs[5] = char(firstSong);
    PutLe16(gbs, 0x06, 0x0400);
    PutLe16(gbs, 0x08, 0x0400);
    PutLe16(gbs, 0x0A, 0x0401);
    PutLe16(gbs, 0x0C, 0xFFFE);
    gbs.replace(0x10, 32, Fixed(title, 32));
    gbs.replace(0x30, 32, Fixed(author, 32));
    gbs.replace(0x50, 32, Fixed(copyright, 32));
    gbs += QByteArray("\xC9\xC9", 2); // init: RET; play: RET
    return gbs;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint32_t Crc32(const QByteArray& bytes)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}
