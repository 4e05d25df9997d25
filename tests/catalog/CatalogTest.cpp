// Tests of the catalogue build, the manufacturer clean-up, the track list flags and the game-name file.
#include "Catalog.h"
#include "GameNamesFile.h"
#include "TFakeEngine.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Builds one record per name in the order given, duplicates included, so a test can address a
// record by its place in the list. Title and Kana both start as the name plus " title", for
// example "aaa title", which lets later checks tell an untouched record from a rewritten one.
TCatalog CatalogOf(const QStringList& names)
{
    TCatalog catalog;
    for (const QString& name : names) {
        TROMList rom;
        rom.RomName = name;
        rom.Title = name + QStringLiteral(" title");
        rom.Kana = rom.Title;
        // Taken before the push, so it is the place the record is about to get: 0 for the first, 1
        // for the second.
        rom.Idx = static_cast<int>(catalog.RomList.size());
        catalog.RomList.push_back(rom);
    }
    // The count is a field of its own beside the vector and has to be kept equal to its size by
    // hand.
    catalog.NumGames = static_cast<int>(catalog.RomList.size());
    return catalog;
}
} // namespace

// Gives two games values that differ by their index, so a field copied from the wrong game or into
// the wrong member shows up as a mismatch.
TEST(BuildRomList, AsksTheEngineInOrderAndFillsEveryField)
{
    TFakeEngine engine;
    engine.SetNumGames(2);
    for (int i = 0; i < 2; ++i) {
        engine.Game(i).RomName = QStringLiteral("set%1").arg(i);
        engine.Game(i).Parent = QStringLiteral("parent%1").arg(i);
        engine.Game(i).Title = QStringLiteral("Title %1").arg(i);
        engine.Game(i).Year = QStringLiteral("199%1").arg(i);
        engine.Game(i).Maker = QStringLiteral("Data East Corporation");
        engine.Game(i).System = QStringLiteral("System %1").arg(i);
        engine.Game(i).Hardware = QStringLiteral("YM2151");
    }
    // Must be on before BuildRomList runs, because the exact call list compared at the end
    // includes the getters. An extra, repeated or reordered engine call then fails the test.
    engine.RecordGetters = true;

    TCatalog catalog;
    BuildRomList(engine, catalog);

    ASSERT_EQ(catalog.NumGames, 2);
    ASSERT_EQ(catalog.RomList.size(), 2u);
    // The second record is the telling one: its Idx of 1 cannot be mistaken for a zero left by
    // default.
    const TROMList& rom = catalog.RomList[1];
    EXPECT_EQ(rom.RomName, "set1");
    EXPECT_EQ(rom.Master, "parent1");
    EXPECT_EQ(rom.Title, "Title 1");
    // The engine is given no Kana, so the title stands in for it until a game-name file supplies
    // one.
    EXPECT_EQ(rom.Kana, "Title 1");
    EXPECT_EQ(rom.Year, "1991");
    // The engine said "Data East Corporation"; the build stores the name as CleanMaker leaves it.
    EXPECT_EQ(rom.Maker, "Data East");
    EXPECT_EQ(rom.System, "System 1");
    EXPECT_EQ(rom.Hard, "YM2151");
    EXPECT_EQ(rom.List, "");
    EXPECT_EQ(rom.Rom_State, 0);
    EXPECT_EQ(rom.Idx, 1);
    EXPECT_EQ(rom.NumPlay, 0);

    // The count first, then each game once, in order.
    EXPECT_EQ(engine.Calls(), (std::vector<TEngineCall>{{"NumGames"}, {"GameInfo", 0}, {"GameInfo", 1}}));
}

TEST(BuildRomList, NoGamesOrANegativeCountGiveAnEmptyCatalogue)
{
    for (int count : {0, -5}) {
        TFakeEngine engine;
        engine.SetNumGames(count);
        TCatalog catalog;
        // Leftover records prove that the build empties the catalogue; starting from an empty one,
        // a build that did nothing would pass the check on RomList.
        catalog.RomList.resize(3);
        BuildRomList(engine, catalog);
        EXPECT_EQ(catalog.NumGames, 0);
        EXPECT_TRUE(catalog.RomList.empty());
    }
}

// Feeds each row's set name and maker through CleanMaker. The set name matters only in the
// "tigerh" rows, where it decides the result even for an empty maker; "tigerhb" shows that the
// whole name has to match.
TEST(CleanMaker, RulesInOrder)
{
    struct Case
    {
        const char* RomName;
        const char* Maker;
        const char* Clean;
    };
    // Several rows guard against a rule biting twice or too widely: "Technos Japan" must not gain
    // a second "Japan", "Technosoft" must survive the "Technos" rule, and "Whiteboard Inc." must
    // not be treated as "Whiteboard". "Sega/Coreland" needs two changes, spaced slashes and
    // swapped names, to end as "Coreland / Sega".
    const Case cases[] = {
        {"x", "Sega/Namco", "Sega / Namco"},
        {"x", "Sega / Namco", "Sega / Namco"},
        {"x", "Sega  /  Namco", "Sega  /  Namco"}, // only one-space and bare slashes are evened out
        {"tigerh", "Taito America Corporation", "[Toaplan] Taito"},
        {"tigerh", "", "[Toaplan] Taito"},
        {"tigerhb", "Taito", "Taito"},
        {"x", "Technos", "Technos Japan"},
        {"x", "Technos Japan", "Technos Japan"},
        {"x", "Technosoft", "Technosoft"},
        {"x", "technos", "technos"}, // "contains" respects letter case
        {"x", "Seibu", "Seibu Kaihatsu"},
        {"x", "Seibu Kaihatsu", "Seibu Kaihatsu"},
        {"x", "Seibu Kaihatsu (Tad license)", "Seibu Kaihatsu (Tad license)"},
        {"x", "Video System Co.", "Video System"},
        {"x", "video system co.", "Video System"}, // "replace" ignores letter case
        {"x", "V-System Co.", "Video System"},
        {"x", "Data East Corporation", "Data East"},
        {"x", "Data East Pinball", "Data East"},
        {"x", "Sega/Coreland", "Coreland / Sega"},
        {"x", "Taito America Corp.", "Taito America"},
        {"x", "Taito America Corporation", "Taito America"},
        {"x", "Taito Corporation Japan", "Taito"},
        {"x", "Taito Corporation", "Taito"},
        {"x", "Taito Europe Corporation", "Taito Europe"},
        {"x", "Alpha Denshi Co.", "Alpha Denshi"},
        {"x", "Hi Tech Expressions", "Hi-Tech Expressions"},
        {"x", "BreezaSoft", "BrezzaSoft"},
        {"x", "Whiteboard", "White Board"},
        {"x", "Whiteboard Inc.", "Whiteboard Inc."},
        {"x", "whiteboard", "whiteboard"},
        {"x", "Techno Soft", "Technosoft"},
        {"x", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanMaker(QString::fromUtf8(c.RomName), QString::fromUtf8(c.Maker)),
                  QString::fromUtf8(c.Clean))
            << c.Maker;
}

// Only "aaa" ends up flagged: "bbb" has no file, "ccc" has a folder in the file's place, and "AAA"
// differs from aaa.lst in letter case.
TEST(UpdateListFlags, FollowsTheTrackListFilesOfTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/lists/en/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("aaa.lst"), "x"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("ccc.lst"))); // a folder is not a track list

    TCatalog catalog = CatalogOf({"aaa", "bbb", "ccc", "AAA"});
    // A flag left from before, with no bbb.lst behind it, checks that the update also clears flags
    // and does not only set them.
    catalog.RomList[1].List = QStringLiteral("Yes");
    UpdateListFlags(catalog, folder);
    EXPECT_EQ(catalog.RomList[0].List, "Yes");
    EXPECT_EQ(catalog.RomList[1].List, "");
    EXPECT_EQ(catalog.RomList[2].List, "");
    EXPECT_EQ(catalog.RomList[3].List, "");
}

TEST(ParseGameNames, LinesAndFields)
{
    struct Case
    {
        QByteArray Bytes;
        QList<TGameName> Names;
    };
    // A line needs at least a name and a title to count. Without a third field the title doubles
    // as Kana, fields past the third are dropped, and an empty title is kept as it is. Blank lines
    // are skipped even when they contain a tab.
    const Case cases[] = {
        {"", {}},
        {"abc\tTitle\tKana\r\n", {{"abc", "Title", "Kana"}}},
        {"abc\tTitle\tKana\tmore\n", {{"abc", "Title", "Kana"}}},
        {"abc\tTitle\n", {{"abc", "Title", "Title"}}},
        {"abc\n", {}},
        {"// abc\tTitle\tKana\n", {}},
        {"  \t \r\n\nabc\tT\n", {{"abc", "T", "T"}}},
        {"abc\t\tKana\n", {{"abc", "", "Kana"}}},
        {" abc \t T \n", {{" abc ", " T ", " T "}}}, // fields are not trimmed
        {"\xEF\xBB\xBF"
         "abc\tT\tK\n",
         {{"abc", "T", "K"}}},
        {"abc\t\xE3\x82\xA2\n",
         {{"abc", QString::fromUtf8("\xE3\x82\xA2"), QString::fromUtf8("\xE3\x82\xA2")}}},
    };
    for (const Case& c : cases) {
        const TGameNames names = ParseGameNames(c.Bytes, TCodePage::Japanese);
        EXPECT_FALSE(names.OldStyle);
        // Stops the test on a size mismatch, since the loop below indexes both lists with the same
        // k.
        ASSERT_EQ(names.Names.size(), c.Names.size()) << c.Bytes.toStdString();
        for (qsizetype k = 0; k < names.Names.size(); ++k) {
            EXPECT_EQ(names.Names[k].RomName, c.Names[k].RomName);
            EXPECT_EQ(names.Names[k].Title, c.Names[k].Title);
            EXPECT_EQ(names.Names[k].Kana, c.Names[k].Kana);
        }
    }
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows; joined, the "a" would become part of the last escape.
    EXPECT_TRUE(ParseGameNames("\xEF\xBB\xBF"
                               "a\tb\n",
                               TCodePage::Japanese)
                    .HasByteOrderMark);
    EXPECT_FALSE(ParseGameNames("a\tb\n", TCodePage::Japanese).HasByteOrderMark);
}

// Decoding is settled per line, while OldStyle is a verdict on the whole file.
TEST(ParseGameNames, LinesThatAreNotUtf8AreDecodedOneByOne)
{
    const QString a = QString::fromUtf8("\xE3\x82\xA2"); // ア
    const QString i = QString::fromUtf8("\xE3\x82\xA4"); // イ
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
        bool OldStyle;
        QStringList Titles;
    };
    // OldStyle is expected only where non-ASCII text is present and none of it, nor a byte order
    // mark, speaks for UTF-8. One valid UTF-8 line or the mark is enough to make it false, and so
    // is a file of plain ASCII, yet the Shift-JIS lines are still read in each case.
    const Case cases[] = {
        // An old-style file, all Shift-JIS: its names are read, and it is still reported.
        {"legacy file", "abc\t\x83\x41\r\ndef\t\x83\x43\r\nghi\tplain\r\n", true, {a, i, "plain"}},
        // A UTF-8 file with one stray byte keeps every other name.
        {"one stray line", "abc\t\xE3\x82\xA2\r\ndef\t\x83\x43\r\nghi\tplain\r\n", false, {a, i, "plain"}},
        {"marked UTF-8",
         "\xEF\xBB\xBF"
         "abc\t\x83\x41\r\n",
         false,
         {a}},
        {"plain ASCII", "abc\tx\r\n", false, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGameNames names = ParseGameNames(c.Bytes, TCodePage::Japanese);
        EXPECT_EQ(names.OldStyle, c.OldStyle);
        QStringList titles;
        for (const TGameName& name : names.Names)
            titles.append(name.Title);
        // Comparing whole lists checks number and order of the names as well as their text.
        EXPECT_EQ(titles, c.Titles);
    }
}

TEST(LoadGameNames, AppliesTheFileToTheFirstRecordOfEachName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    // "aaa" appears twice, at 0 and 2, to show which of the two records a line in the file
    // reaches.
    TCatalog catalog = CatalogOf({"aaa", "bbb", "aaa", "ccc"});

    // No file: nothing changes and there is nothing to warn about.
    EXPECT_TRUE(LoadGameNames(catalog, folder, TCodePage::Japanese));
    EXPECT_EQ(catalog.RomList[0].Title, "aaa title");

    ASSERT_TRUE(WriteFile(folder + GameNamesFileName, "aaa\tFirst\tfirst\r\n"
                                                      "bbb\tOnly title\r\n"
                                                      "zzz\tUnknown\tunknown\r\n"
                                                      "AAA\tWrong case\tx\r\n"
                                                      "aaa\tLater\tlater\r\n"
                                                      "// ccc\tComment\tc\r\n"));
    EXPECT_TRUE(LoadGameNames(catalog, folder, TCodePage::Japanese));
    // Two lines name "aaa" and both go to record 0, so the later one wins over "First". The "AAA"
    // line matches no record because letter case counts.
    EXPECT_EQ(catalog.RomList[0].Title, "Later");
    EXPECT_EQ(catalog.RomList[0].Kana, "later");
    EXPECT_EQ(catalog.RomList[1].Title, "Only title");
    EXPECT_EQ(catalog.RomList[1].Kana, "Only title");
    EXPECT_EQ(catalog.RomList[2].Title, "aaa title"); // only the first record of a name
    // Its only line in the file is commented out, so the title from CatalogOf stays.
    EXPECT_EQ(catalog.RomList[3].Title, "ccc title");

    // An old-style file is reported, and its names are read in the legacy code page.
    ASSERT_TRUE(WriteFile(folder + GameNamesFileName, "ccc\t\x83\x41\n"));
    // False reports the old style and does not mean that loading failed: the title below has still
    // been replaced.
    EXPECT_FALSE(LoadGameNames(catalog, folder, TCodePage::Japanese));
    EXPECT_EQ(catalog.RomList[3].Title, QString::fromUtf8("\xE3\x82\xA2"));
}

// A FIFO stands in for the unreadable file: it exists, but a plain blocking open for reading would
// wait until something opened it for writing.
TEST(LoadGameNames, AFileThatCannotBeReadChangesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + GameNamesFileName;
    // A FIFO used to hang the start for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TCatalog catalog = CatalogOf({"aaa"});
    QString error;
    // The result stays true because it speaks only of the old style; a failed read is told through
    // the error text, so a caller has to look at both.
    EXPECT_TRUE(LoadGameNames(catalog, folder, TCodePage::Japanese, &error));
    // The message must name the file, written with the platform's own separators.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    EXPECT_EQ(catalog.RomList[0].Title, "aaa title");
}
