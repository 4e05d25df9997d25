// Tests of a whole import: a folder of mixed rips with a broken file, a FIFO and a link loop,
// against catalogues, sets and track lists that exist already.
#include "MusicImporter.h"
#include "ImportFixtures.h"
#include "TZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray EngineCatalogue =
    "[board gameboy]\nsystem = Nintendo Game Boy\nhardware = LR35902 APU\n\n"
    "[game ostrelq]\ntitle = Taken\nboard = gameboy\nrom = x.gbs, 1, 1, song\n";
const QByteArray UserLines = "# mine\n[game mine]\ntitle = Mine\nboard = gameboy\nrom = m.gbs, 2, 2, song";
const QByteArray UsersZip = "the user's own set";
const QByteArray UsersList = "the user's own list";

QString Hex(uint32_t v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

class MusicImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Root = FDir.path() + QStringLiteral("/rips");
        App = FDir.path() + QStringLiteral("/app/");
        Paths.EngineCatalogue = App + QStringLiteral("m1games.txt");
        Paths.UserCatalogue = App + UserCatalogueFileName;
        Paths.RomFolders = {App + QStringLiteral("roms"), App + QStringLiteral("roms2")};
        Paths.ListFolder = App + QStringLiteral("lists/en/");
        ASSERT_TRUE(WriteBytes(Paths.EngineCatalogue, EngineCatalogue));
        ASSERT_TRUE(WriteBytes(Paths.UserCatalogue, UserLines));
        // A set and a track list of the user's that no catalogue names: their names are taken too.
        ASSERT_TRUE(WriteBytes(App + QStringLiteral("roms2/pocketo.zip"), UsersZip));
        ASSERT_TRUE(WriteBytes(Paths.ListFolder + QStringLiteral("ostrelr.lst"), UsersList));

        Gbs = MakeGbs("Pocket Ostrel", "D. Beeper", "2001 Ostrel", 2, 1);
        TNsfeSpec nsfe;
        nsfe.Game = "Ostrel Racer";
        nsfe.Copyright = "1990 Ostrel Games";
        nsfe.Titles = {"Start", "Race", "Goal"};
        nsfe.Times = {60000, -1, 5000};
        nsfe.Fades = {10000, -1, 0};
        nsfe.Order = {2, 0};
        nsfe.First = 1;
        Nsfe = MakeNsfe(nsfe);
        Nsf = MakeNsf("Ostrel Adventure", "B. Chiptune", "(C)1987 Ostrel Soft", 3, 2);
        TVgmSpec field{.Track = QStringLiteral("Field"), .Game = QStringLiteral("Ostrel Quest")};
        field.Seconds = 5;
        field.LoopSeconds = 4;
        field.Tone = 1;
        Field = Gzip(MakeVgm(field));
        TVgmSpec opening{.Track = QStringLiteral("Opening"),
                         .Game = QStringLiteral("Ostrel Quest"),
                         .Date = QStringLiteral("1993")};
        opening.Seconds = 3;
        opening.Tone = 2;
        Opening = MakeVgm(opening);
        TVgmSpec ending;
        ending.Gd3 = false;
        ending.Tone = 3;
        Ending = MakeVgm(ending);

        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/pocket.gbs"), Gbs));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/racer.nsfe"), Nsfe));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/adventure/adv.nsf"), Nsf));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/adventure/adv.m3u"),
                               "adv.nsf::NSF,2,Forest,1:00,,4\r\nadv.nsf::NSF,1,Title,0:30,-,\r\n"));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/quest/01 Opening.vgm"), Opening));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/quest/02 Field.vgz"), Field));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/quest/10 Ending.vgm"), Ending));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/quest/quest.m3u"), "02 Field.vgz\n01 Opening.vgm\n"));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/quest/broken.vgm"), Opening.left(0x30)));
        ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/quest/notes.txt"), "ripped by us"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(Root + QStringLiteral("/fifo")).constData(), 0600), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(Root).constData(),
                            QFile::encodeName(Root + QStringLiteral("/loop")).constData()),
                  0);
    }

    TImportReport Import() { return TMusicImporter(Paths).Import(Root); }

    QTemporaryDir FDir;
    QString Root, App;
    TImportPaths Paths;
    QByteArray Gbs, Nsfe, Nsf, Field, Opening, Ending;
};

TEST_F(MusicImporterTest, GroupsNamesAndReports)
{
    const TImportReport report = Import();
    EXPECT_TRUE(report.Errors.isEmpty()) << report.Errors.join('\n').toStdString();
    EXPECT_EQ(report.GameLines(),
              QStringList(
                  {QStringLiteral("pocketo_2: Pocket Ostrel (Nintendo Game Boy; GBS; 2 songs)"),
                   QStringLiteral("ostrelr_2: Ostrel Racer (Nintendo Entertainment System; NSFE; 2 songs)"),
                   QStringLiteral("ostrela: Ostrel Adventure (Nintendo Entertainment System; NSF; 2 songs)"),
                   QStringLiteral("ostrelq_2: Ostrel Quest (Sega Master System; VGZ, VGM; 3 songs)")}));
    QStringList skipped;
    for (const TWalkedFile& f : report.Skipped)
        skipped << QDir(Root).relativeFilePath(f.Path) + QStringLiteral(": ") + f.Reason;
    EXPECT_EQ(skipped,
              QStringList({QStringLiteral("fifo: not a regular file (a FIFO, device or socket)"),
                           QStringLiteral("quest/broken.vgm: the VGM header is cut off"),
                           QStringLiteral("quest/notes.txt: not a music file the engine can play")}));
    EXPECT_EQ(report.Summary(), QStringLiteral("4 games imported (6 files); 3 skipped."));
}

TEST_F(MusicImporterTest, CatalogueLinesAreAppendedToTheUsersOwn)
{
    Import();
    const QByteArray expected =
        UserLines + "\n" +
        "\n[game pocketo_2]\ntitle = Pocket Ostrel\nyear = 2001\nmanufacturer = Ostrel\nboard = gameboy\n"
        "default = 0\nmusic = tracks\nrom = pocket.gbs, " +
        QByteArray::number(Gbs.size()) + ", " + Hex(Crc32(Gbs)).toLatin1() +
        ", song\n"
        // Each set is added as soon as it is written, a new board with the first game on it.
        "\n[board imp_nintendo_entertainment_system]\nsystem = Nintendo Entertainment System\nhardware = "
        "2A03\n"
        "\n[game ostrelr_2]\ntitle = Ostrel Racer\nyear = 1990\nmanufacturer = Ostrel Games\n"
        "board = imp_nintendo_entertainment_system\ndefault = 1\nmusic = tracks\nrom = racer.nsfe, " +
        QByteArray::number(Nsfe.size()) + ", " + Hex(Crc32(Nsfe)).toLatin1() +
        ", song\n"
        "\n[game ostrela]\ntitle = Ostrel Adventure\nyear = 1987\nmanufacturer = Ostrel Soft\n"
        "board = imp_nintendo_entertainment_system\ndefault = 1\nmusic = tracks\nrom = adv.nsf, " +
        QByteArray::number(Nsf.size()) + ", " + Hex(Crc32(Nsf)).toLatin1() +
        ", song\n"
        "\n[board imp_sega_master_system]\nsystem = Sega Master System\nhardware = SN76489\n"
        "\n[game ostrelq_2]\ntitle = Ostrel Quest\nyear = 1993\nboard = imp_sega_master_system\ndefault = 0\n"
        "music = files\n"
        "rom = 02 Field.vgz, " +
        QByteArray::number(Field.size()) + ", " + Hex(Crc32(Field)).toLatin1() +
        ", song\n"
        "rom = 01 Opening.vgm, " +
        QByteArray::number(Opening.size()) + ", " + Hex(Crc32(Opening)).toLatin1() +
        ", song\nrom = 10 Ending.vgm, " + QByteArray::number(Ending.size()) + ", " +
        Hex(Crc32(Ending)).toLatin1() + ", song\n";
    EXPECT_EQ(ReadBytes(Paths.UserCatalogue).toStdString(), expected.toStdString());
}

TEST_F(MusicImporterTest, TrackListsByteForByte)
{
    Import();
    const QByteArray head = "// Track list made by Ostrel's music import\r\n$version=2\r\n";
    const struct
    {
        const char* Set;
        QByteArray Text;
    } cases[] = {
        {"pocketo_2",
         head + "$default=0\r\n$main\r\nPocket Ostrel\r\n#000 Track 1\r\n#001 Track 2\r\n$end\r\n"},
        {"ostrelr_2",
         head + "$default=1\r\n$main\r\nOstrel Racer\r\n#002 Goal <time=\"0:05\" fadeout=\"no\">\r\n"
                "#000 Start <time=\"1:10\" fadeout=\"yes\" fadeoutlength=\"10\">\r\n$end\r\n"},
        {"ostrela", head + "$default=1\r\n$main\r\nOstrel Adventure\r\n"
                           "#001 Forest <time=\"1:04\" fadeout=\"yes\" fadeoutlength=\"4\">\r\n"
                           "#000 Title <time=\"0:38\" fadeout=\"yes\" fadeoutlength=\"8\">\r\n$end\r\n"},
        {"ostrelq_2", head + "$default=0\r\n$main\r\nOstrel Quest\r\n"
                             "#000 Field <time=\"0:17\" fadeout=\"yes\" fadeoutlength=\"8\">\r\n"
                             "#001 Opening <time=\"0:03\" fadeout=\"no\">\r\n"
                             "#002 10 Ending <time=\"0:02\" fadeout=\"no\">\r\n$end\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(Paths.ListFolder + QLatin1String(c.Set) + QStringLiteral(".lst")).toStdString(),
                  c.Text.toStdString())
            << c.Set;
    EXPECT_EQ(ReadBytes(Paths.ListFolder + QStringLiteral("ostrelr.lst")), UsersList);
}

TEST_F(MusicImporterTest, SetsHoldTheFilesTheCatalogueNames)
{
    Import();
    TZipDirectory zip;
    ASSERT_TRUE(zip.Open(App + QStringLiteral("roms/ostrelq_2.zip"))) << zip.ErrorText().toStdString();
    ASSERT_EQ(zip.Count(), 3);
    EXPECT_EQ(zip.GetZipEntryInfo(0).FileName, QStringLiteral("02 Field.vgz"));
    EXPECT_EQ(zip.GetZipEntryInfo(0).CRC, Crc32(Field));
    EXPECT_EQ(zip.GetZipEntryInfo(2).UncompressedSize, uint64_t(Ending.size()));
    // The user's set of the same name in another ROM folder is untouched.
    EXPECT_EQ(ReadBytes(App + QStringLiteral("roms2/pocketo.zip")), UsersZip);
    EXPECT_TRUE(QFile::exists(App + QStringLiteral("roms/pocketo_2.zip")));
}

TEST_F(MusicImporterTest, RepeatingTheImportAddsNothing)
{
    Import();
    const QByteArray catalogue = ReadBytes(Paths.UserCatalogue);
    const QStringList sets = QDir(App + QStringLiteral("roms")).entryList(QDir::Files);
    const TImportReport again = Import();
    EXPECT_TRUE(again.Games.empty());
    EXPECT_EQ(again.Known.size(), 6u);
    EXPECT_EQ(again.Summary(), QStringLiteral("0 games imported (0 files); 3 skipped; 6 already imported."));
    EXPECT_EQ(ReadBytes(Paths.UserCatalogue), catalogue);
    EXPECT_EQ(QDir(App + QStringLiteral("roms")).entryList(QDir::Files), sets);
}

TEST_F(MusicImporterTest, AnUnreadableUserCatalogueStopsEverything)
{
    ASSERT_TRUE(QFile::remove(Paths.UserCatalogue));
    ASSERT_TRUE(QDir().mkpath(Paths.UserCatalogue)); // a folder in its place
    const TImportReport report = Import();
    EXPECT_TRUE(report.Games.empty());
    ASSERT_EQ(report.Errors.size(), 1);
    EXPECT_TRUE(report.Errors[0].endsWith(QStringLiteral("nothing was imported.")))
        << report.Errors[0].toStdString();
    EXPECT_FALSE(QDir(App + QStringLiteral("roms")).exists() &&
                 !QDir(App + QStringLiteral("roms")).entryList(QDir::Files).isEmpty());
}

// Two imports into one program folder at once each named their sets from the catalogue as it was
// at their start, and the last to finish wrote the catalogue without the other's games. The second
// now refuses, clearly, while the first runs, and works once it has finished.
TEST_F(MusicImporterTest, ASecondImportWhileOneRunsRefusesAndLosesNothing)
{
    const QByteArray before = ReadBytes(Paths.UserCatalogue);
    QLockFile running(Paths.UserCatalogue + QStringLiteral(".lock")); // the other import
    ASSERT_TRUE(running.tryLock(0));
    const TImportReport refused = Import();
    EXPECT_TRUE(refused.Games.empty());
    ASSERT_EQ(refused.Errors.size(), 1);
    EXPECT_TRUE(refused.Errors[0].startsWith(QStringLiteral("Another import into")))
        << refused.Errors[0].toStdString();
    EXPECT_EQ(ReadBytes(Paths.UserCatalogue), before);
    EXPECT_FALSE(QDir(App + QStringLiteral("roms")).exists());

    running.unlock();
    EXPECT_EQ(Import().Games.size(), 4u);
    EXPECT_FALSE(QFile::exists(Paths.UserCatalogue + QStringLiteral(".lock")));
}

// Games added to the user catalogue while an import runs (by a program that takes no lock) stay.
TEST_F(MusicImporterTest, WhatReachesTheCatalogueMeanwhileIsKept)
{
    bool added = false;
    const TImportReport report = TMusicImporter(Paths).Import(Root, [&](int, int) {
        if (!added) {
            added = true;
            QByteArray text = ReadBytes(Paths.UserCatalogue);
            text += "\n[game meanwhile]\ntitle = Meanwhile\nboard = psg\nrom = m.vgm, 4, 12345678\n";
            ASSERT_TRUE(WriteBytes(Paths.UserCatalogue, text));
        }
    });
    EXPECT_EQ(report.Games.size(), 4u);
    const QByteArray catalogue = ReadBytes(Paths.UserCatalogue);
    EXPECT_TRUE(catalogue.contains("[game meanwhile]"));
    for (const QString& set : report.NewSets())
        EXPECT_TRUE(catalogue.contains("[game " + set.toUtf8() + "]")) << set.toStdString();
}

// Each set is in the catalogue as soon as its files are written, so an import cut off by a kill
// leaves no set the catalogue does not name: while the second folder is read, the first folder's
// game is already there.
TEST_F(MusicImporterTest, EachSetIsInTheCatalogueAsSoonAsItIsWritten)
{
    QByteArray duringSecondFolder;
    TMusicImporter(Paths).Import(Root, [&](int done, int) {
        if (done == 3)
            duringSecondFolder = ReadBytes(Paths.UserCatalogue);
    });
    EXPECT_TRUE(duringSecondFolder.contains("[game pocketo_2]"));
    EXPECT_TRUE(duringSecondFolder.contains("[game ostrelr_2]"));
    EXPECT_FALSE(duringSecondFolder.contains("[game ostrela]"));
    EXPECT_FALSE(QFile::exists(Paths.UserCatalogue + QStringLiteral(".pending")));
}

// The set an import was writing when it was killed (named in its journal, in no catalogue) is
// removed by the next import, whose game then takes the name; a set the catalogue names, and the
// user's own files, stay.
TEST_F(MusicImporterTest, TheNextImportRemovesTheSetAKilledImportLeft)
{
    const QString roms = App + QStringLiteral("roms/");
    ASSERT_TRUE(WriteBytes(roms + QStringLiteral("pocketo_2.zip"), "half"));
    ASSERT_TRUE(WriteBytes(Paths.ListFolder + QStringLiteral("pocketo_2.lst"), "half"));
    ASSERT_TRUE(WriteBytes(Paths.UserCatalogue + QStringLiteral(".pending"), "pocketo_2"));
    const TImportReport report = Import();
    ASSERT_FALSE(report.Games.empty());
    EXPECT_EQ(report.Games[0].SetName, QStringLiteral("pocketo_2")) << "the name is free again";
    EXPECT_NE(ReadBytes(roms + QStringLiteral("pocketo_2.zip")), QByteArray("half"));
    EXPECT_TRUE(QFile::exists(App + QStringLiteral("roms2/pocketo.zip"))) << "the user's own set stays";
    EXPECT_FALSE(QFile::exists(Paths.UserCatalogue + QStringLiteral(".pending")));

    // A journal naming a set the catalogue knows touches nothing.
    ASSERT_TRUE(WriteBytes(Paths.UserCatalogue + QStringLiteral(".pending"), "pocketo_2"));
    ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/more/new.nsf"), MakeNsf("Brand New", "", "", 1, 1)));
    Import();
    EXPECT_TRUE(QFile::exists(roms + QStringLiteral("pocketo_2.zip")));
    EXPECT_TRUE(ReadBytes(Paths.UserCatalogue).contains("[game pocketo_2]"));
}

// A set never holds more than the engine loads for one game: the files past the bound stay out,
// with their songs, and the report says why.
TEST_F(MusicImporterTest, ASetNeverPassesWhatTheEngineLoads)
{
    TWalkLimits limits;
    limits.MaxSetBytes = Field.size() + Opening.size(); // the quest's first two songs fit
    const TImportReport report = TMusicImporter(Paths, limits).Import(Root);
    const QByteArray catalogue = ReadBytes(Paths.UserCatalogue);
    const qsizetype quest = catalogue.indexOf("[game ostrelq_2]");
    ASSERT_GE(quest, 0);
    EXPECT_TRUE(catalogue.mid(quest).contains("rom = 01 Opening.vgm"));
    EXPECT_FALSE(catalogue.mid(quest).contains("rom = 10 Ending.vgm"));
    bool said = false;
    for (const TWalkedFile& skipped : report.Skipped)
        said = said || (skipped.Path.endsWith(QStringLiteral("/10 Ending.vgm")) &&
                        skipped.Reason.contains(QStringLiteral("would pass")));
    EXPECT_TRUE(said);
    const QByteArray list = ReadBytes(Paths.ListFolder + QStringLiteral("ostrelq_2.lst"));
    EXPECT_FALSE(list.contains("#002")) << list.toStdString();
}

TEST_F(MusicImporterTest, TheSameMusicTwiceInOneImportIsImportedOnce)
{
    // In another folder, after its first copy has become a set; and twice in one folder.
    ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/copy/again.gbs"), Gbs));
    ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/twice/a.nsf"), MakeNsf("Twice", "", "", 1, 1)));
    ASSERT_TRUE(WriteBytes(Root + QStringLiteral("/twice/b.nsf"), MakeNsf("Twice", "", "", 1, 1)));
    const TImportReport report = Import();
    EXPECT_EQ(report.Games.size(), 5u);
    ASSERT_EQ(report.Known.size(), 1u);
    EXPECT_EQ(report.Known[0].Reason, QStringLiteral("pocketo_2"));
    ASSERT_EQ(report.Skipped.size(), 4u);
    EXPECT_EQ(report.Skipped[3].Path, Root + QStringLiteral("/twice/b.nsf"));
    EXPECT_EQ(report.Skipped[3].Reason,
              QStringLiteral("the same music as ") + Root + QStringLiteral("/twice/a.nsf"));
}

TEST_F(MusicImporterTest, ACancelKeepsWhatWasWrittenInTheCatalogue)
{
    // Cancel once the playlist of the second folder is read: the first folder's games are written.
    std::atomic<bool> cancel{false};
    const TImportReport report = TMusicImporter(Paths).Import(
        Root, [&](int done, int) { cancel = done >= 3; }, &cancel);
    EXPECT_TRUE(report.Cancelled);
    ASSERT_EQ(report.NewSets(), QStringList({QStringLiteral("pocketo_2"), QStringLiteral("ostrelr_2")}));
    EXPECT_TRUE(report.Summary().endsWith(QStringLiteral("; cancelled.")));
    const QByteArray catalogue = ReadBytes(Paths.UserCatalogue);
    EXPECT_TRUE(catalogue.contains("[game pocketo_2]"));
    EXPECT_TRUE(catalogue.contains("[game ostrelr_2]"));
    EXPECT_FALSE(catalogue.contains("[game ostrela]"));
    EXPECT_EQ(QDir(App + QStringLiteral("roms")).entryList(QDir::Files),
              QStringList({QStringLiteral("ostrelr_2.zip"), QStringLiteral("pocketo_2.zip")}));
}

void SetLe32(QByteArray& b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// Nine rips of one folder, one of which the engine refuses: the other eight make the set, and the
// bad one is skipped with the engine's own reason. Files the engine plays although their headers
// look odd (a second chip's flag, samples read without a seek) are imported.
TEST_F(MusicImporterTest, AFileTheEngineRefusesIsSkippedAndTheRestOfItsFolderImported)
{
    const QString folder = FDir.path() + QStringLiteral("/nine");
    for (int i = 1; i <= 9; ++i) {
        TVgmSpec spec{.Track = QStringLiteral("Song %1").arg(i), .Game = QStringLiteral("Nine Songs")};
        spec.Tone = 10 + i;
        QByteArray vgm = MakeVgm(spec);
        if (i == 4)
            SetLe32(vgm, 0x0C, 1); // a 1 Hz SN76489 makes libgme assert
        if (i == 5)
            SetLe32(vgm, 0x0C, 3579545u | 0x40000000u); // a second SN76489
        if (i == 6) {
            // A sample read before any seek, at the end of the data.
            vgm.insert(0x40, "\x80", 1);
            SetLe32(vgm, 0x04, uint32_t(vgm.size() - 4));
            SetLe32(vgm, 0x14, uint32_t(vgm.indexOf("Gd3 ") - 0x14));
        }
        ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/%1.vgm").arg(i), vgm));
    }
    const TImportReport report = TMusicImporter(Paths).Import(folder);
    EXPECT_TRUE(report.Errors.isEmpty()) << report.Errors.join('\n').toStdString();
    ASSERT_EQ(report.Skipped.size(), 1u);
    EXPECT_EQ(report.Skipped[0].Path, folder + QStringLiteral("/4.vgm"));
    EXPECT_EQ(report.Skipped[0].Reason,
              QStringLiteral("the VGM gives the SN76489 an impossible clock of 1 Hz"));
    ASSERT_EQ(report.Games.size(), 1u);
    EXPECT_EQ(report.Games[0].Files, 8);
    TZipDirectory zip;
    ASSERT_TRUE(zip.Open(App + QStringLiteral("roms/") + report.Games[0].SetName + QStringLiteral(".zip")));
    ASSERT_EQ(zip.Count(), 8);
    for (int i = 0; i < zip.Count(); ++i)
        EXPECT_NE(zip.GetZipEntryInfo(i).FileName, QStringLiteral("4.vgm"));
}

// Rip tools leave "Game Name" (or nothing) where nobody filled in the tags: such folders are games
// of their own, named by their folders, and placeholder song titles give way to the file names.
TEST_F(MusicImporterTest, PlaceholderTagsGroupByFolder)
{
    const QString root = FDir.path() + QStringLiteral("/untagged");
    int tone = 40;
    for (const char* folder : {"Alpha Rips", "Beta Rips"})
        for (const char* game : {"Game Name", "", "game name "}) {
            TVgmSpec spec{.Track = QStringLiteral("Track Name"), .Game = QString::fromLatin1(game)};
            spec.Tone = ++tone;
            ASSERT_TRUE(WriteBytes(root + QLatin1Char('/') + QLatin1String(folder) +
                                       QStringLiteral("/%1 song.vgm").arg(tone),
                                   MakeVgm(spec)));
        }
    const TImportReport report = TMusicImporter(Paths).Import(root);
    EXPECT_TRUE(report.Errors.isEmpty()) << report.Errors.join('\n').toStdString();
    ASSERT_EQ(report.Games.size(), 2u);
    EXPECT_EQ(report.Games[0].Title, QStringLiteral("Alpha Rips"));
    EXPECT_EQ(report.Games[1].Title, QStringLiteral("Beta Rips"));
    for (const TImportedGame& game : report.Games)
        EXPECT_EQ(game.Files, 3);
    const QByteArray list = ReadBytes(Paths.ListFolder + report.Games[0].SetName + QStringLiteral(".lst"));
    EXPECT_TRUE(list.contains("#000 41 song")) << list.toStdString();
    EXPECT_FALSE(list.contains("Track Name")) << list.toStdString();
}

} // namespace

// A Japanese rip: its header and its playlist in Shift-JIS, imported on a machine whose own code
// page is 1252. The catalogue and the track list, both UTF-8, must carry the Japanese texts.
TEST_F(MusicImporterTest, ShiftJisRipsArriveInJapanese)
{
    const QString rips = FDir.path() + QStringLiteral("/japanese");
    // オリジナル曲, ステージ1 and ボス in Shift-JIS.
    const QByteArray original("\x83\x49\x83\x8A\x83\x57\x83\x69\x83\x8B\x8B\xC8");
    const QByteArray stage("\x83\x58\x83\x65\x81\x5B\x83\x57\x82\x50");
    const QByteArray boss("\x83\x7B\x83\x58");
    ASSERT_TRUE(WriteBytes(rips + QStringLiteral("/orig.nsf"), MakeNsf(original, "", "1988 Ostrel", 2, 1)));
    ASSERT_TRUE(
        WriteBytes(rips + QStringLiteral("/orig.m3u"),
                   "orig.nsf::NSF,1," + stage + ",1:00,,4\r\norig.nsf::NSF,2," + boss + ",0:45,,\r\n"));
    const TImportReport report = TMusicImporter(Paths).Import(rips);
    EXPECT_TRUE(report.Errors.isEmpty()) << report.Errors.join('\n').toStdString();
    ASSERT_EQ(report.NewSets().size(), 1);
    const QString set = report.NewSets()[0];
    const QString list = QString::fromUtf8(ReadBytes(Paths.ListFolder + set + QStringLiteral(".lst")));
    EXPECT_TRUE(list.contains(QString::fromUtf8("オリジナル曲"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QString::fromUtf8("#000 ステージ１"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QString::fromUtf8("#001 ボス"))) << list.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(Paths.UserCatalogue))
                    .contains(QString::fromUtf8("title = オリジナル曲")));
}
