// The texts the Options dialog shows, blanks and line breaks included.
#pragma once

#include <QString>

namespace OptionsTexts {

inline const QString RestartCaption = QStringLiteral("Option changed");
// Each line of the notice ends in CR LF; the last one loses it.
inline const QString RestartIntro =
    QStringLiteral("New setting below takes effect after restarting Ostrel.    ");
inline const QString SampleRateLine = QStringLiteral("- Sample rate");
inline const QString LanguageLine = QStringLiteral("- Language");
inline const QString MultiInstanceLine = QStringLiteral("- Multiple instances");

// The value labels of the refresh rate and the text scroll speed, by track bar position.
inline const QString RefreshRateTexts[] = {QStringLiteral("20 fps"), QStringLiteral("30 fps"),
                                           QStringLiteral("60 fps")};
inline const QString ScrollSpeedTexts[] = {QStringLiteral("0.6x"), QStringLiteral("0.8x"),
                                           QStringLiteral("1.0x"), QStringLiteral("1.2x"),
                                           QStringLiteral("1.4x")};

inline const QString SyntaxCaption = QStringLiteral("Syntax Error");
inline const QString SyntaxText = QStringLiteral("Invalid wave file name syntax.  ");

inline const QString WavFolderCaption = QStringLiteral("Please select WAV file output directory.");
inline const QString RomFolderCaption = QStringLiteral("Please choose ROM directory to add.");

// The settings file separates ROM folders with ";" and ends a value at the line end, so such a
// folder would come back as other folders, or as other settings, at the next start.
inline const QString FolderNotStorableCaption = QStringLiteral("Options");
inline QString FolderNotStorableText(const QString& folder)
{
    return QStringLiteral("This folder cannot be kept in the settings file, because its name contains "
                          "\";\" or a line break:\n\n") +
           folder;
}

} // namespace OptionsTexts
