// Tests of the ZIP lookups, the audit of one set, the quick scan and the rescan of all sets.
#include "RomAudit.h"
#include "Catalog.h"
#include "TFakeEngine.h"
#include "TRescanSink.h"
#include "TRomRescan.h"
#include "TZipDirectory.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace {
// Three different contents, so that their CRC-32 values tell the files apart whatever the entries
// are called.
const QByteArray DataA("first rom data");
const QByteArray DataB("second rom data");
const QByteArray DataC("third rom data");

// Each test gets a fresh temporary folder, engine and catalogue. A test scripts its games, writes
// the ZIPs it needs into the two ROM folders and then audits by game index.
class RomAuditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on folders that
        // were not made.
        ASSERT_TRUE(FDir.isValid());
        FRoms = FDir.path() + QStringLiteral("/roms");
        FMore = FDir.path() + QStringLiteral("/more");
        ASSERT_TRUE(QDir().mkpath(FRoms));
        ASSERT_TRUE(QDir().mkpath(FMore));
        // The order is the search order: a set in both folders is taken from FRoms.
        FPaths = QStringList{FRoms, FMore};
    }

    // Scripts the games into the engine and builds the catalogue from it.
    void Games(const std::vector<TFakeGame>& games)
    {
        // The engine must be scripted first, since the catalogue is read from it. A game's
        // position in the vector is the index that Audit takes.
        ScriptGames(FEngine, games);
        BuildRomList(FEngine, FCatalog);
    }
    // Gives 1 when every needed file is found, 2 when a ZIP is there but a file is missing, wrong
    // or unreadable, and 0 when there is no ZIP to look in. The state is only returned, not stored
    // in the catalogue.
    int Audit(int game) { return AuditRomSet(FEngine, FCatalog, FPaths, game); }

    QTemporaryDir FDir;
    QString FRoms;
    QString FMore;
    QStringList FPaths;
    TFakeEngine FEngine;
    TCatalog FCatalog;
};

// Keeps every report in parallel vectors, one element per audited set. It has no lock, so a test
// that runs the rescan on another thread may read the vectors only after joining it.
class TRecordingSink : public TRescanSink
{
public:
    void SetAuditResult(int game, int state, int done, int total, const QString& progressText) override
    {
        Games.push_back(game);
        States.push_back(state);
        Done.push_back(done);
        Total = total;
        Texts.push_back(progressText);
        // Called after the report is stored, so the hook can read it with back(). The check is
        // needed because calling an empty std::function throws.
        if (OnResult)
            OnResult(done);
    }
    std::vector<int> Games;
    std::vector<int> States;
    std::vector<int> Done;
    int Total = 0;
    QStringList Texts;
    std::function<void(int)> OnResult;
};
} // namespace

TEST_F(RomAuditTest, ZipDirectoryLookups)
{
    const QString path = FRoms + QStringLiteral("/set.zip");
    ASSERT_TRUE(
        WriteZip(path, {{"a.bin", DataA}, {"Sub/Dir/B.BIN", DataB}, {"c.bin", DataC}, {"dup.bin", DataC}}));
    TZipDirectory zip;
    ASSERT_TRUE(zip.Open(path));
    EXPECT_EQ(zip.Count(), 4);
    EXPECT_FALSE(zip.HasReadError());

    EXPECT_EQ(zip.FindZipEntryByCrc(Crc32(DataA)), 0);
    EXPECT_EQ(zip.FindZipEntryByCrc(Crc32(DataC)), 2); // the first in archive order
    EXPECT_EQ(zip.FindZipEntryByCrc(0x12345678u), TZipDirectory::NotFound);

    // A name matches the full path or its last part alone, without regard to case and with either
    // slash. A partial path such as "dir\b.bin", a cut-off name and an empty name find nothing
    // (-1).
    const std::pair<QString, int> names[] = {
        {"a.bin", 0},         {"A.BIN", 0},       {"b.bin", 1}, {"sub\\dir\\b.bin", 1},
        {"SUB/DIR/B.BIN", 1}, {"dir\\b.bin", -1}, {"c.bi", -1}, {"", -1},
    };
    for (const auto& [name, index] : names)
        EXPECT_EQ(zip.FindZipEntryByName(name), index) << name.toStdString();

    const TZipEntryInfo info = zip.GetZipEntryInfo(1);
    EXPECT_EQ(info.FileName, "Sub/Dir/B.BIN");
    EXPECT_EQ(info.CRC, Crc32(DataB));
    EXPECT_EQ(info.UncompressedSize, static_cast<std::uint64_t>(DataB.size()));
    // One past the last entry: the answer is an empty record, not a read outside the list.
    EXPECT_EQ(zip.GetZipEntryInfo(4).FileName, "");
}

TEST_F(RomAuditTest, ZipNamesFoldOnlyAsciiLetters)
{
    const QString path = FRoms + QStringLiteral("/set.zip");
    ASSERT_TRUE(WriteZip(path, {{"\xC3\xA9t\xC3\xA9.bin", DataA}}));
    TZipDirectory zip;
    ASSERT_TRUE(zip.Open(path));
    // The T and the extension differ only in ASCII case and match. In the next check the accented
    // letter itself is a capital, which is not folded, so the lookup fails.
    EXPECT_EQ(zip.FindZipEntryByName(QString::fromUtf8("\xC3\xA9T\xC3\xA9.BIN")), 0);
    EXPECT_EQ(zip.FindZipEntryByName(QString::fromUtf8("\xC3\x89t\xC3\x89.bin")), TZipDirectory::NotFound);
}

TEST_F(RomAuditTest, ArchivesThatCannotBeOpened)
{
    const QString notZip = FRoms + QStringLiteral("/text.zip");
    ASSERT_TRUE(WriteFile(notZip, "this is not a zip archive at all"));
    const QString good = FRoms + QStringLiteral("/good.zip");
    ASSERT_TRUE(WriteZip(good, {{"a.bin", DataA}, {"b.bin", DataB}}));
    QByteArray damaged = ZipBytes({{"a.bin", DataA}, {"b.bin", DataB}});
    damaged.chop(10); // the end of the central directory is gone
    const QString damagedPath = FRoms + QStringLiteral("/damaged.zip");
    ASSERT_TRUE(WriteFile(damagedPath, damaged));

    // A FIFO named like a set: refused at once, never waited on.
    const QString fifo = FRoms + QStringLiteral("/fifo.zip");
    // Nothing ever opens the other end, so an ordinary blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = FRoms + QStringLiteral("/empty.zip");
    ASSERT_TRUE(WriteFile(empty, QByteArray()));

    // FRoms itself is in the list to cover a folder passed as an archive. After a refused open the
    // object must still answer: an error text, no entries, and no match even for CRC 0.
    for (const QString& path :
         {notZip, damagedPath, FRoms + QStringLiteral("/missing.zip"), FRoms, fifo, empty}) {
        TZipDirectory zip;
        EXPECT_FALSE(zip.Open(path)) << path.toStdString();
        EXPECT_FALSE(zip.ErrorText().isEmpty());
        EXPECT_EQ(zip.Count(), 0);
        EXPECT_EQ(zip.FindZipEntryByCrc(0), TZipDirectory::NotFound);
    }
    TZipDirectory zip;
    EXPECT_TRUE(zip.OpenBytes(ZipBytes({{"a.bin", DataA}})));
    EXPECT_EQ(zip.FindZipEntryByName("a.bin"), 0);
    // The same object held a good archive a moment ago; its entries must not make a damaged or
    // empty buffer pass.
    EXPECT_FALSE(zip.OpenBytes(damaged));
    EXPECT_FALSE(zip.OpenBytes(QByteArray()));
}

TEST_F(RomAuditTest, FindSetZipTriesTheFoldersInOrder)
{
    ASSERT_TRUE(WriteZip(FMore + QStringLiteral("/both.zip"), {{"a.bin", DataA}}));
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/both.zip"), {{"a.bin", DataA}}));
    ASSERT_TRUE(WriteZip(FMore + QStringLiteral("/late.zip"), {{"a.bin", DataA}}));
    // A folder with the name of a set ZIP must not be taken for one.
    ASSERT_TRUE(QDir().mkpath(FRoms + QStringLiteral("/folder.zip")));

    EXPECT_EQ(FindSetZip(FPaths, "both"), FRoms + QStringLiteral("/both.zip"));
    EXPECT_EQ(FindSetZip(FPaths, "late"), FMore + QStringLiteral("/late.zip"));
    EXPECT_EQ(FindSetZip(FPaths, "none"), QString());
    EXPECT_EQ(FindSetZip(FPaths, "folder"), QString());
    // The set name has to match in case, unlike the names inside a ZIP.
    EXPECT_EQ(FindSetZip(FPaths, "BOTH"), QString());
    // A trailing slash must not be doubled in the result, and an empty folder entry does no harm.
    EXPECT_EQ(FindSetZip({FRoms + QStringLiteral("/"), QString()}, "both"),
              FRoms + QStringLiteral("/both.zip"));
    EXPECT_EQ(FindSetZip({FDir.path() + QStringLiteral("/nowhere"), FMore}, "late"),
              FMore + QStringLiteral("/late.zip"));
    EXPECT_EQ(FindSetZip({}, "both"), QString());
}

TEST_F(RomAuditTest, AuditStates)
{
    const std::uint32_t crcA = Crc32(DataA);
    const std::uint32_t crcB = Crc32(DataB);
    // The position of each game is its index in the expected states further down, so a new game
    // goes at the end or both lists change together.
    Games({
        {"good", "", {{"a.bin", crcA}, {"b.bin", crcB}}},              // 0 every file right
        {"clone", "good", {{"a.bin", crcA}, {"c.bin", Crc32(DataC)}}}, // 1 own file + parent's file
        {"clone2", "good", {{"a.bin", crcA}, {"b.bin", crcB}}},        // 2 no own ZIP, parent has all
        {"wrongcrc", "", {{"a.bin", crcA}, {"b.bin", 0xDEADBEEFu}}},   // 3 b.bin has another CRC
        {"zerocrc", "", {{"a.bin", crcA}, {"b.bin", 0}}},              // 4 unknown CRC: any b.bin
        {"renamed", "", {{"a.bin", crcA}, {"other.bin", crcB}}},       // 5 right CRC, other name
        {"infolder", "", {{"a.bin", crcA}, {"b.bin", 0}}},             // 6 stored in a folder
        {"damaged", "", {{"a.bin", crcA}}},                            // 7
        {"notzip", "", {{"a.bin", crcA}}},                             // 8
        {"missing", "", {{"a.bin", crcA}}},                            // 9
        {"noroms", "", {}},                                            // 10 ZIP with nothing needed
        {"orphan", "gone", {{"a.bin", crcA}}},                         // 11 clone, parent absent
        {"clonebad", "good", {{"x.bin", 0x1111u}}},                    // 12 nowhere
        {"damagedclone", "good", {{"a.bin", crcA}, {"b.bin", crcB}}},  // 13 own ZIP damaged
        {"parentonly", "", {{"a.bin", crcA}}},                         // 14 Master set, no parent flag
    });
    // Set directly in the engine after scripting, so the catalogue has to be built again to pick
    // it up. The parent's ZIP does hold a.bin, yet the expected state is 0: without the clone flag
    // the parent is not searched.
    FEngine.Game(14).Parent = QStringLiteral("good");
    BuildRomList(FEngine, FCatalog);

    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/good.zip"), {{"a.bin", DataA}, {"b.bin", DataB}}));
    // Only c.bin is in the clone's own ZIP, and in the second folder; a.bin has to come from
    // good.zip in the first.
    ASSERT_TRUE(WriteZip(FMore + QStringLiteral("/clone.zip"), {{"c.bin", DataC}}));
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/wrongcrc.zip"), {{"a.bin", DataA}, {"b.bin", DataB}}));
    // The content is that of another file and the name differs in case, but with a CRC of 0 in the
    // game's list the name alone decides.
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/zerocrc.zip"), {{"a.bin", DataA}, {"B.BIN", DataC}}));
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/renamed.zip"), {{"a.bin", DataA}, {"b.bin", DataB}}));
    // a.bin is found by its CRC and b.bin by the last part of its path, so folders inside the ZIP
    // do not matter.
    ASSERT_TRUE(
        WriteZip(FRoms + QStringLiteral("/infolder.zip"), {{"x/a.bin", DataA}, {"x/y/b.bin", DataC}}));
    QByteArray damaged = ZipBytes({{"a.bin", DataA}});
    damaged.chop(8);
    ASSERT_TRUE(WriteFile(FRoms + QStringLiteral("/damaged.zip"), damaged));
    ASSERT_TRUE(WriteFile(FRoms + QStringLiteral("/notzip.zip"), "plain text"));
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/noroms.zip"), {{"readme.txt", "x"}}));
    // The entry has the right name but the CRC of DataB. With no parent ZIP to turn to, the set is
    // 2 and not 0, because its own ZIP exists.
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/orphan.zip"), {{"a.bin", DataB}}));
    ASSERT_TRUE(WriteFile(FRoms + QStringLiteral("/damagedclone.zip"), damaged));

    // Two neighbours worth telling apart: "clonebad" has no ZIP of its own but is 2, since the
    // parent's ZIP was found and lacks x.bin, while "damagedclone" is 1, since the parent supplies
    // everything its unreadable ZIP cannot.
    const int expected[] = {1, 1, 1, 2, 1, 1, 1, 2, 2, 0, 1, 2, 2, 1, 0};
    for (int game = 0; game < static_cast<int>(std::size(expected)); ++game)
        EXPECT_EQ(Audit(game), expected[game])
            << FCatalog.RomList[static_cast<size_t>(game)].RomName.toStdString();
    // Indexes outside the 15 games give 0 instead of reaching into the list.
    EXPECT_EQ(Audit(-1), 0);
    EXPECT_EQ(Audit(99), 0);
    // The audit changes nothing itself.
    for (const TROMList& rom : FCatalog.RomList)
        EXPECT_EQ(rom.Rom_State, 0);
}

TEST_F(RomAuditTest, ParentIsOpenedOnlyWhileFilesAreMissing)
{
    Games({{"clone", "parent", {{"a.bin", 0}}}});
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/clone.zip"), {{"a.bin", DataA}}));
    // The clone's own ZIP already holds its only file, so this unreadable parent must not spoil
    // the result.
    ASSERT_TRUE(WriteFile(FRoms + QStringLiteral("/parent.zip"), "not a zip"));
    // Switched on only now, so that calls made while building the catalogue are not counted.
    FEngine.RecordGetters = true;
    EXPECT_EQ(Audit(0), 1);
    // The one file is asked for once; its name serves when its CRC-32 is 0 and no entry has it.
    EXPECT_EQ(FEngine.Count("RomFile"), 1);
}

TEST_F(RomAuditTest, QuickScanLooksForParentOrOwnZip)
{
    Games({
        {"good", "", {}},
        {"clone", "good", {}},
        {"lone", "", {}},
        {"later", "", {}},
        {"missing", "", {}},
        {"linked", "", {}},
        {"dangling", "", {}},
    });
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/good.zip"), {{"a.bin", DataA}}));
    // The quick scan goes by the presence of a file and does not judge its content, so it reports
    // only 0 or 1.
    ASSERT_TRUE(WriteFile(FRoms + QStringLiteral("/lone.zip"), "not even a zip")); // presence only
    ASSERT_TRUE(WriteZip(FMore + QStringLiteral("/later.zip"), {{"a.bin", DataA}}));
    ASSERT_TRUE(QDir().mkpath(FRoms + QStringLiteral("/missing.zip"))); // a folder is no set
    // A link to an existing file counts as a set; the next one points at nothing and does not.
    ASSERT_TRUE(QFile::link(FMore + QStringLiteral("/later.zip"), FRoms + QStringLiteral("/linked.zip")));
    ASSERT_TRUE(QFile::link(FRoms + QStringLiteral("/none"), FRoms + QStringLiteral("/dangling.zip")));
    const QString listFolder = FDir.path() + QStringLiteral("/lists/en/");
    ASSERT_TRUE(QDir().mkpath(listFolder));
    ASSERT_TRUE(WriteFile(listFolder + QStringLiteral("clone.lst"), "x"));
    // Old values on a set that is not there: the scan has to reset both, to 0 and to an empty
    // text, and not merely fill in what it finds.
    FCatalog.RomList[4].Rom_State = 2;
    FCatalog.RomList[4].List = QStringLiteral("Yes");

    // The empty and the absent folder have to be passed over without affecting the others.
    QuickScanRoms(FCatalog, FPaths + QStringList{QString(), FDir.path() + QStringLiteral("/absent")},
                  listFolder);
    // In the order of the games above. The clone has no ZIP and is 1 through good.zip.
    const int states[] = {1, 1, 1, 1, 0, 1, 0};
    for (size_t i = 0; i < std::size(states); ++i)
        EXPECT_EQ(FCatalog.RomList[i].Rom_State, states[i]) << i;
    EXPECT_EQ(FCatalog.RomList[1].List, "Yes");
    EXPECT_EQ(FCatalog.RomList[4].List, "");
}

TEST(AuditProgressText, LocaleDecimalSeparator)
{
    EXPECT_EQ(AuditProgressText(425, 1000, QLocale(QLocale::English, QLocale::UnitedStates)),
              "Auditing : 42.5 %");
    EXPECT_EQ(AuditProgressText(425, 1000, QLocale(QLocale::German, QLocale::Germany)), "Auditing : 42,5 %");
    EXPECT_EQ(AuditProgressText(1, 3, QLocale::c()), "Auditing : 33.3 %");
    // 2 of 3 is 66.66..., so the one decimal is rounded and not cut off.
    EXPECT_EQ(AuditProgressText(2, 3, QLocale::c()), "Auditing : 66.7 %");
    EXPECT_EQ(AuditProgressText(3, 3, QLocale::c()), "Auditing : 100.0 %");
    // A total of 0 must not lead to a division by zero.
    EXPECT_EQ(AuditProgressText(0, 0, QLocale::c()), "Auditing : 0.0 %");
}

TEST_F(RomAuditTest, RescanReportsEverySetInOrder)
{
    // Gives one set of each state: the CRC of 1 does not match the content of a.bin, so "bad" ends
    // as 2.
    Games({{"good", "", {{"a.bin", Crc32(DataA)}}}, {"missing", "", {}}, {"bad", "", {{"a.bin", 1}}}});
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/good.zip"), {{"a.bin", DataA}}));
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/bad.zip"), {{"a.bin", DataA}}));
    TRomRescan rescan(FEngine, FCatalog, FPaths, QLocale::c());
    TRecordingSink sink;
    EXPECT_EQ(rescan.Run(sink), 3);
    // Game indexes start at 0 while the done count starts at 1, and the set without a ZIP is
    // reported like the others.
    EXPECT_EQ(sink.Games, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(sink.States, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(sink.Done, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sink.Total, 3);
    EXPECT_EQ(sink.Texts, QStringList({"Auditing : 33.3 %", "Auditing : 66.7 %", "Auditing : 100.0 %"}));
}

TEST_F(RomAuditTest, CancelledRescanStopsAfterTheCurrentSet)
{
    std::vector<TFakeGame> games;
    for (int i = 0; i < 10; ++i)
        games.push_back({QStringLiteral("set%1").arg(i), "", {}});
    Games(games);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/set%1.zip").arg(i), {{"a.bin", DataA}}));
    // A state the audit will not give here, as these sets need no files and have a ZIP. Sets the
    // rescan never reaches can be told by the 2 they keep.
    for (TROMList& rom : FCatalog.RomList)
        rom.Rom_State = 2;

    // The owner applies the states and, at half way, the user presses Cancel.
    TRomRescan rescan(FEngine, FCatalog, FPaths, QLocale::c());
    TRecordingSink sink;
    sink.OnResult = [&](int done) {
        // The sink stores the report before it calls the hook, so back() is the set just audited.
        FCatalog.RomList[static_cast<size_t>(sink.Games.back())].Rom_State = sink.States.back();
        if (done == 5)
            rescan.Cancel();
    };
    // The request comes from within the fifth report, so that set still counts and the sixth is
    // not started.
    EXPECT_EQ(rescan.Run(sink), 5);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(FCatalog.RomList[static_cast<size_t>(i)].Rom_State, i < 5 ? 1 : 2) << i;

    // A cancelled rescan stays cancelled until the owner clears the request.
    EXPECT_TRUE(rescan.IsCancelled());
    TRecordingSink again;
    // The pending request stops the run before its first set.
    EXPECT_EQ(rescan.Run(again), 0);
    rescan.ResetCancel();
    // The run starts again from the first set and does not resume at the sixth.
    EXPECT_EQ(rescan.Run(again), 10);
}

TEST_F(RomAuditTest, RescanRunsOnAThreadOfItsOwnAndCanBeCancelledFromOutside)
{
    std::vector<TFakeGame> games;
    for (int i = 0; i < 200; ++i)
        games.push_back({QStringLiteral("set%1").arg(i), "", {{"a.bin", Crc32(DataA)}}});
    Games(games);
    // Only the first set has a ZIP; the other 199 report 0.
    ASSERT_TRUE(WriteZip(FRoms + QStringLiteral("/set0.zip"), {{"a.bin", DataA}}));

    TRomRescan rescan(FEngine, FCatalog, FPaths, QLocale::c());
    TRecordingSink sink;
    // Written by the worker and read here while it runs, hence atomic. The sink's vectors and the
    // audited count are plain and are read only after the join.
    std::atomic<int> seen{0};
    sink.OnResult = [&](int done) { seen.store(done); };
    int audited = -1;
    std::thread worker([&] { audited = rescan.Run(sink); });
    // Waits for three reports, so that the cancel arrives during the run and not before it.
    while (seen.load() < 3)
        std::this_thread::yield();
    rescan.Cancel();
    worker.join();
    // How many more sets are finished before the request is noticed depends on timing, so only the
    // lower bound is checked.
    EXPECT_GE(audited, 3);
    // Each set counted by Run was reported exactly once, also when the run was cut short.
    EXPECT_EQ(static_cast<int>(sink.Games.size()), audited);
    EXPECT_EQ(sink.States.front(), 1);
}
