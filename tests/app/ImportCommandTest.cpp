// Tests of "ostrel --import FOLDER": the paths it takes from the settings, its lines and its exit
// status.
#include "ImportFixtures.h"
#include "ImportSetup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct TCommandRun
{
    int Status = -1;
    QString Out;
    QString Err;
};

TCommandRun RunCommand(const QString& appDir, const QString& folder)
{
    TCommandRun run;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    run.Status = RunImportCommand(appDir, folder, false, out, err);
    for (auto [file, text] : {std::pair{out, &run.Out}, std::pair{err, &run.Err}}) {
        std::rewind(file);
        char buffer[4096];
        size_t n;
        QByteArray bytes;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, qsizetype(n));
        *text = QString::fromUtf8(bytes);
        std::fclose(file);
    }
    return run;
}

TEST(ImportCommand, PathsFollowTheSettings)
{
    TSettings settings;
    settings.RomPaths = {QStringLiteral("roms"), QStringLiteral("/music/sets")};
    const TImportPaths paths =
        ImportPathsFor(QStringLiteral("/opt/ostrel/"), settings, QStringLiteral("lists/jp/"));
    EXPECT_EQ(paths.EngineCatalogue, QStringLiteral("/opt/ostrel/m1games.txt"));
    EXPECT_EQ(paths.UserCatalogue, QStringLiteral("/opt/ostrel/m1games.user.txt"));
    EXPECT_EQ(paths.RomFolders,
              QStringList({QStringLiteral("/opt/ostrel/roms"), QStringLiteral("/music/sets")}));
    EXPECT_EQ(paths.ListFolder, QStringLiteral("/opt/ostrel/lists/jp/"));
}

TEST(ImportCommand, PrintsAGameLineAndASummaryAndFailsWhenNothingIsNew)
{
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/app/");
    ASSERT_TRUE(QDir().mkpath(app));
    const QString rips = dir.path() + QStringLiteral("/rips");
    ASSERT_TRUE(WriteBytes(rips + QStringLiteral("/pocket.gbs"), MakeGbs("Pocket Ostrel", "", "", 3, 1)));
    ASSERT_TRUE(WriteBytes(rips + QStringLiteral("/readme.txt"), "hello"));

    const TCommandRun first = RunCommand(app, rips);
    EXPECT_EQ(first.Status, 0);
    EXPECT_EQ(first.Out, QStringLiteral("pocketo: Pocket Ostrel (Nintendo Game Boy; GBS; 3 songs)\n"
                                        "skipped %1/readme.txt: not a music file the engine can play\n"
                                        "1 game imported (1 file); 1 skipped.\n")
                             .arg(rips));
    EXPECT_EQ(first.Err, QString());
    EXPECT_TRUE(QFile::exists(app + QStringLiteral("roms/pocketo.zip")));
    EXPECT_TRUE(QFile::exists(app + QStringLiteral("lists/en/pocketo.lst")));

    const TCommandRun again = RunCommand(app, rips);
    EXPECT_EQ(again.Status, 1);
    EXPECT_TRUE(
        again.Out.endsWith(QStringLiteral("0 games imported (0 files); 1 skipped; 1 already imported.\n")));

    const TCommandRun missing = RunCommand(app, dir.path() + QStringLiteral("/nowhere"));
    EXPECT_EQ(missing.Status, 1);
    EXPECT_TRUE(missing.Err.endsWith(QStringLiteral("nowhere is not a folder\n"))) << qPrintable(missing.Err);
}

} // namespace
