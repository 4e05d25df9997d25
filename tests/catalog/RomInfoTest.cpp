// Tests of the ROM Information check on ZIP fixtures, and of its row texts, colours and clipboard text.
#include "RomInfo.h"
#include "Catalog.h"
#include "TFakeEngine.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QByteArray DataA("first rom data");
const QByteArray DataB("second rom data");
const QByteArray DataC("third rom data");
const std::uint32_t CrcA = Crc32(DataA);
const std::uint32_t CrcB = Crc32(DataB);
const std::uint32_t CrcC = Crc32(DataC);

// Data whose CRC-32 has a leading zero digit and a letter, so that the text shows both the
// padding and the upper case.
QByteArray DataWithSmallCrc()
{
    for (int i = 0;; ++i) {
        const QByteArray data = "small crc " + QByteArray::number(i);
        const std::uint32_t crc = Crc32(data);
        if (crc < 0x10000000u && QString::number(crc, 16).contains(QRegularExpression("[a-f]")))
            return data;
    }
}

QString Hex(std::uint32_t crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

class RomInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoms = FDir.path() + QStringLiteral("/roms");
        FLists = FDir.path() + QStringLiteral("/lists/en/");
        ASSERT_TRUE(QDir().mkpath(FRoms));
        ASSERT_TRUE(QDir().mkpath(FLists));
    }

    // The parent "par" with files a, b, c; the clone "clo" with the same files.
    void ParentAndClone(std::vector<std::pair<QString, std::uint32_t>> cloneRoms = {})
    {
        if (cloneRoms.empty())
            cloneRoms = {{"a.bin", CrcA}, {"b.bin", CrcB}, {"c.bin", CrcC}};
        Games({{"par", "", {{"a.bin", CrcA}, {"b.bin", CrcB}, {"c.bin", CrcC}}}, {"clo", "par", cloneRoms}});
    }
    void Games(const std::vector<TFakeGame>& games)
    {
        ScriptGames(FEngine, games);
        BuildRomList(FEngine, FCatalog);
    }
    QString Zip(const QString& set) const { return FRoms + QLatin1Char('/') + set + QStringLiteral(".zip"); }
    TRomInfoReport Check(int game) { return CheckRomInfo(FEngine, FCatalog, {FRoms}, FLists, game); }
    static QStringList Statuses(const TRomInfoReport& report)
    {
        QStringList statuses;
        for (const TRomInfo& file : report.Files)
            statuses << file.Status;
        return statuses;
    }

    QTemporaryDir FDir;
    QString FRoms;
    QString FLists;
    TFakeEngine FEngine;
    TCatalog FCatalog;
};
} // namespace

TEST_F(RomInfoTest, CloneTakesWhatItLacksFromItsParent)
{
    ParentAndClone();
    ASSERT_TRUE(WriteZip(Zip("clo"), {{"a.bin", DataA}, {"c.bin", DataC}}));
    ASSERT_TRUE(WriteZip(Zip("par"), {{"a.bin", DataA}, {"b.bin", DataB}, {"c.bin", DataC}}));

    const TRomInfoReport report = Check(1);
    EXPECT_EQ(report.Game, 1);
    EXPECT_EQ(report.SetName, "clo");
    EXPECT_EQ(report.ParentName, "par");
    EXPECT_EQ(report.SetZip, Zip("clo"));
    EXPECT_EQ(report.ParentZip, Zip("par"));
    EXPECT_EQ(Statuses(report), QStringList({"OK", "OK in parent", "OK"}));
    EXPECT_TRUE(report.Files[1].Checked);
    EXPECT_TRUE(report.Warning.isEmpty());
    EXPECT_EQ(report.Result, 1);
    EXPECT_EQ(FCatalog.RomList[1].Rom_State, 1);
}

TEST_F(RomInfoTest, WhereTheZipsAreShown)
{
    struct TCase
    {
        const char* Name;
        bool CloZip; // write clo.zip
        bool ParZip; // write par.zip
        int Game;
        QString Edit1;
        QString ParentName;
        QString Edit2;
        int Result;
    };
    ParentAndClone();
    const TCase cases[] = {
        {"game without parent, no ZIP", false, false, 0, "Not found", "None", "", 0},
        {"game without parent, its ZIP", false, true, 0, Zip("par"), "None", "", 1},
        {"clone, neither ZIP", false, false, 1, "Not found", "par", "Not found", 0},
        {"clone, only its own ZIP", true, false, 1, Zip("clo"), "par", "Not found", 1},
        {"clone, only its parent's ZIP", false, true, 1, "Not found", "par", Zip("par"), 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(Zip("clo"));
        QFile::remove(Zip("par"));
        const std::vector<TZipFixtureEntry> all{{"a.bin", DataA}, {"b.bin", DataB}, {"c.bin", DataC}};
        if (c.CloZip) {
            ASSERT_TRUE(WriteZip(Zip("clo"), all));
        }
        if (c.ParZip) {
            ASSERT_TRUE(WriteZip(Zip("par"), all));
        }
        FCatalog.RomList[static_cast<size_t>(c.Game)].Rom_State = 2;

        const TRomInfoReport report = Check(c.Game);
        EXPECT_EQ(report.SetZip, c.Edit1);
        EXPECT_EQ(report.ParentName, c.ParentName);
        EXPECT_EQ(report.ParentZip, c.Edit2);
        EXPECT_EQ(report.Result, c.Result);
        EXPECT_EQ(FCatalog.RomList[static_cast<size_t>(c.Game)].Rom_State, c.Result);
        if (c.Result == 0) {
            EXPECT_EQ(Statuses(report), QStringList({"Not found", "Not found", "Not found"}));
        }
    }
}

TEST_F(RomInfoTest, StatusOfEachFile)
{
    const QByteArray small = DataWithSmallCrc();
    const std::uint32_t smallCrc = Crc32(small);
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<QString, std::uint32_t>> CloneRoms;
        std::vector<TZipFixtureEntry> CloneZip;
        std::vector<TZipFixtureEntry> ParentZip;
        QStringList Statuses;
        int Result;
    };
    const TCase cases[] = {
        {"wrong CRC-32 shows the stored one, padded and in upper case",
         {{"a.bin", CrcA}},
         {{"a.bin", small}},
         {},
         {"Wrong CRC: " + Hex(smallCrc)},
         2},
        {"expected CRC-32 0: a file of that name is OK, whatever it holds",
         {{"a.bin", 0}, {"z.bin", 0}},
         {{"A.BIN", DataB}},
         {},
         {"OK", "Not found"},
         2},
        {"right CRC-32 under another name", {{"a.bin", CrcA}}, {{"renamed.rom", DataA}}, {}, {"OK"}, 1},
        {"found by name in a folder inside the archive",
         {{"a.bin", 0}},
         {{"sub/a.bin", DataC}},
         {},
         {"OK"},
         1},
        {"wrong CRC-32 in the parent",
         {{"a.bin", CrcA}, {"b.bin", CrcB}},
         {{"a.bin", DataA}},
         {{"b.bin", small}},
         {"OK", "Wrong CRC: " + Hex(smallCrc) + " in parent"},
         2},
        {"the parent's right file replaces the clone's wrong one",
         {{"a.bin", CrcA}},
         {{"a.bin", DataB}},
         {{"a.bin", DataA}},
         {"OK in parent"},
         1},
        {"a wrong file found in neither keeps the first pass's status",
         {{"a.bin", CrcA}},
         {{"a.bin", DataB}},
         {{"c.bin", DataC}},
         {"Wrong CRC: " + Hex(CrcB)},
         2},
        {"expected CRC-32 0 found by name in the parent is plain OK",
         {{"a.bin", CrcA}, {"z.bin", 0}},
         {{"a.bin", DataA}},
         {{"z.bin", DataC}},
         {"OK", "OK"},
         1},
        {"a set without ROM files whose ZIP exists is OK", {}, {{"a.bin", DataA}}, {}, {}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Games({{"par", "", {}}, {"clo", "par", c.CloneRoms}});
        QFile::remove(Zip("par"));
        ASSERT_TRUE(WriteZip(Zip("clo"), c.CloneZip));
        if (!c.ParentZip.empty()) {
            ASSERT_TRUE(WriteZip(Zip("par"), c.ParentZip));
        }

        const TRomInfoReport report = Check(1);
        EXPECT_EQ(Statuses(report), c.Statuses);
        EXPECT_EQ(report.Result, c.Result);
        EXPECT_TRUE(report.Warning.isEmpty());
        // The CRC32 column keeps the expected value whatever the archive holds.
        for (size_t j = 0; j < report.Files.size(); ++j)
            EXPECT_EQ(RomInfoRowTexts(report.Files[j])[2], Hex(c.CloneRoms[j].second));
    }
}

TEST_F(RomInfoTest, DamagedArchivesAreReported)
{
    struct TCase
    {
        const char* Name;
        bool CloneDamaged;
        bool ParentDamaged;
        QStringList Statuses;
        QString Warning;
    };
    const TCase cases[] = {
        {"the set's ZIP",
         true,
         false,
         {"OK in parent", "OK in parent", "OK in parent"},
         "clo.zip may be corrupted!!"},
        {"the parent's ZIP", false, true, {"OK", "Not found", "OK"}, "par.zip may be corrupted!!"},
        {"both",
         true,
         true,
         {"Not found", "Not found", "Not found"},
         "clo.zip may be corrupted!!\npar.zip may be corrupted!!"},
    };
    const QByteArray garbage("PK\x03\x04 this is no archive at all, only its first four bytes look right");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ParentAndClone();
        if (c.CloneDamaged) {
            ASSERT_TRUE(WriteFile(Zip("clo"), garbage));
        } else {
            ASSERT_TRUE(WriteZip(Zip("clo"), {{"a.bin", DataA}, {"c.bin", DataC}}));
        }
        if (c.ParentDamaged) {
            ASSERT_TRUE(WriteFile(Zip("par"), garbage));
        } else {
            ASSERT_TRUE(WriteZip(Zip("par"), {{"a.bin", DataA}, {"b.bin", DataB}, {"c.bin", DataC}}));
        }

        const TRomInfoReport report = Check(1);
        EXPECT_EQ(report.SetZip, Zip("clo"));
        EXPECT_EQ(Statuses(report), c.Statuses);
        EXPECT_EQ(report.Warning, c.Warning);
        EXPECT_EQ(report.Result, c.Statuses.contains("Not found") ? 2 : 1);
    }
}

TEST_F(RomInfoTest, DamagedSetWithoutParentLeavesEveryFileNotFound)
{
    Games({{"solo", "", {{"a.bin", CrcA}, {"b.bin", 0}}}});
    ASSERT_TRUE(WriteFile(Zip("solo"), QByteArray(300, 'x')));
    const TRomInfoReport report = Check(0);
    EXPECT_EQ(Statuses(report), QStringList({"Not found", "Not found"}));
    EXPECT_EQ(report.Warning, "solo.zip may be corrupted!!");
    EXPECT_EQ(report.Result, 2);
}

TEST_F(RomInfoTest, RecordsStateAndListFlagOfTheGameChecked)
{
    Games({{"one", "", {{"a.bin", CrcA}}}, {"two", "", {{"a.bin", CrcA}}}});
    FCatalog.RomList[1].Rom_State = 2;
    FCatalog.RomList[1].List = "Yes";
    ASSERT_TRUE(WriteZip(Zip("one"), {{"a.bin", DataA}}));
    ASSERT_TRUE(WriteFile(FLists + "one.lst", "x"));

    Check(0);
    EXPECT_EQ(FCatalog.RomList[0].Rom_State, 1);
    EXPECT_EQ(FCatalog.RomList[0].List, "Yes");
    EXPECT_EQ(FCatalog.RomList[1].Rom_State, 2) << "only the game checked changes";
    EXPECT_EQ(FCatalog.RomList[1].List, "Yes");

    // Putting the ZIP in place and checking again updates the record.
    Check(1);
    EXPECT_EQ(FCatalog.RomList[1].Rom_State, 0);
    EXPECT_EQ(FCatalog.RomList[1].List, "");
    ASSERT_TRUE(WriteZip(Zip("two"), {{"a.bin", DataA}}));
    EXPECT_EQ(Check(1).Result, 1);
    EXPECT_EQ(FCatalog.RomList[1].Rom_State, 1);
}

TEST_F(RomInfoTest, GameOutsideTheCatalogueChangesNothing)
{
    Games({{"one", "", {{"a.bin", CrcA}}}});
    FCatalog.RomList[0].Rom_State = 2;
    for (const int game : {-1, 1}) {
        const TRomInfoReport report = Check(game);
        EXPECT_TRUE(report.Files.empty());
        EXPECT_EQ(report.Game, game);
    }
    EXPECT_EQ(FCatalog.RomList[0].Rom_State, 2);
}

TEST(RomInfoRows, TextsAndColours)
{
    struct TCase
    {
        TRomInfo File;
        QStringList Texts;
        TRomInfoColour Colour;
    };
    const TCase cases[] = {
        {{"a.bin", 0x0ABC, 1024, true, "OK"}, {"a.bin", "1024", "00000ABC", "OK"}, TRomInfoColour::Normal},
        {{"b.bin", -1, 16, true, "OK in parent"},
         {"b.bin", "16", "FFFFFFFF", "OK in parent"},
         TRomInfoColour::Normal},
        {{"c.bin", 0, 0, false, "Not found"}, {"c.bin", "0", "00000000", "Not found"}, TRomInfoColour::Grey},
        {{"d.bin", 0x12345678, 8, false, "Wrong CRC: 0000BEEF"},
         {"d.bin", "8", "12345678", "Wrong CRC: 0000BEEF"},
         TRomInfoColour::Red},
        {{"e.bin", 1, 8, false, "Wrong CRC: 0000BEEF in parent"},
         {"e.bin", "8", "00000001", "Wrong CRC: 0000BEEF in parent"},
         TRomInfoColour::Red},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.FileName.toStdString());
        EXPECT_EQ(RomInfoRowTexts(c.File), c.Texts);
        EXPECT_EQ(RomInfoRowColour(c.File.Status), c.Colour);
    }
    EXPECT_EQ(WrongCrcText(0xABC), "Wrong CRC: 00000ABC");
    EXPECT_EQ(WrongCrcText(0xDEADBEEF), "Wrong CRC: DEADBEEF");
}

TEST(RomInfoRows, ClipboardText)
{
    EXPECT_EQ(RomInfoClipboardText({}), "");
    const std::vector<TRomInfo> files{{"a.bin", 0x0ABC, 1024, true, "OK"},
                                      {"b.bin", 0, 16, false, "Not found"}};
    EXPECT_EQ(RomInfoClipboardText(files), "a.bin\t1024\t00000ABC\tOK\r\nb.bin\t16\t00000000\tNot found\r\n");
}
