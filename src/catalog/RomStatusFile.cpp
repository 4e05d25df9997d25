// The ROM status file "romstatus.ini".
#include "RomStatusFile.h"

#include "Catalog.h"
#include "CatalogText.h"
#include "TextEncoding.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr int MaxPlays = 65535;

// value read as a decimal whole number (an optional sign, then digits), giving the play count it
// holds: the number divided by 10, towards zero, at most 65535. False when it is no number.
bool ReadPlays(QStringView value, int& plays)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('+') || value[i] == QLatin1Char('-'))) {
        negative = value[i] == QLatin1Char('-');
        ++i;
    }
    if (i == value.size())
        return false;
    qint64 number = 0;
    for (; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        // Past this every number means the largest play count anyway; keep reading to check digits.
        if (number < qint64(MaxPlays + 1) * 10)
            number = number * 10 + (c - u'0');
    }
    // A negative count would be nonsense in the browser; such a line gives no plays.
    plays = negative ? 0 : static_cast<int>(std::min<qint64>(number / 10, MaxPlays));
    return true;
}
} // namespace

TRomStatusData ParseRomStatus(const QByteArray& bytes)
{
    TRomStatusData data;
    const QStringList lines = SplitTextLines(DecodeText(bytes));
    const QLatin1String assign(":=");
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (line.startsWith(QLatin1String("//")) || TrimBlanks(line).isEmpty())
            continue;
        const qsizetype at = line.indexOf(assign);
        TRomStatusEntry entry;
        // Blanks around the number (an editor's trailing space, a stray CR) do not make it unreadable.
        const QString value = at >= 0 ? TrimBlanks(QStringView(line).sliced(at + 2)) : QString();
        if (at < 0 || !ReadPlays(value, entry.NumPlay)) {
            data.SkippedLines.append(static_cast<int>(n + 1));
            continue;
        }
        entry.RomName = line.left(at);
        const int digit = value.back().unicode() - u'0';
        entry.Rom_State = digit > 2 ? 0 : digit;
        data.Entries.append(std::move(entry));
    }
    return data;
}

void ApplyRomStatus(TCatalog& catalog, const QList<TRomStatusEntry>& entries)
{
    const QHash<QString, int> index = RomIndexByName(catalog);
    for (const TRomStatusEntry& entry : entries) {
        const auto it = index.constFind(entry.RomName);
        if (it == index.constEnd())
            continue;
        TROMList& rom = catalog.RomList[static_cast<size_t>(it.value())];
        rom.NumPlay = entry.NumPlay;
        rom.Rom_State = entry.Rom_State;
    }
}

QByteArray RomStatusText(const TCatalog& catalog)
{
    QByteArray text;
    text.reserve(static_cast<qsizetype>(catalog.RomList.size()) * 24 + 64);
    text.append("// Rom Status for OstrelM1\r\n// 0=missing, 1=OK, 2=has a problem\r\n\r\n");
    for (const TROMList& rom : catalog.RomList) {
        text.append(rom.RomName.toUtf8());
        text.append(":=");
        text.append(QByteArray::number(qint64(rom.NumPlay) * 10 + rom.Rom_State));
        text.append("\r\n");
    }
    return text;
}

bool LoadRomStatus(TCatalog& catalog, const QString& appDir, const QString& listFolder,
                   TRomStatusData* skipped, QString* error)
{
    QFile file(appDir + RomStatusFileName);
    if (!file.exists())
        return false;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        catalog.RomStatusUnreadable = true;
        if (error)
            *error = file.errorString();
        UpdateListFlags(catalog, listFolder);
        return true;
    }
    TRomStatusData data = ParseRomStatus(bytes);
    ApplyRomStatus(catalog, data.Entries);
    UpdateListFlags(catalog, listFolder);
    if (skipped)
        *skipped = std::move(data);
    return true;
}

bool SaveRomStatus(const TCatalog& catalog, const QString& appDir, QString* error)
{
    if (catalog.RomStatusUnreadable) {
        if (error)
            *error = QStringLiteral("The file could not be read at start-up; it is kept as it is.");
        return false;
    }
    QSaveFile file(appDir + RomStatusFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = RomStatusText(catalog);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
