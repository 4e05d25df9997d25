// Text encoding: UTF-8 detection and the legacy code pages 1252 and 932 through iconv.
#include "TextEncoding.h"

#include <QLocale>
#include <QStringList>

#include <cerrno>
#include <iconv.h>

bool IsValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = p[i];
        int follow;
        if (b < 0x80)
            follow = 0;
        else if ((b & 0xE0) == 0xC0 && b > 0xC1)
            follow = 1;
        else if ((b & 0xF0) == 0xE0)
            follow = 2;
        else if ((b & 0xF8) == 0xF0)
            follow = 3;
        else
            return false;
        if (follow > size - i - 1)
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    return IsValidUtf8(bytes.constData(), bytes.size());
}

TCodePage SystemCodePage()
{
    return QLocale::system().territory() == QLocale::Japan ? TCodePage::Japanese : TCodePage::Western;
}

QString DecodeLegacyText(const QByteArray& bytes, TCodePage codePage)
{
    const char* name = codePage == TCodePage::Japanese ? "CP932" : "CP1252";
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);

    QByteArray out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A byte the code page leaves undefined: Windows maps 1252's holes to the C1 controls of
        // the same value; for 932 a lone byte becomes the replacement character.
        const auto b = static_cast<unsigned char>(*in);
        if (codePage == TCodePage::Western)
            out.append(QString(QChar(b)).toUtf8());
        else
            out.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

QString DecodeText(const QByteArray& bytes, TCodePage codePage)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeLegacyText(bytes, codePage);
}

std::vector<QStringView> SplitTextLineViews(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            lines.push_back(text.mid(start));
            break;
        }
        qsizetype end = lf;
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        lines.push_back(text.mid(start, end - start));
        start = lf + 1;
    }
    return lines;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    for (QStringView line : SplitTextLineViews(text))
        lines.append(line.toString());
    return lines;
}

namespace {

// Splits bytes into lines (a leading byte-order mark dropped, LF ends a line, a CR before it
// belongs to the line end) and decodes each line with decode(data, size).
template <typename Decode> QStringList DecodeEachLine(const QByteArray& bytes, Decode decode)
{
    QStringList lines;
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        qsizetype end = lf < 0 ? bytes.size() : lf;
        if (lf >= 0 && end > start && bytes.at(end - 1) == '\r')
            --end;
        lines.append(decode(bytes.constData() + start, end - start));
        start = next;
    }
    return lines;
}

// Whether iconv reads every byte as a character of the code page, stopping at the first that it
// cannot (the structure check leaves the unassigned cells of a row to this).
bool ConvertsStrictly(const char* data, qsizetype size, const char* codePage)
{
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char buffer[4096];
    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    bool ok = true;
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    return ok;
}

bool IsShiftJisLead(unsigned char b)
{
    // 81-9F and E0-EF: JIS X 0208 rows; ED-EE and FA-FC: the NEC and IBM extensions. F0-F9 are
    // user-defined characters, which no file meant for others holds.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF) || (b >= 0xFA && b <= 0xFC);
}

} // namespace

TTextGuess GuessTextEncoding(const char* data, qsizetype size)
{
    if (IsValidUtf8(data, size))
        return TTextGuess::Utf8;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    bool evidence = false;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80)
            continue;
        // 1252 leaves these undefined; text that holds one was not written in 1252.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            evidence = true;
        if (i + 1 < size && p[i + 1] >= 0x80)
            evidence = true;
        if (b >= 0xA1 && b <= 0xDF)
            continue; // half-width katakana
        if (!IsShiftJisLead(b) || i + 1 >= size)
            return TTextGuess::Western;
        const unsigned char t = p[i + 1];
        if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
            return TTextGuess::Western;
        // Rows 81-83: full-width punctuation, digits, Latin letters, hiragana and katakana. In
        // 1252 they would be a low quote or a florin sign followed at once by a letter.
        if (b <= 0x83 && !(b == 0x83 && t >= 0x9F))
            evidence = true;
        ++i;
    }
    if (!evidence || !ConvertsStrictly(data, size, "CP932"))
        return TTextGuess::Western;
    return TTextGuess::ShiftJis;
}

QString DecodeGuessedText(const char* data, qsizetype size)
{
    const QByteArray bytes = QByteArray::fromRawData(data, size);
    switch (GuessTextEncoding(data, size)) {
    case TTextGuess::Utf8:
        return QString::fromUtf8(data, size);
    case TTextGuess::ShiftJis:
        return DecodeLegacyText(bytes, TCodePage::Japanese);
    case TTextGuess::Western:
        break;
    }
    return DecodeLegacyText(bytes, TCodePage::Western);
}

QString DecodeGuessedText(const QByteArray& bytes)
{
    return DecodeGuessedText(bytes.constData(), bytes.size());
}

QStringList DecodeGuessedTextLines(const QByteArray& bytes)
{
    return DecodeEachLine(bytes,
                          [](const char* data, qsizetype size) { return DecodeGuessedText(data, size); });
}

QStringList DecodeTextLines(const QByteArray& bytes, TCodePage codePage)
{
    return DecodeEachLine(bytes, [codePage](const char* data, qsizetype size) {
        if (IsValidUtf8(data, size))
            return QString::fromUtf8(data, size);
        return DecodeLegacyText(QByteArray(data, size), codePage);
    });
}
