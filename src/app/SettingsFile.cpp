// The settings file: lines read through the first passing rule of the key table, the file written from it.
#include "SettingsFile.h"

#include "SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QStringList SettingsLines(const QByteArray& bytes, TCodePage codePage)
{
    QStringList lines = SplitTextLines(DecodeText(bytes, codePage));
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    return lines;
}

} // namespace

QList<TSettingsWarning> ReadSettingsText(const QByteArray& bytes, TSettings& settings,
                                         const TSettingsReadOptions& options)
{
    QList<TSettingsWarning> warnings;
    const QStringList lines = SettingsLines(bytes, options.CodePage);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A key without ":=" is never written by us; such a line is skipped like any other text.
        const qsizetype assign = line.indexOf(QLatin1String(":="));
        if (assign < 0)
            continue;
        const TKeyLine keyLine{line, line.mid(assign + 2), options};
        for (const TSettingsKey* rule : SettingsReadingRules()) {
            if (!rule->Match.Passes(line))
                continue;
            if (!rule->Value.Read(keyLine, settings))
                warnings.append({i + 1, QString::fromLatin1(rule->Key)});
            break;
        }
    }
    return warnings;
}

QList<TSettingsWarning> LoadSettings(const QString& appDir, TSettings& settings)
{
    QFile file(appDir + SettingsFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    TSettingsReadOptions options;
    options.CodePage = SystemCodePage();
    options.FolderExists = [&appDir](const QString& path) {
        return !path.isEmpty() && QFileInfo(QDir(appDir).filePath(path)).isDir();
    };
    return ReadSettingsText(file.readAll(), settings, options);
}

QByteArray SettingsText(const TSettings& settings)
{
    QString out;
    auto line = [&out](const QString& text) {
        out.append(text);
        out.append(QLatin1String("\r\n"));
    };
    line(QStringLiteral("# OstrelM1 settings"));
    for (const TSettingsKey& key : SettingsKeys()) {
        if (key.Section) {
            line(QString());
            if (*key.Section)
                line(QLatin1String(key.Section));
        }
        if (const auto value = key.Value.Write(settings))
            line(QLatin1String(key.Key) + QLatin1String(":=") + *value);
    }
    return out.toUtf8();
}

bool SaveSettings(const QString& appDir, const TSettings& settings, QString* error)
{
    QSaveFile file(appDir + SettingsFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = SettingsText(settings);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool PreReadAllowMultiInstance(const QByteArray& bytes)
{
    for (const QString& line : SettingsLines(bytes, SystemCodePage()))
        if (line.left(20) == QLatin1String("ALLOW_MULTI_INSTANCE"))
            return line.contains(QLatin1String("ON"));
    return false;
}

bool PreReadAllowMultiInstance(const QString& appDir)
{
    QFile file(appDir + SettingsFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return PreReadAllowMultiInstance(file.readAll());
}

QString SettingsWarningText(const QString& path, const QList<TSettingsWarning>& warnings)
{
    QString text = QStringLiteral("Some lines of the settings file could not be read and were skipped:\n%1\n")
                       .arg(QDir::toNativeSeparators(path));
    for (const TSettingsWarning& w : warnings)
        text += QStringLiteral("\nLine %1: %2 is not a whole number").arg(w.Line).arg(w.Key);
    text += QStringLiteral("\n\nThese settings keep their previous values.");
    return text;
}

QString SettingsSaveErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("The settings could not be saved to\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}
