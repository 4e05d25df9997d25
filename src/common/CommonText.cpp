// Small text helpers shared across subsystems.
#include "CommonText.h"

#include <algorithm>

QString OnOffText(bool value)
{
    return value ? QStringLiteral("ON") : QStringLiteral("OFF");
}

int SplitCommaList(const QString& text, QStringList& list)
{
    list.clear();
    if (text.isEmpty())
        return 0;
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    qsizetype pos = 0;
    const qsizetype n = text.size();
    for (;;) {
        if (pos < n && text.at(pos) == quote) {
            QString field;
            ++pos;
            while (pos < n) {
                if (text.at(pos) == quote) {
                    if (pos + 1 < n && text.at(pos + 1) == quote) {
                        field.append(quote);
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field.append(text.at(pos++));
            }
            list.append(field);
            ++pos; // the one character after the closing quote (normally the comma)
            if (pos >= n)
                break;
            continue;
        }
        const qsizetype next = text.indexOf(comma, pos);
        if (next < 0) {
            list.append(text.mid(pos));
            break;
        }
        list.append(text.mid(pos, next - pos));
        pos = next + 1;
    }
    return static_cast<int>(list.size());
}

namespace {
// Position of the first "name=" in text at or after from, or -1; allocation-free, as the track
// list reader calls this for every song line.
qsizetype FindAssignment(QStringView text, QStringView name, qsizetype from)
{
    for (qsizetype at = text.indexOf(name, from); at >= 0; at = text.indexOf(name, at + 1))
        if (at + name.size() < text.size() && text.at(at + name.size()) == QLatin1Char('='))
            return at;
    return -1;
}
} // namespace

QString GetAttrValue(const QString& name, const QString& text)
{
    const QStringView view(text);
    if (name.isEmpty())
        return QString();
    const qsizetype first = FindAssignment(view, name, 0);
    if (first < 0)
        return QString();
    // The attribute must stand after a blank or "<" somewhere in the text ...
    bool introduced = false;
    for (qsizetype at = first; at >= 0 && !introduced; at = FindAssignment(view, name, at + 1))
        introduced = at > 0 && (view.at(at - 1) == QLatin1Char(' ') || view.at(at - 1) == QLatin1Char('<'));
    if (!introduced)
        return QString();
    // ... but its value is read at the first "name=", past the opening quote.
    const qsizetype start = first + name.size() + 2;
    if (start > view.size())
        return QString();
    const qsizetype close = view.indexOf(QLatin1Char('"'), start);
    if (close < 0)
        return QString();
    return text.mid(start, close - start);
}

std::optional<TDecimal> ScanDecimal(QStringView text)
{
    TDecimal number;
    qsizetype i = 0;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))) {
        number.Negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (number.Magnitude < DecimalSaturation)
            number.Magnitude = std::min(number.Magnitude * 10 + (c - u'0'), DecimalSaturation);
    }
    return number;
}

std::optional<int> ParseDecimalInt(QStringView text)
{
    const std::optional<TDecimal> number = ScanDecimal(text);
    if (!number)
        return std::nullopt;
    const std::uint64_t limit = number->Negative ? std::uint64_t(INT32_MAX) + 1 : std::uint64_t(INT32_MAX);
    if (number->Magnitude > limit)
        return std::nullopt;
    const std::int64_t value =
        number->Negative ? -std::int64_t(number->Magnitude) : std::int64_t(number->Magnitude);
    return static_cast<int>(value);
}
