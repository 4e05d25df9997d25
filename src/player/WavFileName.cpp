// WavFileName: placeholder replacement and the path rules of WAV file names.
#include "WavFileName.h"

#include <QDir>
#include <QFile>

namespace {

const QString WavExtension = QStringLiteral(".wav");

// A file name on Linux holds at most this many bytes.
constexpr qsizetype FileNameBytes = 255;

QString ThreeDigits(int value)
{
    return QString::asprintf("%.3d", value);
}

// The number of playable entries from the first row up to and including row index.
int ListOrder(const TTrackListEntries& list, int index)
{
    int order = 0;
    const qsizetype last = std::min<qsizetype>(index, list.size() - 1);
    for (qsizetype i = 0; i <= last; ++i)
        if (list[i].Song_No != -1)
            ++order;
    return order;
}

// The first count characters of text, never splitting a character in two.
QString LeftCharacters(const QString& text, int count)
{
    qsizetype units = 0;
    for (int i = 0; i < count && units < text.size(); ++i)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

// Drops whole characters from the end until the name, its number and its extension fit one file
// name on disk.
QString FitFileName(QString name, const QString& number)
{
    const qsizetype room = FileNameBytes - WavExtension.size() - QFile::encodeName(number).size();
    while (QFile::encodeName(name).size() > room) {
        qsizetype cut = name.size() - 1;
        if (cut > 0 && name[cut].isLowSurrogate() && name[cut - 1].isHighSurrogate())
            --cut;
        name.truncate(cut);
    }
    return name;
}

} // namespace

QString ReplaceForbiddenNameCharacters(QString name)
{
    static const QString forbidden = QStringLiteral("\\/:<>*\"|?");
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return name;
}

QString SchemeWavName(const QString& scheme, const TWavNameFields& fields)
{
    QString name = scheme;
    name.replace(QStringLiteral("%ZIP"), fields.RomName, Qt::CaseSensitive);
    name.replace(QStringLiteral("%GDSC"), fields.Title, Qt::CaseSensitive);
    name.replace(QStringLiteral("%TNUM"), ThreeDigits(fields.CurSong), Qt::CaseSensitive);
    name.replace(QStringLiteral("%SDSC"), fields.SongTitle, Qt::CaseSensitive);
    const QString order = fields.CurListIndex == -1 || !fields.TrackList
                              ? QStringLiteral("---")
                              : ThreeDigits(ListOrder(*fields.TrackList, fields.CurListIndex));
    name.replace(QStringLiteral("%ORDR"), order, Qt::CaseSensitive);
    return LeftCharacters(ReplaceForbiddenNameCharacters(name), WavNameCharacters);
}

QString FixedWavName(const QString& romName, int song)
{
    // The set name comes from the engine's catalogue, which users may edit: it never leaves the folder.
    return ReplaceForbiddenNameCharacters(romName) + QLatin1Char('-') + ThreeDigits(song);
}

QString WavFilePath(const QString& appDir, const QString& wavFolder, const QString& name, int number)
{
    const QString folder = QDir::cleanPath(QDir(appDir).absoluteFilePath(wavFolder));
    const QString suffix = number > 1 ? QStringLiteral(" (%1)").arg(number) : QString();
    return folder + QLatin1Char('/') + FitFileName(name, suffix) + suffix + WavExtension;
}

namespace {
QString FileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

QString WavNumberedNote(int number, const QString& newPath, const QString& takenPath)
{
    // The number first: the label that shows the note is narrow, and its tooltip has the rest.
    return QStringLiteral("Recording as (%1): \"%2\" exists, kept; new file \"%3\"")
        .arg(number)
        .arg(FileNameOf(takenPath), FileNameOf(newPath));
}

QString WavNoFreeNameNote(const QString& takenPath)
{
    return QStringLiteral("Not recording: \"%1\" and its numbered names are all in use")
        .arg(FileNameOf(takenPath));
}
