// ImportSetup: the importer's paths and the command line import.
#include "ImportSetup.h"

#include "SettingsFile.h"

#include <QDir>

TImportPaths ImportPathsFor(const QString& appDir, const TSettings& settings, const QString& listDir)
{
    TImportPaths paths;
    const QDir app(appDir);
    paths.EngineCatalogue = app.filePath(QStringLiteral("m1games.txt"));
    paths.UserCatalogue = app.filePath(UserCatalogueFileName);
    for (const QString& folder : settings.RomPaths)
        if (!folder.trimmed().isEmpty())
            paths.RomFolders << QDir::cleanPath(app.absoluteFilePath(folder));
    paths.ListFolder = app.filePath(listDir);
    if (!paths.ListFolder.endsWith(QLatin1Char('/')))
        paths.ListFolder += QLatin1Char('/');
    return paths;
}

int RunImportCommand(const QString& appDir, const QString& folder, bool systemIsJapan, std::FILE* out,
                     std::FILE* err)
{
    TSettings settings;
    settings.SetLanguageFromSystem(systemIsJapan);
    const TSettingsLoad load = LoadSettings(appDir, settings, SystemCodePage());
    // The ROM folders and the language come from the settings; without them the defaults serve.
    if (!load.Error.isEmpty())
        std::fprintf(err, "%s\n", qPrintable(load.Error));
    const QString listDir =
        settings.Language == 1 ? QStringLiteral("lists/jp/") : QStringLiteral("lists/en/");
    TMusicImporter importer(ImportPathsFor(appDir, settings, listDir));
    const TImportReport report = importer.Import(folder);
    for (const QString& line : report.GameLines())
        std::fprintf(out, "%s\n", qPrintable(line));
    for (const QString& line : report.SkippedLines())
        std::fprintf(out, "skipped %s\n", qPrintable(line));
    for (const QString& line : report.Errors)
        std::fprintf(err, "%s\n", qPrintable(line));
    std::fprintf(out, "%s\n", qPrintable(report.Summary()));
    std::fflush(out);
    return report.Games.empty() ? 1 : 0;
}
