// Tests of the Track List's own actions on the player: playing the chosen entry and reloading the
// track list file while a song plays.
#include "PlayerFixture.h"
#include "PlayerTexts.h"
#include "TTrackListControl.h"
#include "TTrackListFile.h"

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace beside QString and not in the unnamed one below. Failed comparisons then print the
// text in quotes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Strings = QStringList;

// The game's track list file is ListLines; the window's selection is the last row selected.
class TListWindows : public TGameWindows
{
public:
    // The log and the state are the fixture's own, held by reference. Window calls and player
    // messages therefore land in one log, and their relative order can be checked.
    TListWindows(TCallLog& log, TPlayerState& state) : FLog(log), FState(state) {}

    std::optional<int> ShowRomBrowser() override { return std::nullopt; }
    void SetLoadEnabled(bool) override {}
    void DisableMixer() override {}
    void ResetMixer(const TMixerGame&) override {}
    void ClearWarning() override {}
    // Reads ListLines straight into the shared state, so a test changes the file by editing
    // ListLines before a reload. The result is the parser's own, false for a faulty or empty list.
    bool LoadTrackList(const QString& romName) override
    {
        FLog.Add(QStringLiteral("TrackList ") + romName);
        return LoadTrackListLines(ListLines, FState);
    }
    void SelectTrackListRow(int index) override
    {
        FLog.Add(QStringLiteral("Select ") + QString::number(index));
    }
    void StopTimer1() override {}
    void RaiseWindows() override {}

    Strings ListLines;

private:
    TCallLog& FLog;
    TPlayerState& FState;
};

// The $main line makes no entry, so a row's line index is the row plus one: row 0 is the text
// Stage 1, row 3 is song 7 at index 4, and row 4 is song 8.
const Strings SoundTest = {
    QStringLiteral("$main"),   QStringLiteral("Stage 1"),  QStringLiteral("#001 Opening"),
    QStringLiteral("#2 Boss"), QStringLiteral("#7 Seven"), QStringLiteral("#8 Eight"),
    QStringLiteral("$end"),
};

class TrackListControlTest : public PlayerFixture
{
protected:
    // Sets up a running game whose list is already loaded, with list mode on. The 42 is the
    // engine's own highest song, which differs from the numbers in the list so that its use can be
    // recognised.
    TrackListControlTest()
    {
        TROMList rom;
        rom.RomName = QStringLiteral("sf2");
        RomList.push_back(rom);
        Windows.ListLines = SoundTest;
        State.GameReady = true;
        // A constructor cannot use the fatal ASSERT macros, so a failed load is reported here
        // without ending the test.
        EXPECT_TRUE(Windows.LoadTrackList(QStringLiteral("sf2")));
        State.HasList = true;
        State.ListMode = true;
        Engine.SetMaxSong(42);
    }
    // Row 3, song 7, plays.
    void PlayRow3()
    {
        // The row is set before the song starts, because the song line is taken from the current
        // entry.
        State.CurListIndex = 3;
        PlaySong(7);
    }
    // The file as it is now with line (1-based within SoundTest) replaced.
    void EditLine(int line, const QString& text) { Windows.ListLines[line] = text; }

    std::vector<TROMList> RomList;
    TListWindows Windows{Log, State};
    // Members are constructed in declaration order, so Control has to come after Windows and
    // RomList. RomList is still empty at that moment; the game is added in the constructor's body,
    // and Control sees it from then on.
    TTrackListControl Control{State, Engine, Player, Windows, TrackList, RomList};
};

// The three flags, the clicked row and the song expected to start. Why is printed on failure to
// tell the cases apart.
struct TDblClickCase
{
    bool HasList;
    bool GameReady;
    bool Loading;
    int Row;
    int Song; // started; -1 none
    const char* Why;
};

TEST_F(TrackListControlTest, DoubleClickPlaysOnlyASongOfAReadyGame)
{
    // Rows 0 to 4 exist, so 9 is past the end and -1 is no selection. The last three cases click
    // row 2, which does play in the first case, so the one changed flag is what stops them.
    const TDblClickCase cases[] = {
        {true, true, false, 2, 2, "a song"},
        {true, true, false, 1, 1, "the first song"},
        {true, true, false, 0, -1, "a text line"},
        {true, true, false, -1, -1, "no row selected"},
        {true, true, false, 9, -1, "a row that no longer exists"},
        {false, true, false, 2, -1, "no track list"},
        {true, false, false, 2, -1, "no game running"},
        {true, true, true, 2, -1, "a game loading"},
    };
    for (const TDblClickCase& c : cases) {
        State.HasList = c.HasList;
        State.GameReady = c.GameReady;
        State.Loading = c.Loading;
        // Song 8 in row 4 is set playing again before the click. A refused click must leave that
        // row and song untouched, and the values differ from those of the accepted clicks.
        State.CurListIndex = 4;
        PlaySong(8);
        Control.ListBox1DblClick(c.Row);
        if (c.Song == -1) {
            EXPECT_TRUE(Calls().isEmpty()) << c.Why;
            EXPECT_EQ(State.CurListIndex, 4) << c.Why;
            EXPECT_EQ(State.CurSong, 8) << c.Why;
            continue;
        }
        EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong %1").arg(c.Song)}) << c.Why;
        EXPECT_EQ(State.CurListIndex, c.Row) << c.Why;
        EXPECT_EQ(State.CurSong, c.Song) << c.Why;
        EXPECT_TRUE(Log.Entries().contains(QStringLiteral("RepaintList"))) << c.Why;
    }
}

// Starting from no current row shows that the click sets the row before the song line is written;
// otherwise the line would have no title.
TEST_F(TrackListControlTest, DoubleClickTakesTheEntrysTitleForTheSongLine)
{
    State.CurListIndex = -1;
    Control.ListBox1DblClick(4);
    EXPECT_EQ(State.SongLine, QStringLiteral("#8 Eight"));
}

// Line index 4 is row 3, the playing entry. The reload keeps the row and takes over its new number
// 9 without sending StartSong, so CurSong changes while the sound does not.
TEST_F(TrackListControlTest, ReloadKeepsTheRowAndTakesItsNewNumberWithoutRestarting)
{
    PlayRow3();
    EditLine(4, QStringLiteral("#9 Nine"));
    Control.btnReloadClick();
    EXPECT_TRUE(State.HasList);
    EXPECT_TRUE(State.ListMode);
    EXPECT_EQ(State.CurListIndex, 3);
    EXPECT_EQ(State.CurSong, 9);
    EXPECT_TRUE(State.IsPlaying);
    // Song 7 plays on: the engine only hears the list's volume.
    EXPECT_EQ(Calls(), Strings{QStringLiteral("SetFixedVolume 100")});
    // The order is part of the check: the file is read first, then the row is selected, the volume
    // label written, and the list repainted last, when the state is complete.
    EXPECT_EQ(Log.Entries(),
              (Strings{QStringLiteral("TrackList sf2"), QStringLiteral("Select 3"),
                       QStringLiteral("Gain Fixed Volume: --- %"), QStringLiteral("RepaintList")}));
    // The next transport action goes on from the entry's new number.
    Forget();
    Player.btnNextClick(true);
    EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong 8")});
}

// A text line cannot be the current entry, so the row becomes -1. CurSong keeps 7, since that song
// is still playing.
TEST_F(TrackListControlTest, ReloadDropsTheCurrentEntryThatBecameATextLine)
{
    PlayRow3();
    EditLine(4, QStringLiteral("Seven is gone"));
    Control.btnReloadClick();
    EXPECT_EQ(State.CurListIndex, -1);
    EXPECT_EQ(State.CurSong, 7);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("Select -1")));
    // The next list-mode Next starts from the top.
    Forget();
    Player.btnNextClick(true);
    // The search from -1 skips the text in row 0 and finds song 1 in row 1.
    EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong 1")});
    EXPECT_EQ(State.CurListIndex, 1);
}

// The new list has just row 0, so the old row 3 would point past its end and is dropped.
TEST_F(TrackListControlTest, ReloadOfAShorterListDropsACurrentEntryPastItsEnd)
{
    PlayRow3();
    Windows.ListLines = {QStringLiteral("$main"), QStringLiteral("#1 Only"), QStringLiteral("$end")};
    Control.btnReloadClick();
    EXPECT_EQ(State.TrackList.size(), 1);
    EXPECT_EQ(State.CurListIndex, -1);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("Select -1")));
}

// With no row to keep, the window is still told to select -1, which clears a selection left from
// before the reload. Song 5 stays current.
TEST_F(TrackListControlTest, ReloadWithoutACurrentEntrySelectsNoRow)
{
    State.CurListIndex = -1;
    PlaySong(5);
    Control.btnReloadClick();
    EXPECT_EQ(State.CurListIndex, -1);
    EXPECT_EQ(State.CurSong, 5);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("Select -1")));
}

TEST_F(TrackListControlTest, FaultyReloadKeepsTheEntriesReadAndLeavesListMode)
{
    PlayRow3();
    EditLine(4, QStringLiteral("#7 Seven <1:3x>"));
    // Prepending shifts the lines down by one, so it must follow EditLine, whose index counts from
    // the list as it was.
    Windows.ListLines.prepend(QStringLiteral("$version=1"));
    Control.btnReloadClick();
    EXPECT_FALSE(State.HasList);
    EXPECT_FALSE(State.ListMode);
    EXPECT_EQ(State.CurListIndex, -1);
    // The lines before the fault stay, for the window to show.
    EXPECT_EQ(State.TrackList.size(), 3);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("Select -1")));
    // Without a list the double click does nothing.
    Forget();
    Control.ListBox1DblClick(1);
    EXPECT_TRUE(Calls().isEmpty());
}

// An empty ListLines plays the part of the gone file. Unlike a fault further down, it leaves no
// entries behind.
TEST_F(TrackListControlTest, ReloadOfAGoneFileLeavesListMode)
{
    PlayRow3();
    Windows.ListLines.clear();
    Control.btnReloadClick();
    EXPECT_FALSE(State.HasList);
    EXPECT_FALSE(State.ListMode);
    EXPECT_EQ(State.CurListIndex, -1);
    EXPECT_TRUE(State.TrackList.isEmpty());
}

// The engine's 42 is the fallback; a $songmax line in the file takes precedence, here with 12.
TEST_F(TrackListControlTest, ReloadAsksTheEngineForTheHighestSongOnlyWhenTheFileGivesNone)
{
    Control.btnReloadClick();
    EXPECT_EQ(State.SongMax, 42);
    Windows.ListLines.prepend(QStringLiteral("$songmax=12"));
    Control.btnReloadClick();
    EXPECT_EQ(State.SongMax, 12);
}

// Option is the one engine call expected from the reload.
struct TVolumeCase
{
    const char* Directive; // a fixed volume line, or none
    bool Normalizing;
    const char* Option;
    const char* Label; // empty: the label is not written
};

TEST_F(TrackListControlTest, ReloadSendsTheListsVolumeAndShowsItWhenNotNormalising)
{
    // A list without a volume line sends 100, so the 80 of the case before it does not linger,
    // while the label shows dashes instead of a number. When normalising, the engine still gets
    // the volume but the label is left to the gain.
    const TVolumeCase cases[] = {
        {"$fixed_volume=80", false, "SetFixedVolume 80", "Gain Fixed Volume: 80 %"},
        {nullptr, false, "SetFixedVolume 100", "Gain Fixed Volume: --- %"},
        {"$fixed_volume=80", true, "SetFixedVolume 80", ""},
        {nullptr, true, "SetFixedVolume 100", ""},
    };
    for (const TVolumeCase& c : cases) {
        // The list is restored for each case, or the volume line of an earlier case would still be
        // in it.
        Windows.ListLines = SoundTest;
        if (c.Directive)
            Windows.ListLines.prepend(QString::fromLatin1(c.Directive));
        State.NormalizeActive = c.Normalizing;
        Forget();
        Control.btnReloadClick();
        EXPECT_EQ(Calls(), Strings{QString::fromLatin1(c.Option)}) << c.Directive << c.Normalizing;
        const Strings gains = Log.Entries().filter(QStringLiteral("Gain "));
        EXPECT_EQ(gains, c.Label[0] ? Strings{QString::fromLatin1(c.Label)} : Strings()) << c.Normalizing;
    }
}

TEST_F(TrackListControlTest, ReloadNeedsARunningGame)
{
    // No game running, or a new one loading.
    for (const bool loading : {false, true}) {
        // The first pass has no game ready. The second has GameReady set together with Loading, so
        // Loading alone must be enough to refuse the reload.
        State.GameReady = loading;
        State.Loading = loading;
        Forget();
        Control.btnReloadClick();
        EXPECT_TRUE(Log.Entries().isEmpty()) << loading;
        EXPECT_TRUE(Calls().isEmpty()) << loading;
    }
    // A game index outside the catalogue names no file.
    State.GameReady = true;
    State.Loading = false;
    // The catalogue holds one game, at index 0. With index 5 the reload ends before a file is
    // asked for, so the log stays empty.
    State.CurGame = 5;
    Control.btnReloadClick();
    EXPECT_TRUE(Log.Entries().isEmpty());
}

} // namespace
