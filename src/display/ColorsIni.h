// colors.ini: the reader of a theme's colours and digit widths.
#pragma once

#include "TextEncoding.h"
#include "ThemeValues.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TColorsIniResult
{
    bool Ok = true;
    int ErrorLine = 0; // line of the first value that is not a number, counted from 1
};

// Reads the lines of a colors.ini file into values, which keep what no line sets. Stops at the
// first value that cannot be read as a number; the lines before it have been applied. A leading
// byte-order mark is dropped; a line that is not UTF-8 is read in codePage.
TColorsIniResult ReadColorsIni(const QByteArray& bytes, TThemeValues& values, TCodePage codePage);

// One line's value as the reader sees it: the text after the first ":=", else from the second
// character on, without blanks and control characters at either end.
QString ColorsIniValue(const QString& line);
// "$" + hexadecimal digits as a 32-bit value; false for anything else.
bool ParseThemeColor(const QString& value, std::uint32_t& color);
