// The names of logged WAV files: the fixed form, the user's scheme and the path rules.
#include "WavFileName.h"
#include "TFakeEngine.h"
#include "TWavNamer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace {

// Checks three layers, from plain text to the disk. SchemeWavName and FixedWavName turn fields
// into a bare name, WavFilePath puts the folder, an optional number and ".wav" around it, and
// TWavNamer works from the engine, player state and settings and also claims the file. The first
// two layers are tested with plain values. The last runs in a fixture with its own temporary
// folder, where a namer's claim carries over from one request to the next, so tests that ask twice
// depend on the order of their calls.
TTrackList Entry(int song, const char* text)
{
    TTrackList entry;
    entry.Song_No = song;
    entry.Text = QString::fromUtf8(text);
    return entry;
}

// CurListIndex is a row of the track list counted from 0, text lines included. With -1 there is no
// row to count up to, and %ORDR becomes four dashes.
struct TSchemeCase
{
    const char* Scheme;
    int CurSong;
    const char* SongTitle;
    int CurListIndex;
    const char* Expected;
};

class SchemeNames : public ::testing::TestWithParam<TSchemeCase>
{
};

TEST_P(SchemeNames, ReplacesPlaceholdersInOrder)
{
    const TSchemeCase& c = GetParam();
    // Rows 0 and 2 are text lines, so song 3 on the fifth row is the third playable entry.
    const TTrackListEntries list{Entry(-1, "Stage 1"), Entry(1, "Opening"), Entry(-1, "Stage 2"),
                                 Entry(2, "Theme"),    Entry(3, "Ending"),  Entry(7, "Boss")};
    TWavNameFields fields;
    fields.RomName = QStringLiteral("sf2");
    fields.Title = QStringLiteral("Street Fighter II");
    fields.CurSong = c.CurSong;
    fields.SongTitle = QString::fromUtf8(c.SongTitle);
    fields.CurListIndex = c.CurListIndex;
    // The fields hold a pointer to the list, so the list has to live until SchemeWavName returns.
    fields.TrackList = &list;
    EXPECT_EQ(SchemeWavName(QString::fromUtf8(c.Scheme), fields), QString::fromUtf8(c.Expected));
}

// %ORDR counts the entries with a song number up to and including the current row: row 4 passes
// songs 1, 2 and 3 and gives 003, while row 3 gives 002. Numbers are padded to three digits but
// not cut, so 1234 stays whole. Placeholders match by exact case, and characters such as the
// slash, colon and question mark become underscores.
INSTANTIATE_TEST_SUITE_P(
    WavNames, SchemeNames,
    ::testing::Values(TSchemeCase{"%ORDR %GDSC (%ZIP) [#%TNUM] %SDSC", 3, "Ending", 4,
                                  "003 Street Fighter II (sf2) [#003] Ending"},
                      TSchemeCase{"%ORDR-%TNUM", 3, "", -1, "----003"},
                      TSchemeCase{"%TNUM %SDSC", 12, "Who: Me?", 4, "012 Who_ Me_"},
                      TSchemeCase{"a/b\\c<d>e*f\"g|h", 1, "", 1, "a_b_c_d_e_f_g_h"},
                      TSchemeCase{"%zip %Tnum %TNUM", 1234, "", 1, "%zip %Tnum 1234"},
                      // A title that looks like a later placeholder is replaced in its turn.
                      TSchemeCase{"%SDSC", 4, "%ZIP and %ORDR", 3, "%ZIP and 002"},
                      // An index past the last row counts every playable entry.
                      TSchemeCase{"%ORDR", 3, "", 40, "004"}));

TEST(WavNames, SchemeIsCutAt250Characters)
{
    TWavNameFields fields;
    fields.SongTitle = QString(300, QLatin1Char('x'));
    EXPECT_EQ(SchemeWavName(QStringLiteral("%SDSC"), fields).size(), 250);
    // Characters outside the basic plane are never split by the cut.
    fields.SongTitle = QString(1, QLatin1Char('a')) + QString::fromUtf8("😀").repeated(260);
    const QString cut = SchemeWavName(QStringLiteral("%SDSC"), fields);
    // The text is one 'a' and 260 emoji of two UTF-16 units each. A cut at 250 units would keep
    // the 'a', 124 emoji and half of the next, so the limit has to count whole characters: 250 of
    // them are 499 units here.
    EXPECT_EQ(cut.toUcs4().size(), 250);
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(WavNames, FixedFormAndFullPath)
{
    EXPECT_EQ(FixedWavName(QStringLiteral("sf2"), 5), QStringLiteral("sf2-005"));
    EXPECT_EQ(FixedWavName(QStringLiteral("sf2"), 1234), QStringLiteral("sf2-1234"));
    // With the slash replaced, the name stays a single path component even though the dots are
    // kept.
    EXPECT_EQ(FixedWavName(QStringLiteral("../x"), 1), QStringLiteral(".._x-001"));
    // A relative folder is placed under the application folder, while an absolute one is used
    // alone. A slash already at the end of the folder is not doubled.
    EXPECT_EQ(WavFilePath(QStringLiteral("/opt/ostrel/"), QStringLiteral("waves"), QStringLiteral("sf2-005")),
              QStringLiteral("/opt/ostrel/waves/sf2-005.wav"));
    EXPECT_EQ(
        WavFilePath(QStringLiteral("/opt/ostrel/"), QStringLiteral("/music/logs/"), QStringLiteral("a")),
        QStringLiteral("/music/logs/a.wav"));
}

TEST(WavNames, LongNamesFitOneFileNameOnDisk)
{
    // 250 characters of Japanese are 750 bytes, three times what one file name may hold.
    const QString name = QString::fromUtf8("曲").repeated(250);
    const QString path = WavFilePath(QStringLiteral("/a/"), QStringLiteral("w"), name);
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    EXPECT_TRUE(fileName.endsWith(QStringLiteral(".wav")));
    EXPECT_LE(QFile::encodeName(fileName).size(), 255);
    // The lower bound catches a cut that takes too much. ".wav" needs 4 of the 255 bytes and 83
    // characters of 3 bytes make 249, 253 in all; 82 characters would give 250 and fail.
    EXPECT_GT(QFile::encodeName(fileName).size(), 250);
}

class WavNamerTest : public ::testing::Test
{
protected:
    // Prepares a request whose fixed name is "sf2-005.wav": game 0 carries the same set name in
    // the ROM list and in the engine, and the song is 5.
    WavNamerTest()
    {
        TROMList rom;
        rom.RomName = QStringLiteral("sf2");
        rom.Title = QStringLiteral("Street Fighter II");
        RomList = {rom};
        Engine.SetCurGame(0);
        Engine.Game(0).RomName = QStringLiteral("sf2");
        State.CurSong = 5;
        Settings.WavPath = QStringLiteral("waves");
    }

    QString Written() { return WrittenBy(Namer); }
    // Asks the given namer for a path as the engine would, and keeps the returned text in Note for
    // the test to check. The buffer starts full of 'x' instead of zeros, so an empty result means
    // that WriteWavPath itself wrote the terminator.
    QString WrittenBy(TWavNamer& namer)
    {
        std::vector<char> buffer(EnginePathBufferSize, 'x');
        Note = namer.WriteWavPath(buffer.data());
        return QFile::decodeName(buffer.data());
    }
    // Gives the path expected in the folder set by the constructor. An empty name gives the folder
    // itself.
    QString Waves(const char* name) const
    {
        return AppDir + QStringLiteral("waves/") + QString::fromUtf8(name);
    }

    // The order of these members matters: AppDir takes its path from Dir, and Namer is given the
    // members above it. Namer is built before the constructor body fills the settings and the ROM
    // list, so the tests rely on it reading them at each request. Dir removes its folder when the
    // test ends.
    QTemporaryDir Dir;
    QString AppDir = Dir.path() + QLatin1Char('/');
    TFakeEngine Engine;
    TPlayerState State;
    TSettings Settings;
    std::vector<TROMList> RomList;
    TWavNamer Namer{Engine, State, Settings, RomList, AppDir};
    QString Note;
};

TEST_F(WavNamerTest, SchemeNeedsBothTheSettingAndAList)
{
    State.SongTitle = QStringLiteral("Ryu");
    Settings.WavFileNameFormat = QStringLiteral("%ZIP %SDSC");
    for (const bool user : {false, true})
        for (const bool hasList : {false, true}) {
            Settings.UserWavFileName = user;
            State.HasList = hasList;
            // Three of the four rounds expect the same unnumbered name, so asking for a path here
            // must not leave that name taken for the next round.
            EXPECT_EQ(Namer.NextWavPath(),
                      AppDir + (user && hasList ? "waves/sf2 Ryu.wav" : "waves/sf2-005.wav"))
                << user << hasList;
        }
}

TEST_F(WavNamerTest, MakesTheFolderAndAnswersInTheBuffer)
{
    // The folder does not exist before this call: Dir starts empty, and the constructor sets no
    // more than the folder's name.
    EXPECT_EQ(Written(), AppDir + QStringLiteral("waves/sf2-005.wav"));
    EXPECT_TRUE(QDir(AppDir + QStringLiteral("waves")).exists());
}

TEST_F(WavNamerTest, AFreeNameIsClaimedAtOnceAndNeedsNoNote)
{
    EXPECT_EQ(Written(), Waves("sf2-005.wav"));
    EXPECT_EQ(Note, QString());
    // Claimed as an empty file, which the engine then opens and writes.
    EXPECT_TRUE(QFileInfo(Waves("sf2-005.wav")).isFile());
    EXPECT_EQ(QFileInfo(Waves("sf2-005.wav")).size(), 0);
}

// Whatever holds the name stays exactly as it was; the recording takes the next number.
struct TTakenNameCase
{
    const char* Kind;
    // Plain function pointers suffice because the lambdas in the table capture nothing. The first
    // argument is the name the namer will want, the second a path in another folder that the link
    // cases use as their target.
    void (*Make)(const QString& path, const QString& outside);
    bool (*Unchanged)(const QString& path, const QString& outside);
};

// Opening for writing empties an existing file first. A failed ASSERT leaves this helper but not
// the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened distinct from an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const TTakenNameCase TakenNameCases[] = {
    {"an earlier recording", [](const QString& p, const QString&) { WriteBytes(p, "RIFF an old take"); },
     [](const QString& p, const QString&) { return ReadBytes(p) == "RIFF an old take"; }},
    {"an empty file", [](const QString& p, const QString&) { WriteBytes(p, ""); },
     [](const QString& p, const QString&) { return QFileInfo(p).isFile() && QFileInfo(p).size() == 0; }},
    {"a folder", [](const QString& p, const QString&) { QDir().mkpath(p + "/inside"); },
     [](const QString& p, const QString&) { return QFileInfo(p + "/inside").isDir(); }},
    {"a FIFO", [](const QString& p, const QString&) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
     [](const QString& p, const QString&) {
         struct stat st
         {
         };
         // lstat looks at the entry without opening it; opening a FIFO for reading would block
         // until a writer came.
         return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
     }},
    {"a link to someone's file",
     [](const QString& p, const QString& outside) {
         WriteBytes(outside, "precious");
         QFile::link(outside, p);
     },
     [](const QString& p, const QString& outside) {
         return QFileInfo(p).isSymLink() && ReadBytes(outside) == "precious";
     }},
    {"a link that leads nowhere", [](const QString& p, const QString& outside) { QFile::link(outside, p); },
     [](const QString& p, const QString& outside) {
         // Creating a file through a dangling link would normally create its target, so the target
         // must still be absent as well as the link present.
         return QFileInfo(p).isSymLink() && !QFileInfo::exists(outside);
     }},
};

TEST_F(WavNamerTest, ANameHeldByAnythingIsNeverReplacedAndTheRecordingTakesANumber)
{
    for (const TTakenNameCase& c : TakenNameCases) {
        // A new folder for each case keeps "(2)" free. From the second round on, the namer's
        // previous claim lies in a folder that is already gone, and it must still give a name.
        QTemporaryDir folder;
        Settings.WavPath = folder.path();
        const QString taken = folder.filePath(QStringLiteral("sf2-005.wav"));
        // The pointer difference is the case's index, which works because c is a reference into
        // the array. Each case thus has its own outside path, and the file written for case 4 does
        // not give the dangling link of case 5 a target.
        const QString outside = Dir.filePath(QStringLiteral("outside-%1").arg(&c - TakenNameCases));
        c.Make(taken, outside);
        EXPECT_EQ(Written(), folder.filePath(QStringLiteral("sf2-005 (2).wav"))) << c.Kind;
        EXPECT_TRUE(c.Unchanged(taken, outside)) << c.Kind;
        EXPECT_EQ(Note, QStringLiteral(
                            "Recording as (2): \"sf2-005.wav\" exists, kept; new file \"sf2-005 (2).wav\""))
            << c.Kind;
    }
}

TEST_F(WavNamerTest, NumbersGoOnPastEveryNameInUse)
{
    QDir().mkpath(Waves(""));
    for (const char* name : {"sf2-005.wav", "sf2-005 (2).wav", "sf2-005 (3).wav"})
        WriteBytes(Waves(name), "RIFF");
    EXPECT_EQ(Written(), Waves("sf2-005 (4).wav"));
    // The user's scheme is numbered the same way, after its own name.
    Settings.UserWavFileName = true;
    State.HasList = true;
    // The dot in "v1.0" shows that the number goes just before the final ".wav" and not at the
    // first dot of the name.
    Settings.WavFileNameFormat = QStringLiteral("%ZIP v1.0 %TNUM");
    WriteBytes(Waves("sf2 v1.0 005.wav"), "RIFF");
    EXPECT_EQ(Written(), Waves("sf2 v1.0 005 (2).wav"));
}

// Two programs logging the same song at once: the first one's claim holds the name before its
// engine has opened the file, so the second cannot be given the same file.
TEST_F(WavNamerTest, TwoInstancesNamingTheSameSongGetTwoFiles)
{
    TWavNamer other{Engine, State, Settings, RomList, AppDir};
    EXPECT_EQ(Written(), Waves("sf2-005.wav"));
    // The first claim is still an empty file, yet it counts as taken, because a namer gives back
    // its own claims and not those of another.
    EXPECT_EQ(WrittenBy(other), Waves("sf2-005 (2).wav"));
}

TEST_F(WavNamerTest, AClaimTheEngineNeverWroteToIsGivenBackAtTheNextRequest)
{
    EXPECT_EQ(Written(), Waves("sf2-005.wav"));
    // Another song started before the engine opened the file: the same song again gets the name.
    EXPECT_EQ(Written(), Waves("sf2-005.wav"));
    // Once the engine has written to it, it is a recording to keep.
    WriteBytes(Waves("sf2-005.wav"), "RIFF");
    EXPECT_EQ(Written(), Waves("sf2-005 (2).wav"));
    EXPECT_EQ(ReadBytes(Waves("sf2-005.wav")), "RIFF");
}

TEST(WavNames, ANumberedLongNameStillFitsOneFileNameOnDisk)
{
    const QString name = QString::fromUtf8("曲").repeated(250);
    // The number takes its room from the name. " (2).wav" is 8 bytes, so 83 characters would make
    // 257; 82 make 254. " (9999).wav" is 11 bytes and leaves room for 81, again 254.
    for (const int number : {2, 12, 9999}) {
        const QString path = WavFilePath(QStringLiteral("/a/"), QStringLiteral("w"), name, number);
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_TRUE(fileName.endsWith(QStringLiteral(" (%1).wav").arg(number))) << number;
        EXPECT_LE(QFile::encodeName(fileName).size(), 255) << number;
    }
    EXPECT_EQ(WavFilePath(QStringLiteral("/a/"), QStringLiteral("w"), QStringLiteral("sf2-005"), 3),
              QStringLiteral("/a/w/sf2-005 (3).wav"));
}

TEST_F(WavNamerTest, PathTooLongForTheBufferIsNoName)
{
    // The folder alone is one character longer than the whole buffer, before any file name or
    // terminator. The answer must be empty, not a shortened path that would point elsewhere.
    Settings.WavPath = QStringLiteral("/") + QString(EnginePathBufferSize, QLatin1Char('d'));
    EXPECT_EQ(Written(), QString());
}

} // namespace
