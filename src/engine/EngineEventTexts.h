// The texts the engine event handling shows, blanks and line breaks included.
#pragma once

#include <QString>

inline const QString CoreErrorCaption = QStringLiteral("M1 core returned an error");

inline QString RomLoadingFailureMessage(const QString& lastRomFile, const QString& errorText)
{
    return QStringLiteral("ROM loading failure: ") + lastRomFile + QStringLiteral("    \r\n\r\n") + errorText;
}

inline const QString WaveClippedText = QStringLiteral("Wave Clipped");
