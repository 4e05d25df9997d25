// The texts and captions of the theme error boxes.
#pragma once

#include <QString>

// One error box of a theme that failed to load, shown with the error icon.
struct TThemeMessage
{
    QString Text;
    QString Caption;

    bool operator==(const TThemeMessage&) const = default;
};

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

// colors.ini that exists but cannot be read (too large, no permission); readReason says why.
inline QString UnreadableColorsIni(const QString& readReason, const QString& name)
{
    return readReason + Break + Canceled(name);
}

} // namespace ThemeMessages
