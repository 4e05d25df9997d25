// The demo content of the run folder as the Japanese mode reads it: every demo set named in the
// Japanese names file has its own track list under lists/jp, readable on any machine, with the
// same songs as its English list and titles in Japanese.
#include "GameNamesFile.h"
#include "TTrackListFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString RunDir()
{
    return qEnvironmentVariable("OSTREL_RUN_DIR", QStringLiteral(OSTREL_RUN_DIR_DEFAULT));
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TReadList
{
    TTrackListResult Result;
    TTrackListEntries Entries;
};

// Read as a machine outside Japan does, whose legacy code page is 1252.
TReadList ReadList(const QString& path)
{
    TReadList list;
    int defaultSong = 0, songMax = -1, fixedVolume = -1;
    list.Result = TTrackListFile(TCodePage::Western)
                      .LoadTrackList(Read(path), {list.Entries, defaultSong, songMax, fixedVolume});
    return list;
}

bool HasJapanese(const QString& text)
{
    for (const QChar c : text)
        if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
            (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF))
            return true;
    return false;
}

TEST(DemoLists, EveryDemoSetHasAJapaneseListWithJapaneseTitles)
{
    const QString run = RunDir();
    const TGameNames names =
        ParseGameNames(Read(run + QStringLiteral("/lists/jp/om1.txt")), TCodePage::Western);
    ASSERT_FALSE(names.Names.isEmpty()) << qPrintable(run);
    EXPECT_FALSE(names.OldStyle);
    QStringList sets;
    for (const TGameName& name : names.Names) {
        sets << name.RomName;
        EXPECT_TRUE(HasJapanese(name.Title)) << qPrintable(name.RomName);
    }
    // Every set with an English list is a demo set and has a Japanese name.
    for (const QString& file : QDir(run + QStringLiteral("/lists/en")).entryList({QStringLiteral("*.lst")}))
        EXPECT_TRUE(sets.contains(file.chopped(4))) << qPrintable(file);

    for (const QString& set : sets) {
        SCOPED_TRACE(set.toStdString());
        const TReadList jp = ReadList(run + QStringLiteral("/lists/jp/") + set + QStringLiteral(".lst"));
        const TReadList en = ReadList(run + QStringLiteral("/lists/en/") + set + QStringLiteral(".lst"));
        ASSERT_TRUE(jp.Result.Loaded);
        EXPECT_TRUE(jp.Result.Messages.isEmpty());
        ASSERT_TRUE(en.Result.Loaded);
        QList<int> jpSongs, enSongs;
        for (const TTrackList& entry : jp.Entries) {
            EXPECT_TRUE(HasJapanese(entry.Text)) << qPrintable(entry.Text);
            if (entry.Song_No >= 0)
                jpSongs << entry.Song_No;
        }
        for (const TTrackList& entry : en.Entries)
            if (entry.Song_No >= 0)
                enSongs << entry.Song_No;
        EXPECT_EQ(jpSongs, enSongs);
    }
}

} // namespace
