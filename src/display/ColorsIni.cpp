// colors.ini: the reader of a theme's colours and digit widths.
#include "ColorsIni.h"

#include "CommonText.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

enum class TKeyKind
{
    Color,
    Width
};

struct TKey
{
    const char* Name;
    TKeyKind Kind;
    std::uint32_t TThemeValues::*Color;
    int TThemeValues::*Width;
};

// The order matters: the first key found anywhere in a line decides what the line sets.
const std::array<TKey, 11> Keys{{
    {"MW_FRAMECOLOR", TKeyKind::Color, &TThemeValues::MW_FRAMECOLOR, nullptr},
    {"TB_DESCCOLOR", TKeyKind::Color, &TThemeValues::TB_DESCCOLOR, nullptr},
    {"TB_SONGCOLOR", TKeyKind::Color, &TThemeValues::TB_SONGCOLOR, nullptr},
    {"IB_LABELCOLOR", TKeyKind::Color, &TThemeValues::IB_LABELCOLOR, nullptr},
    {"IB_DESCCOLOR", TKeyKind::Color, &TThemeValues::IB_DESCCOLOR, nullptr},
    {"LW_FONTCOLOR", TKeyKind::Color, &TThemeValues::LW_FONTCOLOR, nullptr},
    {"LW_BGCOLOR", TKeyKind::Color, &TThemeValues::LW_BGCOLOR, nullptr},
    {"LW_PLAYINGCOLOR", TKeyKind::Color, &TThemeValues::LW_PLAYINGCOLOR, nullptr},
    {"LW_SELCOLOR", TKeyKind::Color, &TThemeValues::LW_SELCOLOR, nullptr},
    {"DIGIT_WIDTH", TKeyKind::Width, nullptr, &TThemeValues::DIGIT_WIDTH},
    {"COLON_WIDTH", TKeyKind::Width, nullptr, &TThemeValues::COLON_WIDTH},
}};

// Blanks and control characters, the characters a trim removes.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

QString ColorsIniValue(const QString& line)
{
    const qsizetype pos = line.indexOf(QLatin1String(":="));
    QString value = pos >= 0 ? line.mid(pos + 2) : line.mid(1);
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && IsTrimmed(value[from]))
        ++from;
    while (to > from && IsTrimmed(value[to - 1]))
        --to;
    return value.mid(from, to - from);
}

bool ParseThemeColor(const QString& value, std::uint32_t& color)
{
    // The reader puts a "$" in front itself, so a value that brings its own is "$$..." and fails.
    if (value.isEmpty())
        return false;
    std::uint64_t v = 0;
    for (QChar c : value) {
        const int digit = c.isDigit() && c.unicode() < 0x80            ? c.unicode() - '0'
                          : (c.unicode() >= 'a' && c.unicode() <= 'f') ? c.unicode() - 'a' + 10
                          : (c.unicode() >= 'A' && c.unicode() <= 'F') ? c.unicode() - 'A' + 10
                                                                       : -1;
        if (digit < 0)
            return false;
        v = v * 16 + std::uint64_t(digit);
        if (v > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    color = std::uint32_t(v);
    return true;
}

TColorsIniResult ReadColorsIni(const QByteArray& bytes, TThemeValues& values, TCodePage codePage)
{
    const QStringList lines = DecodeTextLines(bytes, codePage);
    int number = 0;
    for (const QString& line : lines) {
        ++number; // comments and empty lines count too
        if (line.startsWith(QLatin1String("//")))
            continue;
        for (const TKey& key : Keys) {
            if (!line.contains(QLatin1String(key.Name)))
                continue;
            const QString value = ColorsIniValue(line);
            if (key.Kind == TKeyKind::Color) {
                if (!ParseThemeColor(value, values.*key.Color))
                    return {false, number};
            } else {
                const std::optional<int> width = ParseDecimalInt(value);
                if (!width)
                    return {false, number};
                values.*key.Width = *width;
            }
            break;
        }
    }
    return {};
}
