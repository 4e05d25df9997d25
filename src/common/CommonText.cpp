// Small text helpers shared across subsystems.
#include "CommonText.h"

QString OnOffText(bool value) { return value ? QStringLiteral("ON") : QStringLiteral("OFF"); }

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

QString GetAttrValue(const QString& name, const QString& text)
{
    const QString key = name + QLatin1Char('=');
    if (!text.contains(QLatin1Char(' ') + key) && !text.contains(QLatin1Char('<') + key))
        return QString();
    const qsizetype at = text.indexOf(key);
    const qsizetype start = at + key.size() + 1; // skip the opening quote
    if (start > text.size())
        return QString();
    const qsizetype close = text.indexOf(QLatin1Char('"'), start);
    if (close < 0)
        return QString();
    return text.mid(start, close - start);
}
