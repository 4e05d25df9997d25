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

QStringList DecodeTextLines(const QByteArray& bytes, TCodePage codePage)
{
    QStringList lines;
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        qsizetype end = lf < 0 ? bytes.size() : lf;
        if (lf >= 0 && end > start && bytes.at(end - 1) == '\r')
            --end;
        const char* data = bytes.constData() + start;
        const qsizetype size = end - start;
        if (IsValidUtf8(data, size))
            lines.append(QString::fromUtf8(data, size));
        else
            lines.append(DecodeLegacyText(QByteArray(data, size), codePage));
        start = next;
    }
    return lines;
}
