// The texts and captions of the theme error boxes.
#pragma once

#include <QString>

namespace ThemeMessages {

inline const QString LoadErrorCaption = QStringLiteral("Theme Load Error");
inline const QString InvalidFileCaption = QStringLiteral("Invalid theme file");

// Line feed, carriage return, line feed, carriage return: the break the boxes have always had.
inline const QString Break = QStringLiteral("\n\r\n\r");

inline QString Canceled(const QString& name)
{
    return QStringLiteral("Canceled loading the theme \"") + name + QStringLiteral("\".  ");
}

inline QString InvalidColor(int line, const QString& name)
{
    return QStringLiteral("The color.ini file contains an invalid color value in line ") +
           QString::number(line) + QStringLiteral(".  ") + Break + Canceled(name);
}

inline QString InvalidBitmap(const QString& file, const QString& name)
{
    return QStringLiteral("The bitmap file \"") + file + QStringLiteral("\" is invalid.  ") + Break +
           Canceled(name);
}

inline QString MissingBitmap(const QString& file, const QString& name)
{
    return QStringLiteral("The bitmap file \"") + file + QStringLiteral("\" is not found.  ") + Break +
           Canceled(name);
}

} // namespace ThemeMessages
