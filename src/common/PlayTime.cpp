// Play times in their text form and the number texts they are made of.
#include "PlayTime.h"

#include "CommonText.h"

#include <cstdint>
#include <optional>

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool IsDecimalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

bool ReadNumberText(QStringView text, int& value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype signAt = i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return false;

    bool hex = false;
    if (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X')) {
        hex = true;
        ++i;
    } else if (text.at(i) == QLatin1Char('0') && i + 1 < n &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }

    if (hex) {
        const qsizetype digits = n - i;
        if (digits < 1 || digits > 8)
            return false;
        std::uint32_t v = 0;
        for (; i < n; ++i) {
            const int d = HexDigit(text.at(i));
            if (d < 0)
                return false;
            v = (v << 4) | static_cast<std::uint32_t>(d);
        }
        // Eight hexadecimal digits are a 32-bit pattern: $FFFFFFFF is -1.
        std::uint32_t result = negative ? 0u - v : v;
        value = static_cast<int>(result);
        return true;
    }

    // Decimal: the sign and digits as one number, read by the shared reader.
    const std::optional<int> decimal = ParseDecimalInt(text.mid(signAt));
    if (!decimal)
        return false;
    value = *decimal;
    return true;
}

int ParsePlayTime(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return 0;

    int minutes = 0;
    QStringView rest = t;
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (!ReadNumberText(t.left(colon), minutes))
            return -1;
        rest = t.mid(colon + 1);
    }

    int seconds = 0;
    int hundredths = 0;
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    const QStringView secondText = dot >= 0 ? rest.left(dot) : rest;
    if (!ReadNumberText(secondText, seconds))
        return -1;
    if (dot >= 0) {
        // A fraction is plain digits; only the first two count (tenths, hundredths).
        const QStringView fraction = rest.mid(dot + 1);
        if (fraction.isEmpty())
            return -1;
        for (QChar c : fraction)
            if (!IsDecimalDigit(c))
                return -1;
        hundredths = (fraction.at(0).unicode() - u'0') * 10;
        if (fraction.size() > 1)
            hundredths += fraction.at(1).unicode() - u'0';
    }

    // Minutes and seconds may each be any 32-bit number, so the sum is made in 64 bits.
    const std::int64_t ms = static_cast<std::int64_t>(minutes) * 60000 +
                            static_cast<std::int64_t>(seconds) * 1000 +
                            static_cast<std::int64_t>(hundredths) * 10;
    if (ms >= 3600000)
        return 3599000;
    if (ms <= -3600000)
        return -3599000; // negative times mean nothing to the callers; keep them inside 32 bits
    return static_cast<int>(ms);
}

QString FormatPlayTime(int ms)
{
    if (ms <= 0)
        return QString();
    const int m = ms / 60000;
    const int s = (ms % 60000) / 1000;
    const int h = (ms % 1000) / 10;
    if (h == 0)
        return QString::asprintf("%.1d:%.2d", m, s);
    if (h % 10 == 0)
        return QString::asprintf("%.1d:%.2d.%1d", m, s, h / 10);
    return QString::asprintf("%.1d:%.2d.%.2d", m, s, h);
}
