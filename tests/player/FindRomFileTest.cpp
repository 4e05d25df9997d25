// Tests of finding the files the engine asks for in the ROM folders.
#include "FindRomFile.h"
#include "TEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class FindRomFileTest : public ::testing::Test
{
protected:
    FindRomFileTest()
    {
        QDir(App.path()).mkpath(QStringLiteral("roms"));
        QDir(App.path()).mkpath(QStringLiteral("dir.zip"));
        AppDir = App.path() + QLatin1Char('/');
    }
    static void Touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The engine's buffer holding name.
    std::vector<char> Buffer(const char* name)
    {
        std::vector<char> buffer(EnginePathBufferSize, 'x');
        std::strcpy(buffer.data(), name);
        return buffer;
    }

    QTemporaryDir App;
    QTemporaryDir Other;
    QString AppDir;
};

TEST_F(FindRomFileTest, FirstFolderWithTheFileWinsRelativeToTheProgramFolder)
{
    Touch(App.filePath(QStringLiteral("roms/sf2.zip")));
    Touch(Other.filePath(QStringLiteral("sf2.zip")));
    auto buffer = Buffer("sf2.zip");
    EXPECT_EQ(FindRomFile(buffer.data(), {QStringLiteral("roms"), Other.path()}, AppDir), 1);
    EXPECT_EQ(QString::fromUtf8(buffer.data()),
              QDir::cleanPath(App.filePath(QStringLiteral("roms/sf2.zip"))));
}

TEST_F(FindRomFileTest, LaterFolderIsSearchedWhenTheFirstLacksTheFile)
{
    Touch(Other.filePath(QStringLiteral("sf2.zip")));
    auto buffer = Buffer("sf2.zip");
    EXPECT_EQ(FindRomFile(buffer.data(), {QStringLiteral("roms"), Other.path()}, AppDir), 1);
    EXPECT_EQ(QString::fromUtf8(buffer.data()), QDir::cleanPath(Other.filePath(QStringLiteral("sf2.zip"))));
}

TEST_F(FindRomFileTest, MissingFileLeavesTheBufferAlone)
{
    auto buffer = Buffer("nosuch.zip");
    const auto before = buffer;
    EXPECT_EQ(FindRomFile(buffer.data(), {QStringLiteral("roms"), Other.path()}, AppDir), 0);
    EXPECT_EQ(buffer, before);
}

TEST_F(FindRomFileTest, AFolderIsNotAFile)
{
    auto buffer = Buffer("dir.zip");
    EXPECT_EQ(FindRomFile(buffer.data(), {QStringLiteral(".")}, AppDir), 0);
}

TEST_F(FindRomFileTest, BrokenBuffersAreRefused)
{
    EXPECT_EQ(FindRomFile(nullptr, {QStringLiteral("roms")}, AppDir), 0);
    std::vector<char> unterminated(EnginePathBufferSize, 'a');
    EXPECT_EQ(FindRomFile(unterminated.data(), {QStringLiteral("roms")}, AppDir), 0);
}

} // namespace
