// TTrackListFile: the track list file format: head directives, blocks, song lines and options.
#include "TTrackListFile.h"

#include "CommonText.h"
#include "PlayTime.h"
#include "TextEncoding.h"
#include "TrackListMessages.h"

#include <QStringView>

#include <vector>

namespace {

// Upper bound shared by $songmax= and both forms of song line: 9999999 passes, 10000000 stops the
// reading.
constexpr int LargestSongNumber = 9999999;

// Stops the reading: the message has been noted and the file counts as unread.
struct TStop
{
};

QString DecodeTrackList(const QByteArray& bytes, TCodePage codePage, bool& utf8)
{
    // A byte order mark settles the matter alone, even when later bytes are not valid UTF-8;
    // without one the whole content has to pass as UTF-8, or the code page is used.
    utf8 = (bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF")) || IsValidUtf8(bytes);
    return utf8 ? QString::fromUtf8(bytes) : DecodeLegacyText(bytes, codePage);
}

// Every marker the reader looks for starts with "$"; most lines hold none, and one character
// search settles them.
bool HasMarker(QStringView line, QLatin1StringView marker)
{
    return line.contains(QLatin1Char('$')) && line.contains(marker);
}

QString ReplaceEscapes(QString text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    return text;
}

// Walks the lines once, so each file needs a new reader. Read hands lines outside a block to
// ApplyHead and the song lines between "$main" and "$end" to ReadSongLine; both write straight
// into the target. An error leaves through Fail from any depth and is caught in Read. The target,
// the lines and the text they view must outlive the reader.
class TReader
{
public:
    TReader(TTrackListTarget& target, const std::vector<QStringView>& lines, QStringList& messages)
        : FTarget(target), FLines(lines), FMessages(messages)
    {
    }

    bool Read();

private:
    bool AtEnd() const { return FNext >= FLines.size(); }
    QStringView ReadLine();
    void Fail(const QString& message);
    int ReadDirectiveValue(QStringView line);
    void ApplyHead(QStringView line);
    void ReadSongLine(QStringView line, TTrackList& entry);

    TTrackListTarget& FTarget;
    const std::vector<QStringView>& FLines;
    QStringList& FMessages;
    size_t FNext = 0; // index of the next line to read
    int FLineNo = 0;  // 1-based number of the line being handled
    // Holds until a $version= line changes it. The value is checked only when a song line has both
    // "<" and ">", so an unknown version does no harm to a list of plain titles.
    int FVersion = 2;
    bool FSongSeen = false;
};

QStringView TReader::ReadLine()
{
    // Past the end the line number stays put and an empty line comes back, which covers a "$main"
    // on the last line.
    if (AtEnd())
        return QStringView(u"");
    ++FLineNo;
    return FLines[FNext++];
}

void TReader::Fail(const QString& message)
{
    // TStop carries no text, so the message has to be noted before the throw. Callers rely on Fail
    // not returning and go on as if their value were good.
    FMessages.append(message);
    throw TStop();
}

int TReader::ReadDirectiveValue(QStringView line)
{
    int value = 0;
    if (!ReadNumberText(line.mid(line.indexOf(QLatin1Char('=')) + 1), value))
        Fail(InvalidNumberMessage(FLineNo));
    return value;
}

void TReader::ApplyHead(QStringView line)
{
    if (line.startsWith(QLatin1String("//")))
        return;
    // Only the first directive in this order counts when a line holds several.
    if (HasMarker(line, QLatin1StringView("$default="))) {
        FTarget.DefaultSong = ReadDirectiveValue(line);
    } else if (HasMarker(line, QLatin1StringView("$songmax="))) {
        const int value = ReadDirectiveValue(line);
        if (value > LargestSongNumber)
            Fail(SongNumberTooLargeMessage(FLineNo));
        FTarget.SongMax = value;
    } else if (HasMarker(line, QLatin1StringView("$fixed_volume="))) {
        FTarget.ListFixedVolume = ReadDirectiveValue(line);
    } else if (HasMarker(line, QLatin1StringView("$version="))) {
        FVersion = ReadDirectiveValue(line);
    }
}

void TReader::ReadSongLine(QStringView line, TTrackList& entry)
{
    // The first blank ends the number, so a song line without one is refused, even if it is only a
    // number.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        Fail(InvalidNumberMessage(FLineNo));

    int number = 0;
    // "#012 Intro" has its blank at 4, so three characters are taken: Song_St keeps "012" as typed
    // and Song_No is 12. "$1F Intro" is read with its "$" as 31 and shown as "031".
    if (line.at(0) == QLatin1Char('#')) {
        const QStringView numberText = line.mid(1, blank - 1);
        if (!ReadNumberText(numberText, number))
            Fail(InvalidNumberMessage(FLineNo));
        if (number > LargestSongNumber)
            Fail(SongNumberTooLargeMessage(FLineNo));
        entry.Song_St = numberText.trimmed().toString();
    } else {
        // "$" is itself the number reader's mark for hexadecimal.
        if (!ReadNumberText(line.left(blank), number))
            Fail(InvalidNumberMessage(FLineNo));
        if (number > LargestSongNumber)
            Fail(SongNumberTooLargeMessage(FLineNo));
        // "%.3d": at least three digits.
        entry.Song_St = number >= 0 ? QString::number(number).rightJustified(3, QLatin1Char('0'))
                                    : QString::asprintf("%.3d", number);
    }
    entry.Song_No = number;

    const QStringView rest = line.mid(blank + 1);
    const qsizetype open = rest.indexOf(QLatin1Char('<'));
    const qsizetype close = rest.indexOf(QLatin1Char('>'));
    // Without both brackets the rest is the title, blanks kept, and no version rule applies.
    if (open < 0 || close < 0) {
        entry.Text = rest.toString();
        return;
    }
    // With brackets the title ends at the first "<"; text after the ">" is dropped.
    entry.Text = rest.left(open).trimmed().toString();

    if (FVersion == 1) {
        // A ">" before the "<" leaves nothing between them: no time.
        const QStringView timeText =
            close > open ? rest.mid(open + 1, close - open - 1).trimmed() : QStringView();
        const int time = ParsePlayTime(timeText);
        // Tested before the lower limit, because -1 is also below 300 and would get the wrong
        // message.
        if (time == -1)
            Fail(PlayTimeInvalidMessage(FLineNo));
        // 300 ms passes and 299 does not. A time of 0 is refused here, while ParseSongOptions
        // takes it as no time given.
        if (time < 300)
            Fail(PlayTimeTooShortMessage(FLineNo));
        entry.PlayTime = time;
        entry.FadeOut = foNo;
    } else if (FVersion == 2) {
        // The brackets stay in the text, unlike in version 1: for "Intro <fadeout=yes>" open is 6
        // and close 18, giving 13 characters.
        const QString options =
            close > open ? rest.mid(open, close - open + 1).trimmed().toString() : QString();
        const QString reason = TTrackListFile::ParseSongOptions(options, entry);
        if (!reason.isEmpty())
            Fail(SongOptionsMessage(reason, FLineNo));
    } else {
        Fail(UnknownVersionMessage(FVersion));
    }
}

bool TReader::Read()
{
    try {
        // After a block's "$end" the outer loop goes on, so further directives and further "$main"
        // blocks are read, and their entries join the same list.
        while (!AtEnd()) {
            QStringView line = ReadLine();
            ApplyHead(line);
            if (!HasMarker(line, QLatin1StringView("$main")))
                continue;
            line = ReadLine();
            // The end test comes before a line is handled, so the file's last line never makes an
            // entry: a well-formed file ends with its "$end".
            while (!HasMarker(line, QLatin1StringView("$end")) && !AtEnd()) {
                if (!line.startsWith(QLatin1String("//"))) {
                    TTrackList entry;
                    if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('$'))) {
                        // Text lines do not set this, so a list made only of them ends as empty.
                        FSongSeen = true;
                        ReadSongLine(line, entry);
                    } else {
                        entry.Text = line.toString();
                    }
                    // Has to follow ReadSongLine: an escaped "&lt;" in a title must not be taken
                    // for the start of the options. "#1 A &lt;B <fadeout=yes>" gives the title "A
                    // <B".
                    entry.Text = ReplaceEscapes(entry.Text);
                    FTarget.TrackList.append(std::move(entry));
                }
                line = ReadLine();
                // Noted without Fail, so the entries stay and the file can still count as loaded.
                if (AtEnd() && !HasMarker(line, QLatin1StringView("$end")))
                    FMessages.append(MissingEndMessage);
            }
        }
    } catch (const TStop&) {
        return false;
    }
    if (!FSongSeen) {
        FMessages.append(EmptyListMessage);
        return false;
    }
    return true;
}

} // namespace

TTrackListFile::TTrackListFile(TCodePage codePage) : FCodePage(codePage) {}

void TTrackListFile::Reset(TTrackListTarget target)
{
    // -1 stands for a value no directive has set. DefaultSong keeps what the caller had until a
    // $default= line changes it.
    target.TrackList.clear();
    target.SongMax = -1;
    target.ListFixedVolume = -1;
}

TTrackListResult TTrackListFile::LoadTrackList(const QByteArray& bytes, TTrackListTarget target) const
{
    Reset(target);
    bool utf8 = false;
    QString text = DecodeTrackList(bytes, FCodePage, utf8);
    // Must come before the split, since the lines are views into text; a mark left in place would
    // also hide a "//" that starts the first line.
    if (utf8 && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const std::vector<QStringView> lines = SplitTextLineViews(text);
    target.TrackList.reserve(static_cast<qsizetype>(lines.size()));
    TTrackListResult result;
    TReader reader(target, lines, result.Messages);
    result.Loaded = reader.Read();
    return result;
}

// Entry may be partly filled when a reason comes back; ReadSongLine then fails, so that entry
// never reaches the list.
QString TTrackListFile::ParseSongOptions(const QString& options, TTrackList& entry)
{
    // GetAttrValue finds nothing where the text lacks name + "="; most lines give one or two.
    const auto valueOf = [&options](QLatin1StringView key, const QString& name) {
        return options.contains(key) ? GetAttrValue(name, options) : QString();
    };
    const int time = ParsePlayTime(valueOf(QLatin1StringView("time="), QStringLiteral("time")));
    if (time == -1)
        return InvalidTimeReason;
    // A time of 0 leaves FadeOut at foNoCare, so the player's settings decide.
    if (time > 0) {
        entry.PlayTime = time;
        entry.FadeOut = foNo;
    }

    // Read after the time, so that it overrides the foNo a time sets.
    const QString fadeOut = valueOf(QLatin1StringView("fadeout="), QStringLiteral("fadeout"));
    if (fadeOut.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        entry.FadeOut = foYes;
    else if (fadeOut.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        entry.FadeOut = foNo;

    const QString lengthText = valueOf(QLatin1StringView("fadeoutlength="), QStringLiteral("fadeoutlength"));
    if (!lengthText.isEmpty()) {
        int seconds = 0;
        if (!ReadNumberText(lengthText, seconds))
            return FadeLengthInvalidReason;
        // Checked in seconds, then stored in milliseconds: 5 becomes 5000, while 1 and 61 are
        // refused.
        if (seconds < 2 || seconds > 60)
            return FadeLengthRangeReason;
        entry.FOLength = seconds * 1000;
    }
    return QString();
}
