// SetNames: set names and ZIP entry names the engine, the file system and the catalogue all take.
#include "SetNames.h"

#include <algorithm>

namespace {
constexpr int MaxSetBase = 10;
constexpr int MaxEntryName = 64;
} // namespace

QString SetNameBase(const QString& title)
{
    // Decomposed, an accented letter is its base letter and a mark that is then dropped.
    const QString plain = title.normalized(QString::NormalizationForm_KD).toLower();
    QStringList words(QString{});
    for (const QChar c : plain) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            words.last() += c;
        else if (c.isMark() || c == QLatin1Char('\''))
            continue;
        else if (!words.last().isEmpty())
            words << QString();
    }
    words.removeAll(QString());
    if (words.isEmpty())
        return QStringLiteral("game");
    const QString whole = words.join(QString());
    if (whole.size() <= MaxSetBase)
        return whole;
    QString name = words.first().left(6);
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        const bool number = word.front().isDigit();
        name += number ? word : word.left(1);
    }
    return name.left(MaxSetBase);
}

QString UniqueSetName(const QString& base, const std::function<bool(const QString&)>& taken)
{
    if (!taken(base))
        return base;
    for (int n = 2;; ++n) {
        const QString name = base + QLatin1Char('_') + QString::number(n);
        if (!taken(name))
            return name;
    }
}

TEntryNames::TSplit TEntryNames::SafeName(const QString& fileName)
{
    static const QString allowed = QStringLiteral(" .-_()[]!&'+");
    QString safe;
    for (const QChar c : fileName) {
        const bool ascii = c.unicode() < 0x80;
        safe += (ascii && c.isLetterOrNumber()) || allowed.contains(c) ? c : QLatin1Char('_');
    }
    safe = safe.trimmed();
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QStringLiteral("music"));
    const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot > 0 ? safe.mid(dot).left(9) : QString(); // the dot and 8 characters
    QString stem = (dot > 0 ? safe.left(dot) : safe).trimmed().left(MaxEntryName - suffix.size());
    if (stem.isEmpty())
        stem = QStringLiteral("music");
    return {stem, suffix};
}

QString TEntryNames::Take(const QString& fileName)
{
    const auto [stem, suffix] = SafeName(fileName);
    QString name = stem + suffix;
    if (FTaken.contains(name.toCaseFolded())) {
        // Numbers go on from the last one this name was given, so that thousands of files whose
        // names differ only in the characters replaced cost no more than as many look-ups.
        const QString key = name.toCaseFolded();
        int& n = FNextNumber[key];
        n = std::max(n, 2);
        for (;; ++n) {
            const QString tail = QLatin1Char('_') + QString::number(n);
            name = stem.left(MaxEntryName - suffix.size() - tail.size()) + tail + suffix;
            if (!FTaken.contains(name.toCaseFolded()))
                break;
        }
        ++n;
    }
    FTaken.insert(name.toCaseFolded());
    return name;
}
