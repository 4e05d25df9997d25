// Play times in their text form (m:ss.hh) and the number texts they are made of.
#pragma once

#include <QString>
#include <QStringView>

// Reads a number text as a 32-bit integer: leading blanks, an optional sign, then decimal digits
// or "$", "x", "X", "0x", "0X" and one to eight hexadecimal digits. Anything else, an empty text
// or a decimal value beyond 32 bits gives false and leaves value alone.
bool ReadNumberText(QStringView text, int& value);

// Milliseconds of a play time text: 0 for an empty text, -1 for an invalid one. Results of an
// hour or more become 59:59.
int ParsePlayTime(QStringView text);

// The text form of a play time ("1:05", "1:05.5", "1:05.25"); empty for 0 or less.
QString FormatPlayTime(int ms);
