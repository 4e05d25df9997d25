// Small text helpers of the catalogue: blank trimming and the A-Z case-insensitive comparison.
#pragma once

#include <QString>
#include <QStringView>

// Removes spaces and control characters (everything up to U+0020) at both ends.
QString TrimBlanks(QStringView text);

// Compares code unit by code unit with the letters a-z folded onto A-Z; every other character
// compares by its code. Negative, zero or positive.
int CompareAsciiNoCase(QStringView a, QStringView b);
bool EqualsAsciiNoCase(QStringView a, QStringView b);
