// Tests of the engine event handling: each event, and events from another thread.
#include "EngineEventTexts.h"
#include "PlayerFixture.h"
#include "TEngineEvents.h"
#include "TPlayerEvents.h"
#include "m1snd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using Strings = QStringList;

class TFakeWavNaming : public TWavNaming
{
public:
    QString WriteWavPath(char* buffer) override
    {
        std::strcpy(buffer, "/music/waves/sf2-005.wav");
        return Note;
    }
    QString Note;
};

class EngineEventsTest : public PlayerFixture
{
protected:
    EngineEventsTest()
    {
        QDir(App.path()).mkpath(QStringLiteral("roms"));
        Settings.RomPaths = {QStringLiteral("roms")};
        Engine.Init(&Events);
        Forget();
    }
    std::vector<char> Buffer(const char* text)
    {
        std::vector<char> buffer(M1SND_PATH_BUFFER_SIZE, 0);
        std::strcpy(buffer.data(), text);
        return buffer;
    }
    // Fires an event from a thread of the engine's own and waits for it to return.
    int FireFromThread(int event, void* data = nullptr, int value = 0)
    {
        int result = 0;
        std::thread t([&] { result = Engine.Fire(event, data, value); });
        t.join();
        return result;
    }

    QTemporaryDir App;
    TVUMeter VUMeter;
    TPlayerEvents PlayerEvents{Context, Player};
    TEngineEvents Events{Engine, VUMeter, PlayerEvents, App.path() + "/"};
};

TEST_F(EngineEventsTest, LoadFailureNamesTheLastFileAskedFor)
{
    State.Loading = true;
    State.CurSong = 3;
    auto buffer = Buffer("sf2.zip");
    EXPECT_EQ(Engine.Fire(M1_EVT_ROM_FILE, buffer.data()), 0);
    Forget();
    char error[] = "sf2: sf2.zip is missing";
    EXPECT_EQ(Engine.Fire(M1_EVT_LOAD_FAILED, error), -1);
    EXPECT_EQ(
        Log.Entries(),
        (Strings{QStringLiteral("CoreError ROM loading failure: sf2.zip    \r\n\r\nsf2: sf2.zip is missing"),
                 QStringLiteral("StartTimer1")}));
    EXPECT_EQ(State.CurGame, -1);
    EXPECT_EQ(State.CurSong, -1);
    EXPECT_FALSE(State.Loading);
    EXPECT_FALSE(State.GameReady);
}

TEST_F(EngineEventsTest, RomFileFoundIsReportedWithItsFullPath)
{
    QFile f(App.filePath(QStringLiteral("roms/sf2.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto buffer = Buffer("sf2.zip");
    EXPECT_EQ(Engine.Fire(M1_EVT_ROM_FILE, buffer.data()), 1);
    const QString full = QDir::cleanPath(App.filePath(QStringLiteral("roms/sf2.zip")));
    EXPECT_EQ(QString::fromUtf8(buffer.data()), full);
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerRomPath ") + full});
    EXPECT_EQ(Events.LastRomFile(), full);
    EXPECT_TRUE(Log.Entries().isEmpty()); // answered at once, no messages processed
}

TEST_F(EngineEventsTest, RomFileMissingGoesBackAsAsked)
{
    auto buffer = Buffer("nosuch.zip");
    EXPECT_EQ(Engine.Fire(M1_EVT_ROM_FILE, buffer.data()), 0);
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerRomPath nosuch.zip")});
    EXPECT_EQ(Events.LastRomFile(), QStringLiteral("nosuch.zip"));
}

TEST_F(EngineEventsTest, PlaybackStartedSetsTheClockAndStartsTheTimer)
{
    Clock.Ms = 123456;
    EXPECT_EQ(Engine.Fire(M1_EVT_PLAYBACK_STARTED), 0);
    EXPECT_EQ(State.StartTick, 123456);
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("StartTimer1"), QStringLiteral("ProcessMessages")}));
}

TEST_F(EngineEventsTest, IdleWanted)
{
    Engine.Fire(M1_EVT_WANT_IDLE);
    EXPECT_TRUE(State.IdleOn.load());
}

TEST_F(EngineEventsTest, GameRunningPlaysAndEnablesTheTransport)
{
    State.Loading = true;
    State.CurSong = 2;
    Engine.Fire(M1_EVT_GAME_RUNNING);
    EXPECT_FALSE(State.Loading);
    EXPECT_TRUE(State.GameReady);
    EXPECT_TRUE(State.IsPlaying);
    EXPECT_EQ(State.StatusIcon, siPlaying);
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("Tray sf2: #2"), QStringLiteral("Transport 1"),
                                      QStringLiteral("ProcessMessages")}));
}

TEST_F(EngineEventsTest, UnknownAndQuietEventsOnlyProcessMessages)
{
    for (int event : {0, 1, 2, 3, 12, 255})
        EXPECT_EQ(Engine.Fire(event), 0);
    EXPECT_EQ(Log.Entries().size(), 6);
    EXPECT_TRUE(Calls().isEmpty());
}

struct TSongEndCase
{
    int PlayTime;
    bool RepeatOne;
    bool AutoMove;
    bool ListMode;
    int SongMax;
    const char* Result; // "restart", "list", "next", "stop" or ""
};

TEST_F(EngineEventsTest, SongEnded)
{
    const TSongEndCase cases[] = {
        {0, true, true, true, 10, "restart"},    {0, false, true, true, 10, "list"},
        {0, false, true, false, 10, "next"},     {0, false, true, false, 5, "stop"},
        {0, false, false, false, 10, "stop"},    {0, false, false, true, 10, "stop"},
        {30000, false, true, true, 10, ""},      {30000, true, true, true, 10, ""},
        {30000, false, false, true, 10, "stop"},
    };
    for (const TSongEndCase& c : cases) {
        UseList({ListEntry(5, QStringLiteral("Five"), c.PlayTime), ListEntry(7, QStringLiteral("Seven"))});
        State.ListMode = c.ListMode;
        State.CurListIndex = 0;
        State.SongMax = c.SongMax;
        Settings.RepeatOne = c.RepeatOne;
        Settings.AutoMoveOn = c.AutoMove;
        PlaySong(5);
        Engine.Fire(M1_EVT_SONG_ENDED);
        const Strings calls = Calls();
        QString result;
        if (calls == Strings{QStringLiteral("StartSong 5"), QStringLiteral("Resume")})
            result = QStringLiteral("restart");
        else if (calls == Strings{QStringLiteral("StartSong 7")})
            result = QStringLiteral("list");
        else if (calls == Strings{QStringLiteral("StartSong 6")})
            result = QStringLiteral("next");
        else if (calls == Strings{QStringLiteral("Stop")})
            result = QStringLiteral("stop");
        else
            result = calls.join(QLatin1Char(','));
        EXPECT_EQ(result, QString::fromLatin1(c.Result))
            << c.PlayTime << " " << c.RepeatOne << c.AutoMove << c.ListMode << " " << c.SongMax;
    }
}

TEST_F(EngineEventsTest, WavPathIsNamedAndReported)
{
    TFakeWavNaming naming;
    Events.SetWavNaming(&naming);
    auto buffer = Buffer("");
    EXPECT_EQ(Engine.Fire(M1_EVT_WAV_PATH, buffer.data()), 0);
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerWavPath /music/waves/sf2-005.wav")});
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("ProcessMessages")});
}

// A recording that had to take a number says so where the player shows its warnings, once the
// engine has its answer; from another thread the note waits for the GUI thread.
TEST_F(EngineEventsTest, WavNameNoteIsShownAfterTheAnswer)
{
    TFakeWavNaming naming;
    naming.Note = QStringLiteral("Name in use");
    Events.SetWavNaming(&naming);
    auto buffer = Buffer("");
    Engine.Fire(M1_EVT_WAV_PATH, buffer.data());
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerWavPath /music/waves/sf2-005.wav")});
    EXPECT_EQ(Log.Entries(),
              (Strings{QStringLiteral("Warning Name in use"), QStringLiteral("ProcessMessages")}));
    Forget();
    FireFromThread(M1_EVT_WAV_PATH, buffer.data());
    EXPECT_TRUE(Log.Entries().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Warning Name in use")});
}

TEST_F(EngineEventsTest, WavPathWithoutNamingGoesBackAsItCame)
{
    auto buffer = Buffer("as-is.wav");
    Engine.Fire(M1_EVT_WAV_PATH, buffer.data());
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerWavPath as-is.wav")});
}

TEST_F(EngineEventsTest, SamplesFeedTheMeterAndShowClipping)
{
    std::vector<std::int16_t> loud(2 * 1024, 32767);
    std::vector<std::int16_t> quiet(2 * 1024, 0);
    Engine.Fire(M1_EVT_SAMPLES, loud.data(), 1024);
    for (int i = 1; i < 47; ++i)
        Engine.Fire(M1_EVT_SAMPLES, quiet.data(), 1024);
    EXPECT_TRUE(Log.Entries().isEmpty());
    Engine.Fire(M1_EVT_SAMPLES, quiet.data(), 1024);
    EXPECT_EQ(VUMeter.VULevelL.load(), 48);
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Warning Wave Clipped")});
}

TEST_F(EngineEventsTest, OffThreadEventsWaitForTheGuiThreadInArrivalOrder)
{
    State.Loading = true;
    State.CurSong = 2;
    Clock.Ms = 5000;
    FireFromThread(M1_EVT_GAME_RUNNING);
    FireFromThread(M1_EVT_PLAYBACK_STARTED);
    Clock.Ms = 9000;
    FireFromThread(M1_EVT_WANT_IDLE);
    FireFromThread(M1_EVT_SONG_ENDED);
    // Nothing of the player or the windows moved on the engine's thread; only IdleOn, which is atomic.
    EXPECT_TRUE(Log.Entries().isEmpty());
    EXPECT_TRUE(State.Loading);
    EXPECT_TRUE(State.IdleOn.load());

    QCoreApplication::processEvents();
    EXPECT_FALSE(State.Loading);
    // Song 2 ended with nothing else set: Next.
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("Tray sf2: #2"), QStringLiteral("Transport 1"),
                                      QStringLiteral("StartTimer1"), QStringLiteral("Tray sf2: #3"),
                                      QStringLiteral("RepaintList")}));
    EXPECT_EQ(State.CurSong, 3);
}

TEST_F(EngineEventsTest, OffThreadPlaybackStartTakesTheClockOfItsArrival)
{
    Clock.Ms = 5000;
    FireFromThread(M1_EVT_PLAYBACK_STARTED);
    Clock.Ms = 9000;
    QCoreApplication::processEvents();
    EXPECT_EQ(State.StartTick, 5000);
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("StartTimer1")});
}

TEST_F(EngineEventsTest, QueuedWorkRunsBeforeAnEventOnTheGuiThread)
{
    State.CurSong = 2;
    FireFromThread(M1_EVT_PLAYBACK_STARTED);
    Engine.Fire(M1_EVT_GAME_RUNNING);
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("StartTimer1"), QStringLiteral("Tray sf2: #2"),
                                      QStringLiteral("Transport 1"), QStringLiteral("ProcessMessages")}));
    Log.Clear();
    QCoreApplication::processEvents(); // the posted wake-up finds nothing left
    EXPECT_TRUE(Log.Entries().isEmpty());
}

TEST_F(EngineEventsTest, OffThreadLoadFailureIsSeenAfterRunningTheQueue)
{
    auto buffer = Buffer("sf2.zip");
    EXPECT_EQ(FireFromThread(M1_EVT_ROM_FILE, buffer.data()), 0); // answered in place
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerRomPath sf2.zip")});
    char error[] = "bad";
    EXPECT_EQ(FireFromThread(M1_EVT_LOAD_FAILED, error), -1);
    std::strcpy(error, "XXX"); // the engine's text is gone once the call returned
    EXPECT_EQ(State.CurGame, 0);
    Events.RunQueuedEvents();
    EXPECT_EQ(State.CurGame, -1);
    EXPECT_EQ(Log.Entries().first(), QStringLiteral("CoreError ROM loading failure: sf2.zip    \r\n\r\nbad"));
}

TEST_F(EngineEventsTest, OffThreadSamplesAndWavNamesAreAnsweredInPlace)
{
    TFakeWavNaming naming;
    Events.SetWavNaming(&naming);
    auto buffer = Buffer("");
    FireFromThread(M1_EVT_WAV_PATH, buffer.data());
    EXPECT_STREQ(buffer.data(), "/music/waves/sf2-005.wav");
    EXPECT_EQ(Calls(), Strings{QStringLiteral("AnswerWavPath /music/waves/sf2-005.wav")});

    std::vector<std::int16_t> loud(2 * 64, -32768);
    std::vector<std::int16_t> quiet(2 * 64, 0);
    FireFromThread(M1_EVT_SAMPLES, loud.data(), 64);
    // Keep clipping for many blocks: the label is queued once until the GUI thread shows it.
    for (int i = 0; i < 47 + 20; ++i)
        FireFromThread(M1_EVT_SAMPLES, i < 20 ? loud.data() : quiet.data(), 64);
    EXPECT_TRUE(Log.Entries().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("Warning Wave Clipped")});
}

TEST_F(EngineEventsTest, LoadCommandWithItsEventsOnTheCallingThread)
{
    QFile f(App.filePath(QStringLiteral("roms/sf2.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The engine delivers the load's events inside command 1, as ours does.
    Engine.OnCommand = [this](const QString& command, int) {
        if (command != QLatin1String("LoadGame"))
            return;
        auto buffer = Buffer("sf2.zip");
        EXPECT_EQ(Engine.Fire(M1_EVT_ROM_FILE, buffer.data()), 1);
        Engine.Fire(M1_EVT_GAME_RUNNING);
        Engine.Fire(M1_EVT_PLAYBACK_STARTED);
        Engine.Fire(M1_EVT_WANT_IDLE);
    };
    State.Loading = true;
    State.CurSong = 1;
    Clock.Ms = 777;
    Engine.LoadGame(0);
    Events.RunQueuedEvents();
    EXPECT_FALSE(State.Loading);
    EXPECT_TRUE(State.GameReady);
    EXPECT_TRUE(State.IsPlaying);
    EXPECT_TRUE(State.IdleOn.load());
    EXPECT_EQ(State.StartTick, 777);
    EXPECT_EQ(State.CurGame, 0);
    EXPECT_EQ(Log.Entries(), (Strings{QStringLiteral("Tray sf2: #1"), QStringLiteral("Transport 1"),
                                      QStringLiteral("ProcessMessages"), QStringLiteral("StartTimer1"),
                                      QStringLiteral("ProcessMessages"), QStringLiteral("ProcessMessages")}));
}

TEST_F(EngineEventsTest, ManyThreadsAtOnceLoseNoEvent)
{
    State.CurSong = 0;
    State.SongMax = 1000000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 50; ++i)
                Engine.Fire(M1_EVT_SONG_ENDED);
        });
    for (auto& t : threads)
        t.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(State.CurSong, 200);
}

} // namespace
