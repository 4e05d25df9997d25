// M3uPlaylist: the reader of plain and extended game-music playlists.
#include "M3uPlaylist.h"

#include "ImportText.h"

#include <climits>

namespace {

// Parses game-music playlists line by line. ParseM3u decodes the bytes and sends lines starting
// with "#" to ParseComment for the title and artist, the rest to ParseEntry, which reads either a
// bare file name or "file::type,track,title,length,loop,fade". A time that is absent or malformed
// becomes -1, while a bad track number drops the whole entry.
constexpr int MaxEntries = 4096;

// Splits the fields after the title at commas; a backslash keeps the next character as it is.
QStringList SplitFields(QStringView text)
{
    // Starts with one empty field, so last() is valid from the first character on.
    QStringList fields(QString{});
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            fields.last() += text[++i];
        else if (text[i] == QLatin1Char(','))
            fields << QString();
        else
            fields.last() += text[i];
    }
    return fields;
}

// Returns a track index from 0, or -1 if the number is unusable. "$0A" is hexadecimal and gives 10
// as it stands; "5" gives 4, or 5 for KSS. A decimal "0" outside KSS also ends as -1.
int ParseTrack(QString text, const QString& type)
{
    text = text.trimmed();
    bool ok = false;
    if (text.startsWith(QLatin1Char('$'))) {
        const int value = text.mid(1).toInt(&ok, 16);
        return ok && value >= 0 && value < 65536 ? value : -1;
    }
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value >= 65536)
        return -1;
    // Decimal numbers count from 1, except for KSS, whose players number its tracks from 0.
    return type.compare(QLatin1String("KSS"), Qt::CaseInsensitive) == 0 ? value : value - 1;
}

// Understands "# @TITLE text" and "# Title: text"; other comments are ignored. The first non-empty
// value stays, and TITLE and GAME fill the same field.
void ParseComment(QStringView line, TM3uPlaylist& playlist)
{
    QStringView body = line.mid(1).trimmed();
    QString key, value;
    if (body.startsWith(QLatin1Char('@'))) {
        const qsizetype blank = body.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return;
        key = body.mid(1, blank - 1).toString().toUpper();
        value = body.mid(blank + 1).toString();
    } else {
        const qsizetype colon = body.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return;
        key = body.left(colon).trimmed().toString().toUpper();
        value = body.mid(colon + 1).toString();
    }
    if ((key == QLatin1String("TITLE") || key == QLatin1String("GAME")) && playlist.Game.isEmpty())
        playlist.Game = CleanMetaText(value);
    else if (key == QLatin1String("ARTIST") && playlist.Artist.isEmpty())
        playlist.Artist = CleanMetaText(value);
}

// Returns false if the line gives no usable entry. Fields may be missing from the right:
// "a.nsf::NSF,3" is accepted without title and times.
bool ParseEntry(QStringView line, TM3uEntry& entry)
{
    const qsizetype marker = line.indexOf(QLatin1String("::"));
    if (marker < 0) {
        // A plain line names a file and nothing else.
        entry.File = line.trimmed().toString();
        return !entry.File.isEmpty();
    }
    entry.File = line.left(marker).trimmed().toString();
    QStringView rest = line.mid(marker + 2);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    entry.Type = rest.left(comma < 0 ? rest.size() : comma).trimmed().toString();
    if (comma < 0)
        return !entry.File.isEmpty();
    rest = rest.mid(comma + 1);

    const qsizetype trackEnd = rest.indexOf(QLatin1Char(','));
    entry.Track = ParseTrack(rest.left(trackEnd < 0 ? rest.size() : trackEnd).toString(), entry.Type);
    if (entry.Track < 0)
        return false;
    if (trackEnd < 0)
        return true;
    rest = rest.mid(trackEnd + 1);

    // The title may hold commas: it ends at the first comma followed by a time, a "-" or another
    // comma, which is where the time fields begin.
    QString title;
    qsizetype i = 0;
    for (; i < rest.size(); ++i) {
        const QChar c = rest[i];
        // A backslash keeps a comma in the title even before a digit: "Area 1\, 2" stays whole.
        if (c == QLatin1Char('\\') && i + 1 < rest.size()) {
            title += rest[++i];
            continue;
        }
        if (c == QLatin1Char(',')) {
            qsizetype next = i + 1;
            while (next < rest.size() && rest[next] == QLatin1Char(' '))
                ++next;
            // In "Hello, World,1:30,,5" the first comma is followed by a letter and stays in the
            // title; the second precedes a digit and ends it. That leaves the fields "1:30", ""
            // and "5".
            if (next >= rest.size() || rest[next].isDigit() || rest[next] == QLatin1Char('-') ||
                rest[next] == QLatin1Char(','))
                break;
        }
        title += c;
    }
    entry.Title = CleanMetaText(title);
    const QStringList fields = i < rest.size() ? SplitFields(rest.mid(i + 1)) : QStringList();
    // value() gives an empty text for a missing field, which ParseM3uTime turns into -1.
    entry.LengthMs = ParseM3uTime(fields.value(0).trimmed());
    const QString loop = fields.value(1).trimmed();
    if (loop == QLatin1String("-")) {
        entry.Loops = true;
        // A lone "-" loops the whole track, so a length of 1:30 is also the loop time.
        entry.LoopMs = entry.LengthMs;
    } else if (loop.endsWith(QLatin1Char('-'))) {
        // "intro-": the loop is what follows the intro.
        const int intro = ParseM3uTime(QStringView(loop).chopped(1));
        entry.Loops = intro >= 0;
        // With length 1:30 and loop "0:10-" the loop is 90000 - 10000 = 80000 ms.
        if (intro >= 0 && entry.LengthMs > intro)
            entry.LoopMs = entry.LengthMs - intro;
    } else if (!loop.isEmpty()) {
        entry.LoopMs = ParseM3uTime(loop);
        entry.Loops = entry.LoopMs >= 0;
    }
    entry.FadeMs = ParseM3uTime(fields.value(2).trimmed());
    return true;
}

} // namespace

// Reads up to three fields split by colons, then an optional fraction: "1:02:03.5" is 3723 s and
// gives 3723500 ms. Minutes may exceed 59, so "90:00" is valid.
int ParseM3uTime(QStringView text)
{
    if (text.isEmpty() || text.size() > 32)
        return -1;
    qint64 seconds = 0;
    int fields = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qint64 value = 0;
        qsizetype digits = 0;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value.
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80) {
            value = value * 10 + (text[i].unicode() - '0');
            ++i, ++digits;
            // Bounds each field, so that three of them in milliseconds stay near 3.7e12, well
            // within qint64.
            if (value > 1000000)
                return -1;
        }
        if (digits == 0 || ++fields > 3)
            return -1;
        seconds = seconds * 60 + value;
        if (i < text.size() && text[i] == QLatin1Char(':')) {
            ++i;
            continue;
        }
        break;
    }
    qint64 ms = seconds * 1000;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        int scale = 100;
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i) {
            ms += (text[i].unicode() - '0') * scale;
            // After three digits the scale is 0, so further ones are read but add nothing:
            // "1.2345" gives 1234 ms.
            scale /= 10;
        }
    }
    // Leftover characters make the whole time invalid, as does a value too large for the int
    // returned.
    if (i != text.size() || ms > INT_MAX)
        return -1;
    return static_cast<int>(ms);
}

TM3uPlaylist ParseM3u(const QByteArray& bytes)
{
    TM3uPlaylist playlist;
    const QStringList lines = DecodeGuessedTextLines(bytes.left(MaxPlaylistBytes));
    for (const QString& raw : lines) {
        // Counts accepted entries; comments and rejected lines do not use up the limit.
        if (playlist.Entries.size() >= MaxEntries)
            break;
        const QStringView line = QStringView(raw).left(4096).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            ParseComment(line, playlist);
            continue;
        }
        TM3uEntry entry;
        // A rejected line is left out and reading goes on with the next.
        if (ParseEntry(line, entry))
            playlist.Entries.push_back(std::move(entry));
    }
    return playlist;
}
