// The settings file "ostrel.ini": reading it line by line by key, writing it whole.
#pragma once

#include "Settings.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

inline const QString SettingsFileName = QStringLiteral("ostrel.ini");

// A line whose value should be a whole number but is not. The line is skipped, its setting keeps
// its value and reading goes on, so that the save at exit cannot wipe out the settings after it.
struct TSettingsWarning
{
    int Line = 0; // 1-based
    QString Key;
};

struct TSettingsReadOptions
{
    TCodePage CodePage = TCodePage::Western;
    // WAV_PATH is taken only when it names an existing folder.
    std::function<bool(const QString&)> FolderExists;
};

// Applies the lines of a settings file to settings, first matching rule per line.
QList<TSettingsWarning> ReadSettingsText(const QByteArray& bytes, TSettings& settings,
                                         const TSettingsReadOptions& options);

// Reads appDir + "ostrel.ini" when it exists; no file leaves every setting as it was.
QList<TSettingsWarning> LoadSettings(const QString& appDir, TSettings& settings);

// The whole file as SaveSettings writes it: UTF-8, CR LF, no byte-order mark.
QByteArray SettingsText(const TSettings& settings);

// Writes the file through a temporary file that replaces the old one only when complete.
// On failure returns false and sets error to the system's reason; the old file is untouched.
bool SaveSettings(const QString& appDir, const TSettings& settings, QString* error);

// The start-up pre-read: the first line starting with "ALLOW_MULTI_INSTANCE" decides.
bool PreReadAllowMultiInstance(const QByteArray& bytes);
bool PreReadAllowMultiInstance(const QString& appDir);

// Message texts shown to the user.
QString SettingsWarningText(const QString& path, const QList<TSettingsWarning>& warnings);
QString SettingsSaveErrorText(const QString& path, const QString& reason);
