// ImportText: bounded readers and the clean-up of metadata texts.
#include "ImportText.h"

#include <QRegularExpression>

// Takes texts out of raw bytes and brings them into a form fit for titles. Zstring extracts a
// bounded field, LegacyMetaText cuts at the first NUL, decodes and hands over to CleanMetaText,
// which settles blanks, control characters and length. FindYear and IsPlaceholderText then examine
// decoded text without changing it.
QByteArray TByteReader::Zstring(qsizetype at, qsizetype maxBytes) const
{
    if (at < 0 || at >= FData.size() || maxBytes <= 0)
        return {};
    // Subtracting avoids the overflow that at + maxBytes could cause; at is already known to be
    // below the size.
    const qsizetype limit = std::min(maxBytes, FData.size() - at);
    qsizetype n = 0;
    while (n < limit && FData[at + n] != '\0')
        ++n;
    return FData.mid(at, n);
}

QString CleanMetaText(const QString& text, int maxChars)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), maxChars + 1));
    // A blank is held back until the next kept character, which trims both ends as well: "  A \t B
    // " becomes "A B".
    bool blank = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (blank && !out.isEmpty())
                out += QLatin1Char(' ');
            blank = false;
            out += c;
            out += text[++i];
            continue;
        }
        // Valid pairs were handled above, so a surrogate that gets here stands alone.
        if (c.isSurrogate() || u == 0xFEFF || u == 0xFFFE || u == 0xFFFF)
            continue;
        // Every kind of blank (tabs, line breaks, the ideographic space, U+2028) is one space.
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        // Must follow the isSpace test: tabs and line breaks lie in this range too and would
        // vanish, joining the words around them.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            continue;
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    if (out.size() > maxChars) {
        // maxChars must be at least 1, since the character before the cut is read.
        qsizetype cut = maxChars;
        if (out[cut - 1].isHighSurrogate())
            --cut;
        out.truncate(cut);
        // The cut may fall right behind a space between words.
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
    }
    return out;
}

QString LegacyMetaText(const QByteArray& bytes)
{
    // Fixed header fields are padded with NULs or blanks; anything past the first NUL is noise.
    const qsizetype nul = bytes.indexOf('\0');
    return CleanMetaText(DecodeGuessedText(nul < 0 ? bytes : bytes.left(nul)));
}

QString FindYear(const QString& text)
{
    // The lookarounds refuse digits on either side: "(C)1989" gives 1989, "19895" nothing.
    static const QRegularExpression year(QStringLiteral("(?<![0-9])(19[7-9][0-9]|20[0-9][0-9])(?![0-9])"));
    const QRegularExpressionMatch m = year.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool IsPlaceholderText(const QString& text)
{
    static const QStringList placeholders = {
        QStringLiteral("game name"),   QStringLiteral("game"),          QStringLiteral("track name"),
        QStringLiteral("song name"),   QStringLiteral("title"),         QStringLiteral("system name"),
        QStringLiteral("author name"), QStringLiteral("composer name"), QStringLiteral("composer"),
        QStringLiteral("artist"),      QStringLiteral("unknown"),       QStringLiteral("untitled"),
        QStringLiteral("none"),        QStringLiteral("n/a"),           QStringLiteral("<?>"),
        QStringLiteral("?"),           QStringLiteral("???"),           QStringLiteral("-")};
    // The whole text must match: "Game Name" is a placeholder, "Game Over" is not. Empty text
    // counts as one.
    const QString plain = text.trimmed().toLower();
    return plain.isEmpty() || placeholders.contains(plain);
}
