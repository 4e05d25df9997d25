// Tests of reading track list files: head, blocks, song lines, options, encodings and messages.
#include "TTrackListFile.h"
#include "TrackListMessages.h"

#include <gtest/gtest.h>

namespace {

// Feeds small lists to the reader as bytes and compares the entries, head values and messages that
// come back. Load joins lines and hands them to LoadBytes, which runs a new reader on Target() and
// leaves the outcome in the fixture's fields for the checks. An error in a line stops the reading
// with one message but keeps the entries before it. A missing "$end" only adds a message, and a
// list without a single song counts as not loaded.
class TrackListFileTest : public ::testing::Test
{
protected:
    // Joins lines with CR LF, as the files are written on the system the lists come from.
    bool Load(const QStringList& lines, TCodePage codePage = TCodePage::Western)
    {
        // The last line gets its line end as well; tests of an unfinished last line use LoadBytes.
        // The text goes out as UTF-8, so the code page matters only to tests that pass raw bytes.
        return LoadBytes(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", codePage);
    }
    bool LoadBytes(const QByteArray& bytes, TCodePage codePage = TCodePage::Western)
    {
        // The return value only says whether the list counts as loaded. List may hold entries
        // after a false, so tests check it separately.
        Result = TTrackListFile(codePage).LoadTrackList(bytes, Target());
        return Result.Loaded;
    }
    // The reader writes through this into the fixture's own fields, which is why the checks can
    // read List, SongMax and the others after a load.
    TTrackListTarget Target() { return {List, DefaultSong, SongMax, FixedVolume}; }
    QString OnlyMessage() const
    {
        // A count other than one fails here without ending the test. value(0) then gives an empty
        // string if there is no message, so nothing is read past the end.
        EXPECT_EQ(Result.Messages.size(), 1);
        return Result.Messages.value(0);
    }

    TTrackListResult Result;
    TTrackListEntries List;
    // Starting values unlike the -1 that stands for a value not given, so a test can see that a
    // file without the directive resets SongMax and FixedVolume.
    int DefaultSong = 3;
    int SongMax = 55;
    int FixedVolume = 66;
};

// The defaults describe a line without options: no time, no length and foNoCare. Times and lengths
// are in milliseconds.
TTrackList Entry(int no, const char* st, const QString& text, int playTime = 0, TFadeOut fade = foNoCare,
                 int length = 0)
{
    TTrackList e;
    e.Song_No = no;
    e.Song_St = QString::fromLatin1(st);
    e.Text = text;
    e.PlayTime = playTime;
    e.FadeOut = fade;
    e.FOLength = length;
    return e;
}

// A test below replaces the line at index 7, so lines added or moved before it would break that
// test.
const QStringList WorkedExample = {
    QStringLiteral("// Sound test list"),
    QStringLiteral("$version=2"),
    QStringLiteral("$songmax=127"),
    QStringLiteral("$default=1"),
    QStringLiteral("$main"),
    QStringLiteral("// ----"),
    QStringLiteral("Stage 1"),
    QStringLiteral("#001 Opening <time=\"1:30\" fadeout=\"no\">"),
    QStringLiteral("$1A Boss &lt;Final&gt; <time=\"2:05.5\" fadeoutlength=\"5\">"),
    QStringLiteral("#2 Ending"),
    QStringLiteral("$end"),
};

TEST_F(TrackListFileTest, WorkedExampleLineByLine)
{
    ASSERT_TRUE(Load(WorkedExample));
    EXPECT_TRUE(Result.Messages.isEmpty());
    EXPECT_EQ(SongMax, 127);
    EXPECT_EQ(DefaultSong, 1);
    EXPECT_EQ(FixedVolume, -1);
    // 1A is 26 and is written with three digits as 026, while a decimal number keeps the digits
    // typed, so 001 and 2 stay as they are. The time 2:05.5 is 125500 ms, and giving a time
    // without a fadeout option yields foNo. The comment line inside the block leaves no entry.
    const TTrackListEntries expected = {
        Entry(-1, "", QStringLiteral("Stage 1")),
        Entry(1, "001", QStringLiteral("Opening"), 90000, foNo, 0),
        Entry(26, "026", QStringLiteral("Boss <Final>"), 125500, foNo, 5000),
        Entry(2, "2", QStringLiteral("Ending")),
    };
    EXPECT_EQ(List, expected);
}

TEST_F(TrackListFileTest, WorkedExampleWithABadTimeKeepsTheEntriesBefore)
{
    QStringList lines = WorkedExample;
    // Index 7 is the eighth line, and messages count lines from 1.
    lines[7] = QStringLiteral("#001 Opening <time=\"1:3x\" fadeout=\"no\">");
    EXPECT_FALSE(Load(lines));
    EXPECT_EQ(OnlyMessage(),
              QStringLiteral("Error found in the track list.   \n\r\n\rInvalid time setting.\n\rLine: 8  "));
    EXPECT_EQ(List, TTrackListEntries{Entry(-1, "", QStringLiteral("Stage 1"))});
}

TEST_F(TrackListFileTest, WithoutMainTheListIsEmpty)
{
    EXPECT_FALSE(Load({QStringLiteral("$songmax=5"), QStringLiteral("#1 Song"), QStringLiteral("x")}));
    EXPECT_EQ(OnlyMessage(), QStringLiteral("List file is empty.  "));
    EXPECT_TRUE(List.isEmpty());
    // The head is read although no "$main" follows, so its values are set even when the list does
    // not load. The song line out there is not an entry.
    EXPECT_EQ(SongMax, 5);
}

TEST_F(TrackListFileTest, OnlyTextLinesAreAppendedThenTheListIsEmpty)
{
    EXPECT_FALSE(Load({QStringLiteral("$main"), QStringLiteral("One"), QString(), QStringLiteral("Two"),
                       QStringLiteral("$end")}));
    EXPECT_EQ(OnlyMessage(), EmptyListMessage);
    // An empty line inside a block is an entry with an empty text. Text entries stay in the list,
    // but without a song among them the load still fails.
    EXPECT_EQ(List, (TTrackListEntries{Entry(-1, "", QStringLiteral("One")), Entry(-1, "", QString()),
                                       Entry(-1, "", QStringLiteral("Two"))}));
}

struct TSongLineCase
{
    const char* Line;
    int SongNo;
    const char* SongSt;
    const char* Text;
};

TEST_F(TrackListFileTest, SongLines)
{
    // One blank ends the number, so a second one belongs to the title. With options in angle
    // brackets, the title is trimmed and whatever follows the brackets is dropped; without them,
    // blanks stay. A lone < or > is plain text. Escapes are decoded in any case of letters, and
    // decoded brackets do not count as options, so an escaped time stays in the title.
    const TSongLineCase cases[] = {
        {"#001 Title", 1, "001", "Title"},
        {"$1A Title", 26, "026", "Title"},
        {"#5  Two blanks", 5, "5", " Two blanks"},
        {"#7 Title <time=\"1:00\"> dropped", 7, "7", "Title"},
        {"#7   Padded   <time=\"1:00\">", 7, "7", "Padded"},
        {"#8 Only < no close", 8, "8", "Only < no close"},
        {"#9 Only > no open ", 9, "9", "Only > no open "},
        {"#1 A &lt;b&gt; c", 1, "1", "A <b> c"},
        {"#1 A &LT;b&Gt; c", 1, "1", "A <b> c"},
        {"#1 &lt;time=\"1:00\"&gt;", 1, "1", "<time=\"1:00\">"},
        {"#9999999 Max", 9999999, "9999999", "Max"},
        {"$0 Zero", 0, "000", "Zero"},
        {"#1 ", 1, "1", ""},
    };
    for (const TSongLineCase& c : cases) {
        Result = {};
        ASSERT_TRUE(Load({QStringLiteral("$main"), QString::fromLatin1(c.Line), QStringLiteral("$end")}))
            << c.Line;
        EXPECT_TRUE(Result.Messages.isEmpty()) << c.Line;
        // Ends the test if the count is wrong, before List[0] could be read from an empty list.
        ASSERT_EQ(List.size(), 1) << c.Line;
        EXPECT_EQ(List[0].Song_No, c.SongNo) << c.Line;
        EXPECT_EQ(List[0].Song_St, QString::fromLatin1(c.SongSt)) << c.Line;
        EXPECT_EQ(List[0].Text, QString::fromLatin1(c.Text)) << c.Line;
    }
}

struct TErrorCase
{
    const char* Head;
    const char* Line;
    QString Message;
};

TEST_F(TrackListFileTest, ErrorsStopTheReadingWithTheirMessage)
{
    // The failing line is always the third of the file.
    const TErrorCase cases[] = {
        {"// head", "#10000000 X",
         QStringLiteral(
             "Error found in the list file.   \n\r\n\rThe largest song number is 9999999. - Line: 3  ")},
        {"// head", "$989681 X", SongNumberTooLargeMessage(3)},
        {"// head", "#12",
         QStringLiteral("Found an error in the list file.   \n\rInvalid Number - Line : 3  ")},
        {"// head", "#1a Title", InvalidNumberMessage(3)},
        {"// head", "# 1 Title", InvalidNumberMessage(3)},
        {"// head", "$G1 Title", InvalidNumberMessage(3)},
        {"$version=1", "#1 T <abc>",
         QStringLiteral("Error found in the list file.   \n\r\n\rPlay time is not valid - Line: 3  ")},
        {"$version=1", "#1 T <0:00.2>",
         QStringLiteral("Error found in the list file.   \n\r\n\rPlay time has to be longer than 0.3 second. "
                        "- Line: 3  ")},
        {"$version=1", "#1 T <>", PlayTimeTooShortMessage(3)},
        {"$version=2", "#1 T <fadeoutlength=\"1\">",
         QStringLiteral("Error found in the track list.   \n\r\n\rFadeout length must be between 2 and 60 "
                        "seconds.\n\rLine: 3  ")},
        {"$version=2", "#1 T <fadeoutlength=\"x\">",
         SongOptionsMessage(QStringLiteral("Invalid fadeout length."), 3)},
        {"$version=3", "#1 T <time=\"1:00\">",
         QStringLiteral("Unknown list version.   \n\r\n\rList format version: 3    ")},
    };
    // $989681 is 10000001, so the limit of 9999999 holds for hexadecimal numbers too. In version 1
    // empty brackets count as a time of 0 and fall under the 0.3 second limit.
    for (const TErrorCase& c : cases) {
        Result = {};
        EXPECT_FALSE(Load({QString::fromLatin1(c.Head), QStringLiteral("$main"), QString::fromLatin1(c.Line),
                           QStringLiteral("#2 Never"), QStringLiteral("$end")}))
            << c.Line;
        EXPECT_EQ(OnlyMessage(), c.Message) << c.Line;
        // Shows two things at once: the failing line left no half-read entry, and the good line
        // after it was not reached.
        EXPECT_TRUE(List.isEmpty()) << c.Line;
    }
}

TEST_F(TrackListFileTest, HeadDirectives)
{
    ASSERT_TRUE(Load({QStringLiteral("$fixed_volume=80"), QStringLiteral("// $songmax=9"),
                      QStringLiteral("x $default=$10"), QStringLiteral("$main"), QStringLiteral("#1 A"),
                      QStringLiteral("$end")}));
    EXPECT_EQ(FixedVolume, 80);
    // The directive is found behind other text in its line, and the value takes the same forms as
    // a song number: $10 is 16.
    EXPECT_EQ(DefaultSong, 16);
    EXPECT_EQ(SongMax, -1); // the comment line is not read
}

TEST_F(TrackListFileTest, BadDirectiveValues)
{
    EXPECT_FALSE(Load({QStringLiteral("// c"), QStringLiteral("$default=abc")}));
    // The bad value ends the reading at once, so there is no second message about an empty list,
    // although the file has no "$main".
    EXPECT_EQ(OnlyMessage(), InvalidNumberMessage(2));
    Result = {};
    EXPECT_FALSE(Load({QStringLiteral("$songmax=10000000")}));
    EXPECT_EQ(OnlyMessage(), SongNumberTooLargeMessage(1));
    // A value over the limit is not stored. The field holds the -1 of a fresh read, neither
    // 10000000 nor the 55 it started with.
    EXPECT_EQ(SongMax, -1);
}

TEST_F(TrackListFileTest, MainLineMayCarryADirectiveAndMayBeAComment)
{
    ASSERT_TRUE(Load({QStringLiteral("// $main $songmax=4"), QStringLiteral("#1 A"), QStringLiteral("$end"),
                      QStringLiteral("$main $songmax=6"), QStringLiteral("#2 B"), QStringLiteral("$end")}));
    // The value of the second "$main" line stands, so directives still count after a block has
    // been closed. The first block opened from within a comment line, and its song is in the list.
    EXPECT_EQ(SongMax, 6);
    EXPECT_EQ(List,
              (TTrackListEntries{Entry(1, "1", QStringLiteral("A")), Entry(2, "2", QStringLiteral("B"))}));
}

TEST_F(TrackListFileTest, VersionTwoOptions)
{
    struct TCase
    {
        const char* Options;
        int PlayTime;
        TFadeOut FadeOut;
        int Length;
        // Empty where the options are accepted.
        QString Error;
    };
    // A time above 0 gives foNo unless fadeout says yes; an empty or zero time leaves foNoCare.
    // The value yes is read in any case of letters, but the option name is not, so Time is passed
    // over, as is a value without its closing quote. Both limits of the fade length are allowed: 2
    // gives 2000 ms and 60 gives 60000. The 0.3 second minimum of version 1 does not apply, so
    // 0:00.1 is 100 ms.
    const TCase cases[] = {
        {"<time=\"1:00\" fadeout=\"yes\">", 60000, foYes, 0, {}},
        {"<fadeout=\"YES\">", 0, foYes, 0, {}},
        {"<time=\"0:00.1\">", 100, foNo, 0, {}},
        {"<time=\"1:00\" fadeout=\"No\">", 60000, foNo, 0, {}},
        {"<time=\"1:00\" fadeout=\"maybe\">", 60000, foNo, 0, {}},
        {"<time=\"\" fadeoutlength=\"\">", 0, foNoCare, 0, {}},
        {"<time=\"0\">", 0, foNoCare, 0, {}},
        {"<fadeoutlength=\"60\">", 0, foNoCare, 60000, {}},
        {"<fadeoutlength=\"2\">", 0, foNoCare, 2000, {}},
        {"<fadeoutlength=\"1\">", 0, foNoCare, 0, FadeLengthRangeReason},
        {"<fadeoutlength=\"61\">", 0, foNoCare, 0, FadeLengthRangeReason},
        {"<fadeoutlength=\"x\">", 0, foNoCare, 0, FadeLengthInvalidReason},
        {"<time=\"1:3x\">", 0, foNoCare, 0, InvalidTimeReason},
        {"<Time=\"1:00\">", 0, foNoCare, 0, {}},
        {"<time=\"1:00>", 0, foNoCare, 0, {}},
    };
    for (const TCase& c : cases) {
        TTrackList entry;
        // A static function, so options can be tested without a file around them. It returns the
        // reason for a failure or an empty text, and QString treats null and empty as equal here.
        EXPECT_EQ(TTrackListFile::ParseSongOptions(QString::fromLatin1(c.Options), entry), c.Error)
            << c.Options;
        // After a failure the entry is not compared, so nothing here fixes what its fields then
        // hold.
        if (!c.Error.isEmpty())
            continue;
        EXPECT_EQ(entry.PlayTime, c.PlayTime) << c.Options;
        EXPECT_EQ(entry.FadeOut, c.FadeOut) << c.Options;
        EXPECT_EQ(entry.FOLength, c.Length) << c.Options;
    }
}

TEST_F(TrackListFileTest, VersionOneTimes)
{
    ASSERT_TRUE(Load({QStringLiteral("$version=1"), QStringLiteral("$main"), QStringLiteral("#1 A < 1:30 >"),
                      QStringLiteral("#2 B <0:00.3> x"), QStringLiteral("$end")}));
    // Blanks around the time inside the brackets do not matter, and text after them is dropped.
    // 0:00.3 is just long enough, since the limit of 300 ms is itself allowed. A version 1 time
    // gives foNo as well.
    EXPECT_EQ(List, (TTrackListEntries{Entry(1, "1", QStringLiteral("A"), 90000, foNo),
                                       Entry(2, "2", QStringLiteral("B"), 300, foNo)}));
}

TEST_F(TrackListFileTest, UnknownVersionWithoutOptionsLoads)
{
    // The version matters only once a line has options to read. The same version with a time in
    // brackets is among the errors above.
    EXPECT_TRUE(Load({QStringLiteral("$version=3"), QStringLiteral("$main"), QStringLiteral("#1 A"),
                      QStringLiteral("$end")}));
    EXPECT_TRUE(Result.Messages.isEmpty());
}

TEST_F(TrackListFileTest, TitleWithEndEndsTheBlock)
{
    ASSERT_TRUE(Load({QStringLiteral("$main"), QStringLiteral("#1 A"), QStringLiteral("#2 The $end of it"),
                      QStringLiteral("#3 C"), QStringLiteral("$end")}));
    // The search for "$end" covers the whole line and comes before the song is read. The second
    // song closes the block instead of joining it, and the third is already outside.
    EXPECT_EQ(List.size(), 1);
}

TEST_F(TrackListFileTest, LastLineWithoutEndIsNotAnEntry)
{
    // The file runs out at its last line, which is then not handled. The first song is already in
    // the list, so the load succeeds and the missing "$end" is only reported.
    EXPECT_TRUE(LoadBytes("$main\r\n#1 A\r\n#9 Last"));
    EXPECT_EQ(OnlyMessage(),
              QStringLiteral("An error found in the list file.   \n\r\n\r\"$end\" is missing.   "));
    EXPECT_EQ(List, TTrackListEntries{Entry(1, "1", QStringLiteral("A"))});

    // The end test comes before the line after "$main" is handled, so no "$end" message here.
    Result = {};
    EXPECT_FALSE(LoadBytes("$main\r\n#9 Last\r\n"));
    EXPECT_EQ(OnlyMessage(), EmptyListMessage);
}

TEST_F(TrackListFileTest, MessagesComeInTheOrderTheyArose)
{
    // The block runs to the end of the file without a song: first the missing "$end", then the
    // empty list.
    EXPECT_FALSE(LoadBytes("$main\r\nText\r\nmore"));
    EXPECT_EQ(Result.Messages, (QStringList{MissingEndMessage, EmptyListMessage}));
    // The last line, "more", is lost in the same way as the unfinished song line in the test
    // above.
    EXPECT_EQ(List, TTrackListEntries{Entry(-1, "", QStringLiteral("Text"))});
}

TEST_F(TrackListFileTest, MainOnTheLastLineOpensNothing)
{
    // No line is left to read after "$main", so the missing "$end" is not reported, only the empty
    // list.
    EXPECT_FALSE(LoadBytes("$main\r\n"));
    EXPECT_EQ(OnlyMessage(), EmptyListMessage);
}

TEST_F(TrackListFileTest, TwoBlocksInFileOrder)
{
    // The line between the blocks is not an entry, and the second block adds to the entries of the
    // first rather than replacing them.
    ASSERT_TRUE(Load({QStringLiteral("$main"), QStringLiteral("#1 A"), QStringLiteral("$end"),
                      QStringLiteral("between"), QStringLiteral("$main"), QStringLiteral("Text"),
                      QStringLiteral("#2 B"), QStringLiteral("$end")}));
    EXPECT_EQ(List,
              (TTrackListEntries{Entry(1, "1", QStringLiteral("A")), Entry(-1, "", QStringLiteral("Text")),
                                 Entry(2, "2", QStringLiteral("B"))}));
}

TEST_F(TrackListFileTest, ErrorInTheFifthSongLineKeepsTheFourBefore)
{
    EXPECT_FALSE(
        Load({QStringLiteral("$main"), QStringLiteral("#1 A"), QStringLiteral("#2 B"), QStringLiteral("#3 C"),
              QStringLiteral("#4 D"), QStringLiteral("#5x E"), QStringLiteral("$end")}));
    EXPECT_EQ(OnlyMessage(), InvalidNumberMessage(6));
    EXPECT_EQ(List.size(), 4);
}

TEST_F(TrackListFileTest, LinesEndAtLineFeedWithOrWithoutCarriageReturn)
{
    // Only a carriage return right before the line feed is dropped. One in the middle of a line
    // neither ends it nor disappears, so "B" and "C" stay one title.
    ASSERT_TRUE(LoadBytes("$main\n#1 A\r\n#2 B\rC\n$end\n"));
    EXPECT_EQ(List,
              (TTrackListEntries{Entry(1, "1", QStringLiteral("A")), Entry(2, "2", QStringLiteral("B\rC"))}));
}

TEST_F(TrackListFileTest, Utf8WithAndWithoutByteOrderMarkReadTheSameTitles)
{
    const QByteArray body = QStringLiteral("$main\r\n#1 Bōss — ステージ\r\n$end\r\n").toUtf8();
    ASSERT_TRUE(LoadBytes(body));
    // A copy, because the next load fills List anew.
    const TTrackListEntries plain = List;
    ASSERT_TRUE(LoadBytes("\xEF\xBB\xBF" + body));
    EXPECT_EQ(List, plain);
    EXPECT_EQ(List[0].Text, QStringLiteral("Bōss — ステージ"));
}

TEST_F(TrackListFileTest, ByteOrderMarkBeforeADirectiveIsRemoved)
{
    ASSERT_TRUE(LoadBytes("\xEF\xBB\xBF$songmax=9\r\n$main\r\n#1 A\r\n$end\r\n"));
    EXPECT_EQ(SongMax, 9);
}

TEST_F(TrackListFileTest, ByteOrderMarkMakesUtf8EvenWithBadBytesLater)
{
    // 0xE9 followed by a carriage return is not valid UTF-8. The mark has settled the encoding by
    // then, so the byte becomes the replacement character and the Western code page passed here is
    // not used.
    ASSERT_TRUE(LoadBytes("\xEF\xBB\xBF$main\r\n#1 Caf\xE9\r\n$end\r\n", TCodePage::Western));
    EXPECT_EQ(List[0].Text, QStringLiteral("Caf\uFFFD"));
}

TEST_F(TrackListFileTest, NonUtf8IsReadInTheLegacyCodePage)
{
    // The same byte without the mark: the file fails as UTF-8 and is read in the code page given,
    // where 0xE9 is é.
    ASSERT_TRUE(LoadBytes("$main\r\n#1 Caf\xE9\r\n$end\r\n", TCodePage::Western));
    EXPECT_EQ(List[0].Text, QStringLiteral("Café"));
}

TEST_F(TrackListFileTest, ShiftJisList)
{
    // "テスト" and "曲" in Shift-JIS.
    ASSERT_TRUE(
        LoadBytes("$main\r\n\x83\x65\x83\x58\x83\x67\r\n#1 \x8B\xC8\r\n$end\r\n", TCodePage::Japanese));
    // The second bytes of the first title, 0x65, 0x58 and 0x67, are ASCII letters on their own, so
    // the right text shows that bytes are decoded in pairs. The number, blank and line ends around
    // them are still read as usual.
    EXPECT_EQ(List, (TTrackListEntries{Entry(-1, "", QStringLiteral("テスト")),
                                       Entry(1, "1", QStringLiteral("曲"))}));
}

TEST_F(TrackListFileTest, ANewReadStartsAfresh)
{
    ASSERT_TRUE(Load({QStringLiteral("$songmax=9"), QStringLiteral("$fixed_volume=50"),
                      QStringLiteral("$main"), QStringLiteral("#1 A"), QStringLiteral("$end")}));
    // Each load has its own reader, but both write to the same fields. The second file names
    // neither value, so the -1 below and the missing first song show that the fields are reset,
    // not just overwritten.
    ASSERT_TRUE(Load({QStringLiteral("$main"), QStringLiteral("#2 B"), QStringLiteral("$end")}));
    EXPECT_EQ(List, TTrackListEntries{Entry(2, "2", QStringLiteral("B"))});
    EXPECT_EQ(SongMax, -1);
    EXPECT_EQ(FixedVolume, -1);
}

} // namespace
