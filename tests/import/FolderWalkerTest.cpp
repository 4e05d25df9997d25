// The walk over a folder of rips: its bound on the number of files and names it cannot open.
#include "FolderWalker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

void Touch(const QByteArray& nativePath)
{
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << nativePath.constData();
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
}

} // namespace

// A folder with more files than the walk takes: the first ones are taken, from that folder too,
// and the rest are reported as left; what lies beyond is not entered.
TEST(FolderWalker, PastTheBoundTheFirstFilesAreTakenAndTheRestReported)
{
    QTemporaryDir dir;
    for (int i = 0; i < 25; ++i)
        Touch(QFile::encodeName(dir.filePath(QStringLiteral("a%1.vgm").arg(i, 2, 10, QLatin1Char('0')))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("later")));
    Touch(QFile::encodeName(dir.filePath(QStringLiteral("later/b.vgm"))));

    TWalkLimits limits;
    limits.MaxFiles = 20;
    const TFolderWalk walk = WalkFolder(dir.path(), limits);
    ASSERT_EQ(walk.Folders.size(), 1u);
    ASSERT_EQ(walk.Folders[0].Files.size(), 20);
    EXPECT_TRUE(walk.Folders[0].Files.last().endsWith(QStringLiteral("/a19.vgm")));
    ASSERT_EQ(walk.Skipped.size(), 1u);
    EXPECT_TRUE(walk.Skipped[0].Path.endsWith(QStringLiteral("/a20.vgm")));
    EXPECT_TRUE(walk.Skipped[0].Reason.startsWith(QStringLiteral("the walk stops after 20 files")));
}

// A name that is not UTF-8 cannot be opened through the program's paths: it is reported with the
// reason, never passed by in silence, and its neighbours are taken.
TEST(FolderWalker, ANameThatIsNotUtf8IsReported)
{
    QTemporaryDir dir;
    Touch(QFile::encodeName(dir.path()) + "/caf\xe9.vgm"); // Latin-1
    Touch(QFile::encodeName(dir.filePath(QStringLiteral("good.vgm"))));
    const TFolderWalk walk = WalkFolder(dir.path());
    ASSERT_EQ(walk.Folders.size(), 1u);
    EXPECT_EQ(walk.Folders[0].Files, QStringList{dir.filePath(QStringLiteral("good.vgm"))});
    ASSERT_EQ(walk.Skipped.size(), 1u);
    EXPECT_TRUE(walk.Skipped[0].Path.startsWith(dir.filePath(QStringLiteral("caf"))));
    EXPECT_TRUE(walk.Skipped[0].Reason.contains(QStringLiteral("not valid UTF-8")));
}
