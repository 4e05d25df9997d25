// Tests of the play timer: elapsed time, automatic advance, fade-out and the gain label, on a
// simulated clock.
#include "PlayerFixture.h"

#include <map>

namespace {

using Strings = QStringList;

// The table pins a fade of 10000 ms that ends at 105000. Full volume holds up to 95000, the fall
// is steeper at first (69 after one second, 38 after three), and silence is reached at 103500,
// which is 1500 ms before the end. Zero then holds until 3000 ms past the end, so 108000 still
// gives 0 and 108001 gives 100 again.
TEST(FadeStep, SamplePointsOfTheCurve)
{
    const std::pair<int, int> points[] = {
        {95000, 100}, {96000, 69}, {98000, 38}, {100000, 20},  {102000, 8},  {103000, 2},
        {103500, 0},  {105000, 0}, {108000, 0}, {108001, 100}, {94999, 100}, {120000, 100},
    };
    for (const auto& [e, volume] : points)
        EXPECT_EQ(TPlayTimer::FadeVolume(e, 105000, 10000), volume) << e;
}

// A result of -1 stands for "send nothing" and is distinct from 0, which is silence. The limit is
// inclusive: 3000 still gives -1, and 3001 is the first time with a real volume.
TEST(FadeStep, NothingIsSentInTheFirstThreeSeconds)
{
    EXPECT_EQ(TPlayTimer::FadeVolume(0, 105000, 10000), -1);
    EXPECT_EQ(TPlayTimer::FadeVolume(3000, 105000, 10000), -1);
    EXPECT_EQ(TPlayTimer::FadeVolume(3001, 105000, 10000), 100);
}

// Silence comes 1500 ms before the end, so a length of 1500 leaves no room for a falling part, and
// shorter or negative lengths put the start of the fade after the silent point. The loop sweeps
// past the end at 10000 to reach both sides of these limits.
TEST(FadeStep, ShortFadesNeverDivideByZero)
{
    for (int length : {0, 1000, 1500, 1501, -5000})
        for (int e = 0; e < 12000; e += 50)
            EXPECT_LE(TPlayTimer::FadeVolume(e, 10000, length), 100);
}

class PlayTimerTest : public PlayerFixture
{
protected:
    // Ticks every 10 ms of song time from the current position up to, and including, ms. Returns
    // each fade volume sent, by the song time of the tick that sent it.
    std::map<qint64, int> RunTo(qint64 ms)
    {
        // Song time is measured from the fixed Start, not from the current song's own start, so
        // the keys keep growing after the player has moved to another song. A second call
        // continues from where the clock stands.
        std::map<qint64, int> volumes;
        while (Clock.Ms - Start < ms) {
            Clock.Ms += 10;
            // The engine's log keeps growing over the run, so its length before the tick marks
            // where this tick's calls begin. Clearing the log within the loop would break that
            // index.
            const size_t before = Engine.Calls().size();
            const qint64 at = Clock.Ms - Start;
            Timer.Timer1Timer();
            const auto calls = Engine.Calls();
            for (size_t i = before; i < calls.size(); ++i) {
                if (calls[i].Op == QLatin1String("SetFadeVolume"))
                    volumes[at] = calls[i].A;
                // The first start is kept and later ones are ignored. Nothing resets the field
                // between calls of RunTo, so a test that runs in two parts can still ask whether
                // the first part started a song.
                if (calls[i].Op == QLatin1String("StartSong") && FirstStart < 0)
                    FirstStart = at;
            }
        }
        return volumes;
    }
    void StartAt(int song)
    {
        // The clock has to be set before the song starts, because the player takes the start tick
        // from it and RunTo counts from the same Start. PlaySong then drops the start call from
        // the log.
        Clock.Ms = Start;
        PlaySong(song);
    }

    const qint64 Start = 1000000;
    qint64 FirstStart = -1; // song time of the first song start during RunTo
};

TEST_F(PlayTimerTest, DefaultsOutsideListModeFadeAndMoveOnAt145)
{
    StartAt(3);
    const auto volumes = RunTo(105000);
    EXPECT_EQ(volumes.at(95000), 100);
    EXPECT_LT(volumes.at(96000), 100);
    EXPECT_GT(volumes.at(103400), 0);
    // Zero arrives 1500 ms before the move at 105000, and the sends continue at zero up to the
    // last one at 104900. The tick at 105000 starts song 4, which is why the elapsed time and both
    // texts are back at zero.
    EXPECT_EQ(volumes.at(103500), 0);
    EXPECT_EQ(volumes.at(104900), 0);
    EXPECT_EQ(FirstStart, 105000);
    EXPECT_EQ(State.CurSong, 4);
    EXPECT_EQ(State.ElapsedMs, 0);
    EXPECT_EQ(State.TimeMinText, QStringLiteral("00"));
    EXPECT_EQ(State.TimeSecText, QStringLiteral("00"));
}

TEST_F(PlayTimerTest, LastSongOutsideListModeFallsSilentThenComesBack)
{
    // With song 3 as the highest number there is no next song to move to. The clock therefore runs
    // on past 105000, and the volume returns with the first send after the silent stretch, at
    // 108100.
    State.SongMax = 3;
    StartAt(3);
    const auto volumes = RunTo(110000);
    EXPECT_EQ(FirstStart, -1);
    EXPECT_EQ(volumes.at(103500), 0);
    EXPECT_EQ(volumes.at(108000), 0);
    EXPECT_EQ(volumes.at(108100), 100);
    EXPECT_EQ(State.CurSong, 3);
    EXPECT_TRUE(State.IsPlaying);
    EXPECT_EQ(State.ElapsedMs, 110000);
    EXPECT_EQ(State.TimeMinText, QStringLiteral("01"));
    EXPECT_EQ(State.TimeSecText, QStringLiteral("50"));
}

TEST_F(PlayTimerTest, ListEntryWithoutFadeMovesAtItsTime)
{
    UseList({ListEntry(1, QStringLiteral("A"), 30000, foNo), ListEntry(2, QStringLiteral("B"))});
    State.CurListIndex = 0;
    StartAt(1);
    const auto volumes = RunTo(30000);
    for (qint64 t = 100; t < 30000; t += 100)
        ASSERT_EQ(volumes.at(t), 100) << t;
    // Sends fall on multiples of 100 ms: 100 to 29900 makes 299 entries, so the size also proves
    // that no tick in between sent a volume. An entry marked foNo gets its volume from the first
    // 100 ms on, without the three silent seconds of the default case.
    EXPECT_EQ(volumes.size(), 299u); // the new song at 0:30 starts with nothing sent
    EXPECT_EQ(FirstStart, 30000);
    EXPECT_EQ(State.CurListIndex, 1);
    EXPECT_EQ(State.CurSong, 2);
}

TEST_F(PlayTimerTest, ListEntryWithFadeUsesItsOwnLength)
{
    UseList({ListEntry(1, QStringLiteral("A"), 60000, foYes, 5000), ListEntry(2, QStringLiteral("B"))});
    State.CurListIndex = 0;
    StartAt(1);
    const auto volumes = RunTo(60000);
    // The fade starts at 60000 - 5000 = 55000 and is silent at 60000 - 1500 = 58500.
    EXPECT_EQ(volumes.at(55000), 100);
    EXPECT_LT(volumes.at(56000), 100);
    EXPECT_EQ(volumes.at(58500), 0);
    EXPECT_EQ(FirstStart, 60000);
}

TEST_F(PlayTimerTest, LongerEntryTimeWinsOverTheDefaultTime)
{
    UseList({ListEntry(1, QStringLiteral("A"), 200000, foNoCare), ListEntry(2, QStringLiteral("B"))});
    State.CurListIndex = 0;
    StartAt(1);
    // This run passes 105000, the default time, without a start. The next call carries on from
    // 199990 and so makes a single tick, the one that moves on.
    RunTo(199990);
    EXPECT_EQ(FirstStart, -1);
    RunTo(200000);
    EXPECT_EQ(FirstStart, 200000);
    EXPECT_EQ(State.CurSong, 2);
}

TEST_F(PlayTimerTest, ARestartedSongGetsNoVolumeInItsFirstThreeSeconds)
{
    StartAt(3);
    const auto volumes = RunTo(3100);
    // Volumes are allowed from 3001, but sends fall on multiples of 100 ms, so the first one is at
    // 3100.
    EXPECT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes.at(3100), 100);
}

TEST_F(PlayTimerTest, RepeatOneStartsTheSameSongAgain)
{
    Settings.RepeatOne = true;
    StartAt(3);
    RunTo(105000);
    EXPECT_EQ(FirstStart, 105000);
    EXPECT_EQ(State.CurSong, 3);
    EXPECT_EQ(State.ElapsedMs, 0);
    // The repeat is a real new start: the start tick moves to the tick that ended the first round,
    // so elapsed time counts from zero again.
    EXPECT_EQ(State.StartTick, Start + 105000);
    EXPECT_TRUE(State.IsPlaying);
}

TEST_F(PlayTimerTest, WithoutAutoMoveAListSongStopsAtItsTime)
{
    Settings.AutoMoveOn = false;
    UseList({ListEntry(1, QStringLiteral("A"), 30000), ListEntry(2, QStringLiteral("B"))});
    State.CurListIndex = 0;
    StartAt(1);
    RunTo(30000);
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_EQ(State.CurSong, 1);
    EXPECT_TRUE(Calls().contains(QStringLiteral("Stop")));
}

TEST_F(PlayTimerTest, WithoutAutoMoveOutsideListModeTheSongPlaysOn)
{
    Settings.AutoMoveOn = false;
    StartAt(3);
    const auto volumes = RunTo(120000);
    EXPECT_EQ(FirstStart, -1);
    EXPECT_TRUE(State.IsPlaying);
    for (const auto& [t, volume] : volumes)
        ASSERT_EQ(volume, 100) << t;
}

TEST_F(PlayTimerTest, AfterAnHourTheTimeShowsZeroAndStaysThere)
{
    // Automatic advance is off so that the jump past 105000 does not start another song and reset
    // the time.
    Settings.AutoMoveOn = false;
    StartAt(3);
    Clock.Ms = Start + 3599999;
    Timer.Timer1Timer();
    EXPECT_EQ(State.TimeMinText, QStringLiteral("59"));
    EXPECT_EQ(State.TimeSecText, QStringLiteral("59"));
    for (qint64 later : {3600000, 3600500, 7200000}) {
        Clock.Ms = Start + later;
        Timer.Timer1Timer();
        // From 3600000 on the elapsed time is held at 1 rather than growing, which shows as 00:00.
        // One millisecond earlier, 3599999 still shows 59:59.
        EXPECT_EQ(State.ElapsedMs, 1);
        EXPECT_EQ(State.TimeMinText, QStringLiteral("00"));
        EXPECT_EQ(State.TimeSecText, QStringLiteral("00"));
    }
}

TEST_F(PlayTimerTest, AWrappedClockGivesOneMillisecond)
{
    // A 32-bit tick counter read as signed, wrapping during the song.
    Clock.Ms = 2147483000;
    // PlaySong is used directly here because StartAt would put the clock back to Start and lose
    // the value under test.
    PlaySong(3);
    Clock.Ms = -2147483000;
    Timer.Timer1Timer();
    EXPECT_EQ(State.ElapsedMs, 1);
    // An unsigned counter wrapping to a small value.
    Clock.Ms = 4294967000LL;
    PlaySong(3);
    Clock.Ms = 500;
    Timer.Timer1Timer();
    EXPECT_EQ(State.ElapsedMs, 1);
    // Extremes of the clock itself never overflow.
    Clock.Ms = std::numeric_limits<qint64>::max();
    PlaySong(3);
    // The plain difference, -(2^64 - 1), does not fit in a qint64, and signed overflow is
    // undefined in C++.
    Clock.Ms = std::numeric_limits<qint64>::min();
    Timer.Timer1Timer();
    EXPECT_EQ(State.ElapsedMs, 1);
}

TEST_F(PlayTimerTest, TimeTextsChangeWithTheSecond)
{
    Settings.AutoMoveOn = false;
    StartAt(3);
    RunTo(65000);
    EXPECT_EQ(State.TimeMinText, QStringLiteral("01"));
    EXPECT_EQ(State.TimeSecText, QStringLiteral("05"));
}

TEST_F(PlayTimerTest, PausedSongKeepsItsTimeAndBlinks)
{
    StartAt(3);
    RunTo(5000);
    Player.btnPauseClick();
    // This drops the engine call made by the pause itself, so the empty list at the end speaks for
    // the paused ticks alone.
    Forget();
    for (int i = 1; i <= 107; ++i) {
        Clock.Ms += 10;
        Timer.Timer1Timer();
        ASSERT_EQ(State.PauseBlink, i);
    }
    // The counter runs from 1 to 107 and the 108th tick brings it back to 0. The clock has moved
    // 1080 ms by then, yet the elapsed time is still 5000.
    Clock.Ms += 10;
    Timer.Timer1Timer();
    EXPECT_EQ(State.PauseBlink, 0);
    EXPECT_EQ(State.ElapsedMs, 5000);
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(PlayTimerTest, EveryTickStepsTheMeterAndDrawsEvenWhenStopped)
{
    Timer.Timer1Timer();
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("StepMeter"), QStringLiteral("Draw 1")}));
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(PlayTimerTest, GainLabelEveryTenTicksOnlyWhenTheGainChanged)
{
    State.NormalizeActive = true;
    // Reading the gain is a getter call, which has to be recorded for the test to count how often
    // the timer asks.
    Engine.RecordGetters = true;
    Engine.SetNormalizeGain(120);
    // The leading "Gain " is added by the fake track list, so the label text proper begins after
    // it. The log is not cleared between steps, so the result holds the labels of the whole test
    // so far.
    auto gainLabels = [this] {
        QStringList out;
        for (const QString& e : Log.Entries())
            if (e.startsWith(QLatin1String("Gain ")))
                out.append(e);
        return out;
    };
    for (int i = 0; i < 9; ++i)
        Timer.Timer1Timer();
    EXPECT_TRUE(Engine.CallsOf(QStringLiteral("NormalizeGain")).empty());
    Timer.Timer1Timer();
    EXPECT_EQ(Engine.CallsOf(QStringLiteral("NormalizeGain")).size(), 1u);
    EXPECT_EQ(gainLabels(), Strings{QStringLiteral("Gain Normalization Gain: 120 %")});
    for (int i = 0; i < 10; ++i)
        Timer.Timer1Timer();
    // The timer has asked again after ten more ticks, but the gain is still 120, so no second
    // label is set.
    EXPECT_EQ(gainLabels().size(), 1);
    Engine.SetNormalizeGain(0);
    for (int i = 0; i < 10; ++i)
        Timer.Timer1Timer();
    EXPECT_EQ(gainLabels().last(), QStringLiteral("Gain Normalization Gain: --- %"));
    EXPECT_EQ(State.NormGain, 0);
    // With normalisation off the engine is not asked.
    State.NormalizeActive = false;
    Engine.Clear();
    for (int i = 0; i < 20; ++i)
        Timer.Timer1Timer();
    EXPECT_TRUE(Engine.CallsOf(QStringLiteral("NormalizeGain")).empty());
}

} // namespace
