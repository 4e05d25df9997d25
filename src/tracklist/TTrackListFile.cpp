// TTrackListFile: the track list file format: head directives, blocks, song lines and options.
#include "TTrackListFile.h"

#include "CommonText.h"
#include "PlayTime.h"
#include "TrackListMessages.h"

#include <QFile>
#include <QStringList>

namespace {

constexpr int LargestSongNumber = 9999999;

// Stops the reading: the message is shown at once and the file counts as unread.
struct TStop
{
};

QString DecodeTrackList(const QByteArray& bytes, TCodePage codePage, bool& utf8)
{
    utf8 = (bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF")) || IsValidUtf8(bytes);
    return utf8 ? QString::fromUtf8(bytes) : DecodeLegacyText(bytes, codePage);
}

QString ReplaceEscapes(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    return text;
}

class TReader
{
public:
    TReader(TTrackListSink& sink, TTrackListTarget& target, const QStringList& lines)
        : FSink(sink), FTarget(target), FLines(lines)
    {
    }

    bool Read();

private:
    bool AtEnd() const { return FNext >= FLines.size(); }
    QString ReadLine();
    void Fail(const QString& message);
    int ReadDirectiveValue(const QString& line);
    void ApplyHead(const QString& line);
    void ReadSongLine(const QString& line, TTrackList& entry);

    TTrackListSink& FSink;
    TTrackListTarget& FTarget;
    const QStringList& FLines;
    qsizetype FNext = 0; // index of the next line to read
    int FLineNo = 0;     // 1-based number of the line being handled
    int FVersion = 2;
    bool FSongSeen = false;
};

QString TReader::ReadLine()
{
    if (AtEnd())
        return QString();
    ++FLineNo;
    return FLines.at(FNext++);
}

void TReader::Fail(const QString& message)
{
    FSink.ShowListError(message);
    throw TStop();
}

int TReader::ReadDirectiveValue(const QString& line)
{
    int value = 0;
    if (!ReadNumberText(line.mid(line.indexOf(QLatin1Char('=')) + 1), value))
        Fail(InvalidNumberMessage(FLineNo));
    return value;
}

void TReader::ApplyHead(const QString& line)
{
    if (line.startsWith(QLatin1String("//")))
        return;
    // Only the first directive in this order counts when a line holds several.
    if (line.contains(QLatin1String("$default="))) {
        FTarget.DefaultSong = ReadDirectiveValue(line);
    } else if (line.contains(QLatin1String("$songmax="))) {
        const int value = ReadDirectiveValue(line);
        if (value > LargestSongNumber)
            Fail(SongNumberTooLargeMessage(FLineNo));
        FTarget.SongMax = value;
    } else if (line.contains(QLatin1String("$fixed_volume="))) {
        FTarget.ListFixedVolume = ReadDirectiveValue(line);
    } else if (line.contains(QLatin1String("$version="))) {
        FVersion = ReadDirectiveValue(line);
    }
}

void TReader::ReadSongLine(const QString& line, TTrackList& entry)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        Fail(InvalidNumberMessage(FLineNo));

    int number = 0;
    if (line.at(0) == QLatin1Char('#')) {
        const QString numberText = line.mid(1, blank - 1);
        if (!ReadNumberText(numberText, number))
            Fail(InvalidNumberMessage(FLineNo));
        if (number > LargestSongNumber)
            Fail(SongNumberTooLargeMessage(FLineNo));
        entry.Song_St = numberText.trimmed();
    } else {
        // "$" is itself the number reader's mark for hexadecimal.
        if (!ReadNumberText(line.left(blank), number))
            Fail(InvalidNumberMessage(FLineNo));
        if (number > LargestSongNumber)
            Fail(SongNumberTooLargeMessage(FLineNo));
        entry.Song_St = QString::asprintf("%.3d", number);
    }
    entry.Song_No = number;

    const QString rest = line.mid(blank + 1);
    const qsizetype open = rest.indexOf(QLatin1Char('<'));
    const qsizetype close = rest.indexOf(QLatin1Char('>'));
    if (open < 0 || close < 0) {
        entry.Text = rest;
        return;
    }
    entry.Text = rest.left(open).trimmed();

    if (FVersion == 1) {
        // A ">" before the "<" leaves nothing between them: no time.
        const QString timeText = close > open ? rest.mid(open + 1, close - open - 1).trimmed() : QString();
        const int time = ParsePlayTime(timeText);
        if (time == -1)
            Fail(PlayTimeInvalidMessage(FLineNo));
        if (time < 300)
            Fail(PlayTimeTooShortMessage(FLineNo));
        entry.PlayTime = time;
        entry.FadeOut = foNo;
    } else if (FVersion == 2) {
        const QString options = close > open ? rest.mid(open, close - open + 1).trimmed() : QString();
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
        while (!AtEnd()) {
            QString line = ReadLine();
            ApplyHead(line);
            if (!line.contains(QLatin1String("$main")))
                continue;
            line = ReadLine();
            // The end test comes before a line is handled, so the file's last line never makes an
            // entry: a well-formed file ends with its "$end".
            while (!line.contains(QLatin1String("$end")) && !AtEnd()) {
                if (!line.startsWith(QLatin1String("//"))) {
                    TTrackList entry;
                    if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('$'))) {
                        FSongSeen = true;
                        ReadSongLine(line, entry);
                    } else {
                        entry.Text = line;
                    }
                    entry.Text = ReplaceEscapes(entry.Text);
                    FTarget.TrackList.append(entry);
                    FSink.AddRow(static_cast<int>(FTarget.TrackList.size() - 1));
                }
                line = ReadLine();
                if (AtEnd() && !line.contains(QLatin1String("$end")))
                    FSink.ShowListError(MissingEndMessage);
            }
        }
    } catch (const TStop&) {
        return false;
    }
    if (!FSongSeen) {
        FSink.ShowListError(EmptyListMessage);
        return false;
    }
    return true;
}

} // namespace

TTrackListFile::TTrackListFile(TTrackListSink& sink, TCodePage codePage) : FSink(sink), FCodePage(codePage) {}

void TTrackListFile::Reset(TTrackListTarget& target)
{
    target.TrackList.clear();
    target.SongMax = -1;
    target.ListFixedVolume = -1;
    FSink.ClearRows();
}

bool TTrackListFile::LoadTrackList(const QString& listFolder, const QString& shortName,
                                   TTrackListTarget target)
{
    QFile file(listFolder + shortName + QStringLiteral(".lst"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        Reset(target);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return LoadTrackList(bytes, target);
}

bool TTrackListFile::LoadTrackList(const QByteArray& bytes, TTrackListTarget target)
{
    Reset(target);
    bool utf8 = false;
    QString text = DecodeTrackList(bytes, FCodePage, utf8);
    if (utf8 && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = SplitTextLines(text);
    TReader reader(FSink, target, lines);
    return reader.Read();
}

QString TTrackListFile::ParseSongOptions(const QString& options, TTrackList& entry)
{
    const int time = ParsePlayTime(GetAttrValue(QStringLiteral("time"), options));
    if (time == -1)
        return InvalidTimeReason;
    if (time > 0) {
        entry.PlayTime = time;
        entry.FadeOut = foNo;
    }

    // Read after the time, so that it overrides the foNo a time sets.
    const QString fadeOut = GetAttrValue(QStringLiteral("fadeout"), options);
    if (fadeOut.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        entry.FadeOut = foYes;
    else if (fadeOut.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        entry.FadeOut = foNo;

    const QString lengthText = GetAttrValue(QStringLiteral("fadeoutlength"), options);
    if (!lengthText.isEmpty()) {
        int seconds = 0;
        if (!ReadNumberText(lengthText, seconds))
            return FadeLengthInvalidReason;
        if (seconds < 2 || seconds > 60)
            return FadeLengthRangeReason;
        entry.FOLength = seconds * 1000;
    }
    return QString();
}
