// Small text helpers shared by the settings, track list, mixer and ROM Browser code.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

// "ON" for true, "OFF" for false.
QString OnOffText(bool value);

// Clears list, appends the fields of a comma list (fields may be double-quoted, "" inside a
// quoted field is one quote) and returns how many there are. An empty text gives no field.
int SplitCommaList(const QString& text, QStringList& list);

// The value of name="value" in text, or empty. The attribute must follow a blank or "<";
// case-sensitive; without a closing quote the value is empty.
QString GetAttrValue(const QString& name, const QString& text);

// A decimal number as written: an optional sign, then one or more ASCII digits and nothing else.
// The magnitude saturates at DecimalSaturation, so any length of digits can be checked.
struct TDecimal
{
    bool Negative = false;
    std::uint64_t Magnitude = 0;
};
inline constexpr std::uint64_t DecimalSaturation = std::uint64_t(1) << 62;
std::optional<TDecimal> ScanDecimal(QStringView text);

// The decimal number of text within 32 bits; nothing for any other text or a value out of range.
std::optional<int> ParseDecimalInt(QStringView text);
