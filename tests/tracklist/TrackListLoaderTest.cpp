// Tests of reading a game's track list file from the list folder: found, missing and unreadable.
#include "TrackListLoader.h"
#include "TrackListMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class TrackListLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // What the previous game left: every read must clear it.
        FList.append(TTrackList{});
    }
    QString Folder() const { return FDir.path() + QLatin1Char('/'); }
    QString Path(const char* shortName) const { return Folder() + QLatin1String(shortName) + ".lst"; }
    TTrackListResult Load(const char* shortName)
    {
        return LoadTrackListFile(Folder(), QLatin1String(shortName),
                                 {FList, FDefaultSong, FSongMax, FFixedVolume}, TCodePage::Western);
    }
    void ExpectCleared() const
    {
        EXPECT_TRUE(FList.isEmpty());
        EXPECT_EQ(FSongMax, -1);
        EXPECT_EQ(FFixedVolume, -1);
        EXPECT_EQ(FDefaultSong, 3); // the default song is only ever set by a directive
    }

    QTemporaryDir FDir;
    TTrackListEntries FList;
    int FDefaultSong = 3;
    int FSongMax = 55;
    int FFixedVolume = 66;
};

TEST_F(TrackListLoaderTest, ReadsTheFileOfTheGame)
{
    QFile file(Path("sf2"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("$songmax=9\r\n$main\r\n#1 Caf\xE9\r\n$end\r\n");
    file.close();
    const TTrackListResult result = Load("sf2");
    EXPECT_TRUE(result.Loaded);
    EXPECT_TRUE(result.Messages.isEmpty());
    ASSERT_EQ(FList.size(), 1);
    EXPECT_EQ(FList[0].Text, QStringLiteral("Café")); // the code page given is used
    EXPECT_EQ(FSongMax, 9);
}

TEST_F(TrackListLoaderTest, MissingFileIsSilent)
{
    const TTrackListResult result = Load("nosuch");
    EXPECT_FALSE(result.Loaded);
    EXPECT_TRUE(result.Messages.isEmpty());
    ExpectCleared();
}

TEST_F(TrackListLoaderTest, FileThatCannotBeReadSaysWhy)
{
    // A FIFO would block a plain read for ever; a folder or a huge file is no track list.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    QFile huge(Path("huge"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(TrackListFileLimit + 1)); // sparse: costs no disk
    huge.close();

    const struct
    {
        const char* Name;
        const char* Reason;
    } cases[] = {{"fifo", "not a regular file"}, {"folder", "folder"}, {"huge", "larger than"}};
    for (const auto& c : cases) {
        FList = {TTrackList{}};
        FSongMax = 55;
        FFixedVolume = 66;
        const TTrackListResult result = Load(c.Name);
        EXPECT_FALSE(result.Loaded) << c.Name;
        ASSERT_EQ(result.Messages.size(), 1) << c.Name;
        EXPECT_TRUE(result.Messages[0].contains(QDir::toNativeSeparators(Path(c.Name)))) << c.Name;
        EXPECT_TRUE(result.Messages[0].contains(QLatin1String(c.Reason))) << result.Messages[0].toStdString();
        ExpectCleared();
    }
}

} // namespace
