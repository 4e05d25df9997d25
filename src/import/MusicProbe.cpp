// MusicProbe: identification by content and the parsers of the smaller formats (GBS, HES, KSS,
// AY, SAP, SPC, GYM).
#include "MusicProbe.h"

#include "ImportText.h"
#include "MusicCheck.h"
#include "MusicParsers.h"

#include <QRegularExpression>

namespace {

// HES and KSS files do not say how many tracks they hold: the emulator numbers 256.
constexpr int UncountedTracks = 256;

void SetSingleSong(TMusicInfo& info, const TSongInfo& song)
{
    info.Tracks = {song};
    info.DefaultTrack = 0;
}

void SetTracks(TMusicInfo& info, int count, int first)
{
    info.Tracks.assign(static_cast<size_t>(count), TSongInfo{});
    info.DefaultTrack = first >= 0 && first < count ? first : 0;
    for (TSongInfo& song : info.Tracks)
        song.Loops = true;
}

// A relative pointer of the AY format: a signed big-endian offset from the pointer's own place.
qsizetype AyPointer(const TByteReader& r, qsizetype at)
{
    if (!r.Has(at, 2))
        return -1;
    const auto offset = static_cast<int16_t>(r.Be16(at));
    const qsizetype target = at + offset;
    return target >= 0 && target < r.Size() ? target : -1;
}

// A SAP TIME value ("m:ss.xxx"), in ms, or -1.
int SapTime(QString text)
{
    text = text.trimmed();
    // Play time texts have hundredths at most; SAP writes thousandths.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return -1;
    QString fraction = m.captured(3);
    while (fraction.size() < 3)
        fraction += QLatin1Char('0');
    return m.captured(1).toInt() * 60000 + m.captured(2).toInt() * 1000 + fraction.toInt();
}

void ProbeAnyVgz(const QByteArray& bytes, TMusicProbe& probe)
{
    QByteArray inflated;
    if (!InflateGzip(bytes, MaxMusicFileBytes, inflated)) {
        probe.Error = QStringLiteral("the gzip data is damaged or inflates to more than 64 MB");
        return;
    }
    if (!inflated.startsWith("Vgm ")) {
        probe.Error = QStringLiteral("the gzip data holds no VGM");
        return;
    }
    ProbeVgm(inflated, probe);
}

} // namespace

QString EngineRefusal(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const TMusicCheck check = CheckMusic(std::vector<uint8_t>(data, data + bytes.size()));
    return QString::fromStdString(check.Error);
}

QString FormatName(TMusicFormat format)
{
    switch (format) {
    case TMusicFormat::Vgm:
        return QStringLiteral("VGM");
    case TMusicFormat::Vgz:
        return QStringLiteral("VGZ");
    case TMusicFormat::Nsf:
        return QStringLiteral("NSF");
    case TMusicFormat::Nsfe:
        return QStringLiteral("NSFE");
    case TMusicFormat::Gbs:
        return QStringLiteral("GBS");
    case TMusicFormat::Hes:
        return QStringLiteral("HES");
    case TMusicFormat::Kss:
        return QStringLiteral("KSS");
    case TMusicFormat::Ay:
        return QStringLiteral("AY");
    case TMusicFormat::Sap:
        return QStringLiteral("SAP");
    case TMusicFormat::Spc:
        return QStringLiteral("SPC");
    case TMusicFormat::Gym:
        return QStringLiteral("GYM");
    case TMusicFormat::None:
        break;
    }
    return QString();
}

bool IsMultiTrack(TMusicFormat format)
{
    switch (format) {
    case TMusicFormat::Nsf:
    case TMusicFormat::Nsfe:
    case TMusicFormat::Gbs:
    case TMusicFormat::Hes:
    case TMusicFormat::Kss:
    case TMusicFormat::Ay:
    case TMusicFormat::Sap:
        return true;
    default:
        return false;
    }
}

TMusicFormat IdentifyMusic(const QByteArray& bytes)
{
    const auto starts = [&](const char* magic) { return bytes.startsWith(magic); };
    if (starts("Vgm "))
        return TMusicFormat::Vgm;
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1F && static_cast<uint8_t>(bytes[1]) == 0x8B)
        return TMusicFormat::Vgz;
    if (starts("NESM\x1A"))
        return TMusicFormat::Nsf;
    if (starts("NSFE"))
        return TMusicFormat::Nsfe;
    if (starts("GBS\x01"))
        return TMusicFormat::Gbs;
    if (starts("HESM"))
        return TMusicFormat::Hes;
    if (starts("KSCC") || starts("KSSX"))
        return TMusicFormat::Kss;
    if (starts("ZXAYEMUL"))
        return TMusicFormat::Ay;
    if (starts("SAP\r\n") || starts("SAP\n"))
        return TMusicFormat::Sap;
    if (starts("SNES-SPC700 Sound File Data"))
        return TMusicFormat::Spc;
    if (starts("GYMX"))
        return TMusicFormat::Gym;
    return TMusicFormat::None;
}

TMusicProbe ProbeMusic(const QByteArray& bytes)
{
    TMusicProbe probe;
    probe.Info.Format = IdentifyMusic(bytes);
    switch (probe.Info.Format) {
    case TMusicFormat::None:
        probe.Error = QStringLiteral("not a music file the engine can play");
        break;
    case TMusicFormat::Vgm:
        ProbeVgm(bytes, probe);
        break;
    case TMusicFormat::Vgz:
        ProbeAnyVgz(bytes, probe);
        break;
    case TMusicFormat::Nsf:
        ProbeNsf(bytes, probe);
        break;
    case TMusicFormat::Nsfe:
        ProbeNsfe(bytes, probe);
        break;
    case TMusicFormat::Gbs:
        ProbeGbs(bytes, probe);
        break;
    case TMusicFormat::Hes:
        ProbeHes(bytes, probe);
        break;
    case TMusicFormat::Kss:
        ProbeKss(bytes, probe);
        break;
    case TMusicFormat::Ay:
        ProbeAy(bytes, probe);
        break;
    case TMusicFormat::Sap:
        ProbeSap(bytes, probe);
        break;
    case TMusicFormat::Spc:
        ProbeSpc(bytes, probe);
        break;
    case TMusicFormat::Gym:
        ProbeGym(bytes, probe);
        break;
    }
    if (!probe.Error.isEmpty())
        probe.Info.Tracks.clear();
    else if (probe.Info.Tracks.empty())
        probe.Error = QStringLiteral("the file holds no song");
    return probe;
}

void ProbeGbs(const QByteArray& bytes, TMusicProbe& probe)
{
    // The engine's checks: addresses and a stack its emulator can run with, and a song.
    probe.Error = EngineRefusal(bytes);
    if (!probe.Error.isEmpty())
        return;
    const TByteReader r(bytes);
    TMusicInfo& info = probe.Info;
    SetTracks(info, r.U8(0x04), r.U8(0x05) - 1);
    info.Game = LegacyMetaText(bytes.mid(0x10, 32));
    info.Author = LegacyMetaText(bytes.mid(0x30, 32));
    const QString copyright = LegacyMetaText(bytes.mid(0x50, 32));
    info.Year = FindYear(copyright);
    info.Maker = CleanMetaText(QString(copyright).remove(info.Year).remove(QStringLiteral("(C)")));
    info.System = QStringLiteral("Nintendo Game Boy");
    info.Chips << QStringLiteral("LR35902 APU");
}

void ProbeHes(const QByteArray& bytes, TMusicProbe& probe)
{
    // The engine's checks: a data block that the file holds and the ROM space takes.
    probe.Error = EngineRefusal(bytes);
    if (!probe.Error.isEmpty())
        return;
    const TByteReader r(bytes);
    SetTracks(probe.Info, UncountedTracks, r.U8(0x05));
    probe.Info.System = QStringLiteral("NEC PC Engine");
    probe.Info.Chips << QStringLiteral("HuC6280");
}

void ProbeKss(const QByteArray& bytes, TMusicProbe& probe)
{
    const TByteReader r(bytes);
    if (r.Size() <= 0x10) {
        probe.Error = QStringLiteral("the KSS holds no music data");
        return;
    }
    TMusicInfo& info = probe.Info;
    SetTracks(info, UncountedTracks, 0);
    const uint8_t devices = r.U8(0x0F);
    if (devices & 0x02) {
        info.System = QStringLiteral("Sega Master System");
        info.Chips << QStringLiteral("SN76489");
    } else {
        info.System = QStringLiteral("MSX");
        info.Chips << QStringLiteral("AY-3-8910") << QStringLiteral("K051649");
    }
    if (devices & 0x01)
        info.Chips << QStringLiteral("YM2413");
}

void ProbeAy(const QByteArray& bytes, TMusicProbe& probe)
{
    const TByteReader r(bytes);
    if (r.Size() < 0x14) {
        probe.Error = QStringLiteral("the AY header is cut off");
        return;
    }
    TMusicInfo& info = probe.Info;
    const int songs = r.U8(0x10) + 1;
    SetTracks(info, songs, r.U8(0x11));
    info.System = QStringLiteral("ZX Spectrum");
    info.Chips << QStringLiteral("AY-3-8912");
    if (const qsizetype author = AyPointer(r, 0x0C); author >= 0)
        info.Author = LegacyMetaText(r.Zstring(author, 256));
    const qsizetype table = AyPointer(r, 0x12);
    if (table < 0) {
        probe.Error = QStringLiteral("the AY song table lies outside the file");
        return;
    }
    for (int i = 0; i < songs; ++i) {
        const qsizetype entry = table + i * 4;
        if (!r.Has(entry, 4))
            break;
        TSongInfo& song = info.Tracks[static_cast<size_t>(i)];
        if (const qsizetype name = AyPointer(r, entry); name >= 0)
            song.Title = LegacyMetaText(r.Zstring(name, 256));
        const qsizetype data = AyPointer(r, entry + 2);
        if (data >= 0 && r.Has(data, 8)) {
            // Lengths count 50 Hz frames; 0 means unknown.
            if (const uint32_t frames = r.Be16(data + 4); frames != 0)
                song.LengthMs = static_cast<int>(frames * 20);
            if (const uint32_t frames = r.Be16(data + 6); frames != 0)
                song.FadeMs = static_cast<int>(frames * 20);
        }
    }
}

void ProbeSap(const QByteArray& bytes, TMusicProbe& probe)
{
    const qsizetype binary = bytes.indexOf("\xFF\xFF");
    if (binary < 0 || binary + 6 > bytes.size()) {
        probe.Error = QStringLiteral("the SAP holds no music data");
        return;
    }
    TMusicInfo& info = probe.Info;
    int songs = 1, first = 0;
    bool stereo = false;
    std::vector<std::pair<int, bool>> times; // ms, loops
    const QList<QByteArray> lines = bytes.left(std::min<qsizetype>(binary, 65536)).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const qsizetype blank = line.indexOf(' ');
        const QByteArray tag = blank < 0 ? line : line.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        const auto quoted = [&] {
            QByteArray v = value;
            if (v.startsWith('"'))
                v = v.mid(1);
            if (v.endsWith('"'))
                v.chop(1);
            return LegacyMetaText(v);
        };
        if (tag == "AUTHOR")
            info.Author = quoted();
        else if (tag == "NAME")
            info.Game = quoted();
        else if (tag == "DATE")
            info.Year = FindYear(quoted());
        else if (tag == "SONGS")
            songs = std::clamp(value.toInt(), 1, 256);
        else if (tag == "DEFSONG")
            first = value.toInt();
        else if (tag == "STEREO")
            stereo = true;
        else if (tag == "TIME" && times.size() < 256) {
            const QList<QByteArray> parts = value.split(' ');
            times.emplace_back(SapTime(QString::fromLatin1(parts.value(0))), value.contains("LOOP"));
        }
    }
    SetTracks(info, songs, first);
    for (size_t i = 0; i < times.size() && i < info.Tracks.size(); ++i) {
        info.Tracks[i].LengthMs = times[i].first;
        info.Tracks[i].Loops = times[i].second;
    }
    info.System = QStringLiteral("Atari 8-bit");
    info.Chips << (stereo ? QStringLiteral("POKEY (x2)") : QStringLiteral("POKEY"));
}

void ProbeSpc(const QByteArray& bytes, TMusicProbe& probe)
{
    const TByteReader r(bytes);
    // Header, 64 KB of RAM and the DSP registers.
    if (r.Size() < 0x10180) {
        probe.Error = QStringLiteral("the SPC is cut off");
        return;
    }
    TMusicInfo& info = probe.Info;
    info.System = QStringLiteral("Super Nintendo");
    info.Chips << QStringLiteral("SPC700") << QStringLiteral("S-DSP");
    TSongInfo song;
    song.Loops = true;
    if (r.U8(0x23) == 26) {
        song.Title = LegacyMetaText(bytes.mid(0x2E, 32));
        info.Game = LegacyMetaText(bytes.mid(0x4E, 32));
        // ID666 comes as text or as binary; the text form has only digits (or padding) in its times.
        bool text = true;
        for (qsizetype at = 0xA9; at < 0xB1; ++at) {
            const uint8_t c = r.U8(at);
            text &= (c >= '0' && c <= '9') || c == 0 || c == ' ';
        }
        int seconds = 0, fade = 0;
        if (text) {
            seconds = bytes.mid(0xA9, 3).replace('\0', "").trimmed().toInt();
            fade = bytes.mid(0xAC, 5).replace('\0', "").trimmed().toInt();
            info.Author = LegacyMetaText(bytes.mid(0xB1, 32));
            info.Year = FindYear(LegacyMetaText(bytes.mid(0x9E, 11)));
        } else {
            seconds = static_cast<int>(r.Le16(0xA9) | uint32_t(r.U8(0xAB)) << 16);
            fade = static_cast<int>(std::min<uint32_t>(r.Le32(0xAC), 600000));
            info.Author = LegacyMetaText(bytes.mid(0xB0, 32));
        }
        if (seconds > 0)
            song.LengthMs = std::min(seconds, 3599) * 1000;
        if (fade > 0)
            song.FadeMs = fade;
    }
    SetSingleSong(info, song);
}

void ProbeGym(const QByteArray& bytes, TMusicProbe& probe)
{
    const TByteReader r(bytes);
    constexpr qsizetype DataStart = 0x1AC;
    if (r.Size() <= DataStart) {
        probe.Error = QStringLiteral("the GYM holds no music data");
        return;
    }
    if (r.Le32(0x1A8) != 0) {
        probe.Error = QStringLiteral("the GYM is packed, which the engine cannot play");
        return;
    }
    TMusicInfo& info = probe.Info;
    TSongInfo song;
    song.Title = LegacyMetaText(bytes.mid(0x04, 32));
    info.Game = LegacyMetaText(bytes.mid(0x24, 32));
    const QString copyright = LegacyMetaText(bytes.mid(0x44, 32));
    info.Year = FindYear(copyright);
    info.System = QStringLiteral("Sega Genesis/MegaDrive");
    info.Chips << QStringLiteral("YM2612") << QStringLiteral("SN76489");
    // Frames are 1/60 s; commands 1 and 2 carry two bytes, 3 carries one.
    uint64_t frames = 0;
    for (qsizetype at = DataStart; at < r.Size();) {
        const uint8_t cmd = r.U8(at);
        if (cmd == 0)
            ++frames, ++at;
        else if (cmd == 1 || cmd == 2)
            at += 3;
        else if (cmd == 3)
            at += 2;
        else
            break;
    }
    const uint64_t loopStart = r.Le32(0x1A4);
    if (loopStart != 0 && loopStart < frames) {
        song.Loops = true;
        song.IntroMs = SamplesToMs(loopStart, 60);
        song.LoopMs = SamplesToMs(frames - loopStart, 60);
    } else if (frames != 0) {
        song.LengthMs = SamplesToMs(frames, 60);
    }
    SetSingleSong(info, song);
}
