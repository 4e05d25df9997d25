// Tests of the transport operations and the song line.
#include "PlayerFixture.h"

namespace {

using Strings = QStringList;

// State is dirtied with 777 ms elapsed so that the reset to 0 shows. StartTick takes the clock's
// value at the start, here 5000, and elapsed time is counted from it.
TEST_F(PlayerFixture, StartSongStartsFromTheBeginning)
{
    Clock.Ms = 5000;
    State.ElapsedMs = 777;
    Player.StartSong(4);
    EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong 4")});
    EXPECT_EQ(State.CurSong, 4);
    EXPECT_TRUE(State.IsPlaying);
    EXPECT_FALSE(State.IsPaused);
    EXPECT_EQ(State.StatusIcon, siPlaying);
    EXPECT_EQ(State.ElapsedMs, 0);
    EXPECT_EQ(State.StartTick, 5000);
    EXPECT_EQ(State.TimeMinText, QStringLiteral("00"));
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Tray sf2: #4")});
}

// Pausing stops the engine's output, so a song started from the paused state needs a Resume after
// StartSong. Engine.Clear drops the calls of the pause itself, leaving just what StartSong sends.
TEST_F(PlayerFixture, StartSongWhilePausedResumesOutput)
{
    PlaySong(2);
    Player.btnPauseClick();
    Engine.Clear();
    Player.StartSong(3);
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("StartSong 3"), QStringLiteral("Resume")}));
    EXPECT_FALSE(State.IsPaused);
}

// The number is refused before the engine or the tray hears of it, so both records stay empty.
TEST_F(PlayerFixture, StartSongBelowMinusOneDoesNothing)
{
    Player.StartSong(-2);
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_TRUE(Log.Entries().isEmpty());
}

// The song has run 30 seconds, from 1000 to 31000, when Play is clicked. Play then means start
// over: elapsed time returns to 0 and StartTick moves to 31000. Resume follows StartSong here
// although nothing was paused.
TEST_F(PlayerFixture, PlayDuringPlaybackRestartsTheSong)
{
    Clock.Ms = 1000;
    PlaySong(5);
    Clock.Ms = 31000;
    Timer.Timer1Timer();
    Forget();
    Player.btnPlayClick();
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("StartSong 5"), QStringLiteral("Resume")}));
    EXPECT_EQ(State.ElapsedMs, 0);
    EXPECT_EQ(State.StartTick, 31000);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("RestartSongRow")));
    EXPECT_TRUE(State.IsPlaying);
}

// Resuming shifts StartTick forward by the length of the pause, so that clock minus StartTick is
// still the time played. The pause lasts from 11000 to 71000, so StartTick goes from 1000 to
// 61000, and 71000 - 61000 gives the ten seconds heard before it.
TEST_F(PlayerFixture, PlayWhilePausedResumesWithoutLosingTime)
{
    Clock.Ms = 1000;
    PlaySong(5);
    Clock.Ms = 11000;
    Player.btnPauseClick();
    Clock.Ms = 71000;
    Forget();
    Player.btnPlayClick();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("Resume")});
    EXPECT_EQ(State.StartTick, 61000); // ten seconds played, the minute of pause not counted
    EXPECT_FALSE(State.IsPaused);
    EXPECT_EQ(State.StatusIcon, siPlaying);
    EXPECT_FALSE(Log.Entries().contains(QStringLiteral("RestartSongRow")));
}

// Without a playing song, Pause must not set IsPaused, or a later Play would take the resume path
// with nothing to resume.
TEST_F(PlayerFixture, PauseWhileStoppedDoesNothing)
{
    Player.btnPauseClick();
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_FALSE(State.IsPaused);
}

// The engine has no separate pause command here: Pause sends Stop and keeps the song's state, and
// the second click sends Resume. The pause from 3000 to 4000 moves StartTick from 1000 to 2000.
TEST_F(PlayerFixture, PauseTwiceResumes)
{
    Clock.Ms = 1000;
    PlaySong(5);
    Clock.Ms = 3000;
    Player.btnPauseClick();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("Stop")});
    EXPECT_TRUE(State.IsPaused);
    EXPECT_EQ(State.StatusIcon, siPaused);
    EXPECT_EQ(State.PauseTick, 3000);
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("ClearVURing")});
    Forget();
    Clock.Ms = 4000;
    Player.btnPauseClick();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("Resume")});
    EXPECT_FALSE(State.IsPaused);
    EXPECT_EQ(State.StatusIcon, siPlaying);
    EXPECT_EQ(State.StartTick, 2000);
}

// IsPaused stays true after a stop because the output is left halted; IsPlaying is what tells
// stopped from paused. CurSong survives so that Play knows what to start, and the tray goes back
// from the song to the program's name.
TEST_F(PlayerFixture, StopKeepsTheSongAndLeavesPausedSet)
{
    PlaySong(5);
    Player.StopPlayback();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("Stop")});
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_TRUE(State.IsPaused);
    EXPECT_EQ(State.StatusIcon, siStopped);
    EXPECT_EQ(State.CurSong, 5);
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("ClearVURing"), QStringLiteral("Tray OstrelM1")}));
    // Play after Stop starts the song again from its beginning.
    Forget();
    Player.btnPlayClick();
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("StartSong 5"), QStringLiteral("Resume")}));
}

// The order matters: logging goes off before the song is restarted, so the restart is not logged,
// and it goes on again before the final Stop. The engine thus ends stopped with logging still
// armed for the next song.
TEST_F(PlayerFixture, StopWhileLoggingRestartsTheSongWithLoggingOffFirst)
{
    PlaySong(5);
    State.WavLogging = true;
    Player.btnStopClick();
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("SetWavLog 0"), QStringLiteral("StartSong 5"),
                                QStringLiteral("SetWavLog 1"), QStringLiteral("Stop")}));
}

// A paused song has already had its output stopped, so the restart with logging off is left out
// and a single Stop remains.
TEST_F(PlayerFixture, StopWhileLoggingAndPausedOnlyStops)
{
    PlaySong(5);
    Player.btnPauseClick();
    Engine.Clear();
    State.WavLogging = true;
    Player.StopPlayback();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("Stop")});
}

// The engine names a logged song's WAV file while the start command runs: by then the player
// must already say which song it is, on every road to a song start.
TEST_F(PlayerFixture, SongStartsShowTheNewSongWhileTheEngineStartsIt)
{
    // The rows match the three starts below: Next goes from row 0 to song 2, Previous goes back to
    // song 1, and StartSong(3) names its song directly.
    UseList({ListEntry(1, QStringLiteral("One")), ListEntry(2, QStringLiteral("Two")),
             ListEntry(3, QStringLiteral("Three"))});
    PlaySong(1);
    State.CurListIndex = 0;
    std::vector<std::pair<int, int>> seen; // (song started, CurSong at that moment)
    // The hook runs inside the engine command, so it reads CurSong as the engine would find it.
    // Checking CurSong after the click would also pass if the player set it too late.
    Engine.OnCommand = [&](const QString& command, int arg) {
        if (command == QLatin1String("StartSong"))
            seen.emplace_back(arg, State.CurSong);
    };
    Player.btnNextClick(true);
    Player.btnPrevClick();
    Player.StartSong(3);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {3, 3}}));
}

// The plain Stop shows that playback is stopped while the logging flag is still off. Were the flag
// set first, the stop would take the logging path and restart song 5.
TEST_F(PlayerFixture, RecOnStopsFirstAndArmsLogging)
{
    PlaySong(5);
    Player.btnRecClick(true);
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("Stop"), QStringLiteral("SetWavLog 1")}));
    EXPECT_TRUE(State.WavLogging);
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_EQ(Log.Entries().last(), QStringLiteral("WavLogging 1"));
}

// Compare a stop while logging: the restart with logging off is the same, but SetWavLog 1 does not
// follow, because recording has been switched off for good.
TEST_F(PlayerFixture, RecOffWhilePlayingRestartsTheSongOnceThenStops)
{
    PlaySong(5);
    State.WavLogging = true;
    Player.btnRecClick(false);
    // Logging is already off when Stop runs, so the stop does not restart the song a second time.
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("SetWavLog 0"), QStringLiteral("StartSong 5"),
                                QStringLiteral("Stop")}));
    EXPECT_FALSE(State.WavLogging);
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_EQ(Log.Entries().last(), QStringLiteral("WavLogging 0"));
}

// With no song playing there is nothing to restart, so StartSong is absent. Stop is sent all the
// same.
TEST_F(PlayerFixture, RecOffWhileStoppedOnlySwitchesOff)
{
    State.WavLogging = true;
    Player.btnRecClick(false);
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("SetWavLog 0"), QStringLiteral("Stop")}));
    EXPECT_FALSE(State.WavLogging);
}

// One step of Next by song number. The marker for no step is -100 because 0 is a real result,
// reached from -1.
struct TNextCase
{
    int CurSong;
    int SongMax;
    int Expected; // -100: nothing happens
};

TEST_F(PlayerFixture, NextOutsideListMode)
{
    // Next is refused when the following number would pass SongMax: 5 of 5 stays, 5 of 6 goes to
    // 6. A second ceiling of 9999999 holds even when SongMax is larger. A SongMax of -1 leaves no
    // song to go to, and a CurSong of -1 steps to song 0.
    const TNextCase cases[] = {
        {5, 5, -100}, {5, 6, 6}, {0, -1, -100}, {9999999, 20000000, -100}, {9999998, 20000000, 9999999},
        {-1, 3, 0},
    };
    for (const TNextCase& c : cases) {
        State.CurSong = c.CurSong;
        State.SongMax = c.SongMax;
        Forget();
        Player.btnNextClick(true);
        // A refused step must leave CurSong alone as well as the engine; otherwise the shown
        // number would drift from the song being heard.
        if (c.Expected == -100) {
            EXPECT_TRUE(Calls().isEmpty()) << c.CurSong;
            EXPECT_EQ(State.CurSong, c.CurSong);
        } else {
            EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong %1").arg(c.Expected)}) << c.CurSong;
            EXPECT_EQ(State.CurSong, c.Expected);
        }
    }
}

// Outside list mode Next counts song numbers, yet it still looks the new number up in the track
// list to mark its row. Song 2 is found in row 1 and song 3 in row 2. The argument decides whether
// that row is scrolled into view; the repaint happens without it too.
TEST_F(PlayerFixture, NextOutsideListModeScrollsTheListOnlyWithASender)
{
    State.TrackList = {ListEntry(-1, QStringLiteral("Head")), ListEntry(2, QStringLiteral("Two")),
                       ListEntry(3, QStringLiteral("Three"))};
    State.HasList = true;
    PlaySong(1);
    Player.btnNextClick(false);
    EXPECT_EQ(State.CurListIndex, 1);
    EXPECT_FALSE(Log.Entries().contains(QStringLiteral("MakeVisible 1")));
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("RepaintList")));
    Forget();
    Player.btnNextClick(true);
    EXPECT_EQ(State.CurListIndex, 2);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("MakeVisible 2")));
    Forget();
    // Song 4 has no entry, so the step still happens but the current row is cleared to -1 and
    // there is nothing to scroll to.
    Player.btnNextClick(true);
    EXPECT_EQ(State.CurSong, 4);
    EXPECT_EQ(State.CurListIndex, -1);
    EXPECT_FALSE(Log.Entries().join(QLatin1Char(',')).contains(QStringLiteral("MakeVisible")));
}

// Song 0 is the lowest that Previous reaches: from 1 it starts 0, and from 0 it does nothing.
TEST_F(PlayerFixture, PreviousOutsideListMode)
{
    State.CurSong = 0;
    Player.btnPrevClick();
    EXPECT_TRUE(Calls().isEmpty());
    State.CurSong = 1;
    Player.btnPrevClick();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong 0")});
    EXPECT_EQ(State.CurSong, 0);
}

// In list mode the walk goes by row, not by song number, so Next from song 7 leads to song 3. Rows
// numbered -1 are headings and are skipped: row 1 goes straight to row 3.
TEST_F(PlayerFixture, NextAndPreviousInListModeWalkThePlayableEntries)
{
    UseList({ListEntry(-1, QStringLiteral("Stage 1")), ListEntry(7, QStringLiteral("A")),
             ListEntry(-1, QStringLiteral("Stage 2")), ListEntry(3, QStringLiteral("B"))});
    State.CurListIndex = 1;
    PlaySong(7);
    Player.btnNextClick(false);
    EXPECT_EQ(Calls(), Strings{QStringLiteral("StartSong 3")});
    EXPECT_EQ(State.CurListIndex, 3);
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("MakeVisible 3")));

    // Next on the last playable entry does nothing, whereas the automatic advance stops.
    Forget();
    Player.btnNextClick(true);
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_TRUE(State.IsPlaying);
    Player.NextInList();
    EXPECT_EQ(Calls(), Strings{QStringLiteral("Stop")});
    EXPECT_FALSE(State.IsPlaying);

    // Stop leaves the output paused, so the new song also resumes it.
    Forget();
    Player.btnPrevClick();
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("StartSong 7"), QStringLiteral("Resume")}));
    EXPECT_EQ(State.CurListIndex, 1);
    Forget();
    // Row 1 is current and only the heading in row 0 lies above it, so there is no entry to go
    // back to.
    Player.btnPrevClick();
    EXPECT_TRUE(Calls().isEmpty());
}

// Previous needs a row to step back from; with -1 it does not fall back to either end of the list.
TEST_F(PlayerFixture, PreviousInListModeWithoutACurrentEntryDoesNothing)
{
    UseList({ListEntry(1, QStringLiteral("A")), ListEntry(2, QStringLiteral("B"))});
    State.CurListIndex = -1;
    Player.btnPrevClick();
    EXPECT_TRUE(Calls().isEmpty());
}

// The automatic advance marks the new row and repaints, but leaves the scroll position where the
// user put it.
TEST_F(PlayerFixture, NextInListDoesNotScrollTheList)
{
    UseList({ListEntry(1, QStringLiteral("A")), ListEntry(2, QStringLiteral("B"))});
    State.CurListIndex = 0;
    PlaySong(1);
    Player.NextInList();
    EXPECT_EQ(State.CurListIndex, 1);
    EXPECT_FALSE(Log.Entries().join(QLatin1Char(',')).contains(QStringLiteral("MakeVisible")));
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("RepaintList")));
}

// Outside list mode the automatic advance does not even send Stop, unlike at the end of a list, so
// song 1 is left playing.
TEST_F(PlayerFixture, NextInListOutsideListModeDoesNothing)
{
    PlaySong(1);
    Player.NextInList();
    EXPECT_TRUE(Calls().isEmpty());
}

// Play with no song chosen starts DefaultSong and, in list mode, finds its row: song 6 is in row
// 2. The song line pads the number to three digits.
TEST_F(PlayerFixture, PlayInListModeStartsTheDefaultSongsEntry)
{
    UseList({ListEntry(-1, QStringLiteral("Head")), ListEntry(4, QStringLiteral("Four")),
             ListEntry(6, QStringLiteral("Six"))});
    State.DefaultSong = 6;
    Player.btnPlayClick();
    EXPECT_EQ(State.CurSong, 6);
    EXPECT_EQ(State.CurListIndex, 2);
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("StartSong 6"), QStringLiteral("Resume")}));
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("MakeVisible 2")));
    EXPECT_EQ(State.SongLine, QStringLiteral("#006 Six"));
}

// Without an entry only the tray gets a text, made of the game's name and the number; SongLine and
// SongTitle stay empty. The hexadecimal form of 26 is 0x1a, and its trailing space is part of the
// expected text.
TEST_F(PlayerFixture, SongLineWithoutATrackList)
{
    Player.ShowSongName(12);
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Tray sf2: #12")});
    EXPECT_TRUE(State.SongLine.isEmpty());
    EXPECT_TRUE(State.SongTitle.isEmpty());
    Log.Clear();
    Settings.Hexadecimal = true;
    Player.ShowSongName(26);
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Tray sf2: 0x1a ")});
}

// Line is the song line with the play time, Tip the tray text without it. PlayTime is in
// milliseconds: 105000 is 105 seconds, shown as 1:45.
struct TSongLineCase
{
    bool ListMode;
    bool Hex;
    TFadeOut Fade;
    const char* Line;
    const char* Tip;
    int PlayTime;
};

TEST_F(PlayerFixture, SongLineOfAListEntry)
{
    // Two dots before the time mark an entry that fades out; foNo and foNoCare look alike. Outside
    // list mode the time is dropped from the line and SongPlayTime is 0, while fade kind and
    // length are still taken from the entry. In hexadecimal song 10 becomes 0x0a.
    const TSongLineCase cases[] = {
        {true, false, foYes, "#010 Title <..1:45>", "#010 Title", 105000},
        {true, false, foNo, "#010 Title <1:45>", "#010 Title", 105000},
        {true, false, foNoCare, "#010 Title <1:45>", "#010 Title", 105000},
        {false, false, foYes, "#010 Title", "#010 Title", 0},
        {true, true, foNo, "0x0a Title <1:45>", "0x0a Title", 105000},
    };
    for (const TSongLineCase& c : cases) {
        UseList({ListEntry(10, QStringLiteral("Title"), 105000, c.Fade, 4000)});
        State.ListMode = c.ListMode;
        State.CurListIndex = 0;
        Settings.Hexadecimal = c.Hex;
        Log.Clear();
        Player.ShowSongName(99); // the entry counts, not the number given
        EXPECT_EQ(State.SongLine, QString::fromUtf8(c.Line));
        EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Tray ") + QString::fromUtf8(c.Tip)});
        EXPECT_EQ(State.SongPlayTime, c.PlayTime);
        EXPECT_EQ(State.SongFadeOut, c.Fade);
        EXPECT_EQ(State.SongFadeLength, 4000);
        EXPECT_EQ(State.SongTitle, QStringLiteral("Title"));
    }
}

// Fade and play time describe the current entry, so they must be reset when a song has none.
// Otherwise song 11 would inherit the 1:45 and the fade settings of song 10.
TEST_F(PlayerFixture, SongWithoutEntryForgetsTheFadeOfTheLastEntry)
{
    UseList({ListEntry(10, QStringLiteral("Title"), 105000, foNo, 4000)});
    State.CurListIndex = 0;
    Player.ShowSongName(10);
    State.CurListIndex = -1;
    Player.ShowSongName(11);
    EXPECT_EQ(State.SongFadeOut, foNoCare);
    EXPECT_EQ(State.SongFadeLength, 0);
    EXPECT_EQ(State.SongPlayTime, 0);
}

// Index 5 in a list of one entry must not be read; the song is shown by its number, just as with
// index -1.
TEST_F(PlayerFixture, IndexBeyondTheListCountsAsNoEntry)
{
    UseList({ListEntry(10, QStringLiteral("Title"))});
    State.CurListIndex = 5;
    Player.ShowSongName(3);
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Tray sf2: #3")});
}

TEST_F(PlayerFixture, NormalizeLabels)
{
    struct TCase
    {
        bool On;
        int Gain;
        int Fixed;
        const char* Label;
    };
    // Gain and fixed volume are both set in the first and third case, so a label built from the
    // wrong one would show. Dashes stand for a value not known or not given: a gain of 0 when
    // normalising, a fixed volume of -1 when not.
    const TCase cases[] = {
        {true, 120, -1, "Gain Normaliation Gain: 120 %"},
        {true, 0, 80, "Gain Normaliation Gain: --- %"},
        {false, 120, 80, "Gain Fixed Volume: 80 %"},
        {false, 120, -1, "Gain Fixed Volume: --- %"},
    };
    for (const TCase& c : cases) {
        Forget();
        State.NormGain = c.Gain;
        State.ListFixedVolume = c.Fixed;
        Player.SetNormalize(c.On);
        EXPECT_EQ(State.NormalizeActive, c.On);
        EXPECT_EQ(Calls(), Strings{QStringLiteral("SetNormalize %1").arg(c.On ? 1 : 0)});
        EXPECT_EQ(Log.Entries(), Strings{QString::fromLatin1(c.Label)});
    }
}

// Changing the number format rebuilds the song line at once from the current entry, 26 turning
// into 0x1a. The list is repainted too, and pending messages are processed last, after both have
// been updated.
TEST_F(PlayerFixture, HexNumbersRewriteTheSongLine)
{
    UseList({ListEntry(26, QStringLiteral("Boss"))});
    State.CurListIndex = 0;
    State.CurSong = 26;
    Player.SetHexNumber(true);
    EXPECT_TRUE(Settings.Hexadecimal);
    EXPECT_EQ(State.SongLine, QStringLiteral("0x1a Boss"));
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("Tray 0x1a Boss"), QStringLiteral("RepaintList"),
                                      QStringLiteral("ProcessMessages")}));
}

TEST_F(PlayerFixture, RepeatAndListButtons)
{
    Player.btnRepeatClick(true);
    EXPECT_TRUE(Settings.RepeatOne);
    Player.btnRepeatClick(false);
    EXPECT_FALSE(Settings.RepeatOne);
    // The click acts on the setting as it finds it: a list that is shown gets closed, a hidden one
    // gets shown. The test sets the flag by hand before both clicks.
    Settings.ShowTrackList = true;
    Player.btnListClick();
    Settings.ShowTrackList = false;
    Player.btnListClick();
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("CloseList"), QStringLiteral("ShowList")}));
}

TEST_F(PlayerFixture, ListModeFollowsTheSwitch)
{
    Player.SetListMode(true);
    EXPECT_TRUE(State.ListMode);
    Player.SetListMode(false);
    EXPECT_FALSE(State.ListMode);
}

} // namespace
