// Tests of game loading against the scripted engine: the order of the steps, failures, track
// lists and their fixed volume, and logging switched off by a load.
#include "EngineEventTexts.h"
#include "PlayerFakes.h"
#include "TEngineEvents.h"
#include "TGameLoader.h"
#include "TPlayerEvents.h"
#include "TTrackListFile.h"
#include "m1snd.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Strings = QStringList;

// The fake engine with its commands and options written into the windows' log, so that one log
// shows the order of both.
class TLoggedEngine : public TFakeEngine
{
public:
    explicit TLoggedEngine(TCallLog& log)
    {
        OnCommandOrOption = [&log](const TEngineCall& call) { log.Add(ShortText(call)); };
    }
};

class TFakeGameWindows : public TGameWindows
{
public:
    TFakeGameWindows(TCallLog& log, TPlayerState& state) : FLog(log), FState(state) {}

    std::optional<int> ShowRomBrowser() override
    {
        FLog.Add(QStringLiteral("Browser"));
        if (OnBrowser)
            OnBrowser();
        return Choice;
    }
    void SetLoadEnabled(bool enabled) override
    {
        FLog.Add(QStringLiteral("LoadEnabled ") + QString::number(enabled));
    }
    void DisableMixer() override { FLog.Add(QStringLiteral("DisableMixer")); }
    void ResetMixer(const TMixerGame& game) override
    {
        FLog.Add(QStringLiteral("ResetMixer ") + game.RomName);
    }
    void ClearWarning() override { FLog.Add(QStringLiteral("ClearWarning")); }
    // Reads ListLines as the game's file; no lines is no file.
    bool LoadTrackList(const QString& romName) override
    {
        FLog.Add(QStringLiteral("TrackList ") + romName);
        return LoadTrackListLines(ListLines, FState);
    }
    void SelectTrackListRow(int index) override
    {
        FLog.Add(QStringLiteral("Select ") + QString::number(index));
    }
    void StopTimer1() override { FLog.Add(QStringLiteral("StopTimer1")); }
    void RaiseWindows() override { FLog.Add(QStringLiteral("Raise")); }

    std::optional<int> Choice;
    std::function<void()> OnBrowser;
    Strings ListLines;

private:
    TCallLog& FLog;
    TPlayerState& FState;
};

class TFakeMixerMessages : public TMixerMessages
{
public:
    void ShowMixerFileError(const QString& text) override { Texts.append(text); }
    Strings Texts;
};

TROMList Rom(const char* name, const char* title, const char* master)
{
    TROMList rom;
    rom.RomName = QString::fromLatin1(name);
    rom.Title = QString::fromLatin1(title);
    rom.Master = QString::fromLatin1(master);
    rom.Year = QStringLiteral("1991");
    rom.Maker = QStringLiteral("Capcom");
    rom.System = QStringLiteral("CPS1");
    rom.Hard = QStringLiteral("YM2151, MSM6295");
    return rom;
}

class GameLoaderTest : public ::testing::Test
{
protected:
    GameLoaderTest()
    {
        RomList = {Rom("sf2", "Street Fighter II", ""), Rom("sf2ua", "Street Fighter II (US)", "sf2")};
        for (int i = 0; i < 2; ++i) {
            Engine.Game(i).RomName = RomList[std::size_t(i)].RomName;
            Engine.Game(i).DefaultSong = 5;
        }
        Engine.SetMaxSong(40);
        Engine.Init(&Events);
        Windows.Choice = 1;
        Engine.Clear();
        Log.Clear();
    }

    // The engine answers a load with the events of a good one, on the calling thread.
    void LoadSucceeds()
    {
        Engine.OnCommand = [this](const QString& command, int) {
            if (command == QLatin1String("LoadGame")) {
                Engine.Fire(M1_EVT_GAME_RUNNING);
                Engine.Fire(M1_EVT_PLAYBACK_STARTED);
            }
        };
    }
    // The log from the load command on, up to the end of the load.
    Strings From(const QString& entry) const
    {
        const Strings all = Log.Entries();
        return all.mid(all.indexOf(entry));
    }

    TCallLog Log;
    TPlayerState State;
    TSettings Settings;
    TLoggedEngine Engine{Log};
    TFakeClock Clock;
    TFakeMeter Meter{Log};
    TMeterLevels Levels;
    TFakeWindow Window{Log};
    TFakeTrackList TrackList{Log};
    TFakeDisplay Display{Log};
    TPlayerContext Context{State, Settings, Engine, Clock, Meter, Window, TrackList, Display};
    TPlayer Player{Context};
    TPlayerEvents PlayerEvents{Context, Player};
    QTemporaryDir Dir;
    TVUMeter VUMeter;
    TEngineEvents Events{Engine, VUMeter, PlayerEvents, Dir.path() + QStringLiteral("/")};
    std::vector<TROMList> RomList;
    TFakeMixerMessages MixerMessages;
    TMixerFiles MixerFiles{Dir.path() + QStringLiteral("/m1cfg"), MixerMessages, TCodePage::Western};
    TMixerState Mixer;
    TFakeGameWindows Windows{Log, State};
    TGameLoader Loader{{State, Settings, Engine, Meter, Levels, RomList, MixerFiles, Mixer, Player, Events,
                        Window, TrackList, Windows}};
};

TEST_F(GameLoaderTest, SuccessfulLoadRunsEveryStepInOrder)
{
    LoadSucceeds();
    Levels.VULevelL = 30;
    Levels.VULevelR = 20;
    State.IdleOn = true;
    State.IsPaused = true;
    State.SongLine = QStringLiteral("#003 old song");

    Loader.btnLoadClick();

    EXPECT_EQ(Log.Entries(), (Strings{
                                 "LoadEnabled 0",
                                 "Browser",
                                 "DisableMixer",
                                 "ClearWarning",
                                 // StopPlayback
                                 "Tray OstrelM1",
                                 "Stop",
                                 "Transport 0",
                                 "TrackList sf2ua",
                                 "SetFixedVolume 100",
                                 "SetNormalize 1",
                                 "Gain Normaliation Gain: --- %",
                                 "SetStartSong 5",
                                 "ClearVURing",
                                 "ProcessMessages",
                                 "StopTimer1",
                                 "SetKeepNormalize 0",
                                 "Resume",
                                 "LoadGame 1",
                                 // event 7, then event 5, each letting messages through
                                 "Tray sf2ua: #5",
                                 "Transport 1",
                                 "ProcessMessages",
                                 "StartTimer1",
                                 "ProcessMessages",
                                 // after the command
                                 "SetKeepNormalize 1",
                                 "ResetMixer sf2ua",
                                 "LoadEnabled 1",
                                 "RepaintList",
                                 "Raise",
                             }));
    EXPECT_EQ(State.CurGame, 1);
    EXPECT_EQ(State.CurSong, 5);
    EXPECT_EQ(State.CurListIndex, -1);
    EXPECT_EQ(State.SongMax, 40);
    EXPECT_TRUE(State.IsPlaying);
    EXPECT_FALSE(State.IsPaused);
    EXPECT_FALSE(State.Loading);
    EXPECT_TRUE(State.GameReady);
    EXPECT_FALSE(State.IdleOn.load());
    EXPECT_EQ(Levels.VULevelL.load(), 0);
    EXPECT_EQ(Levels.VULevelR.load(), 0);
    EXPECT_EQ(RomList[1].NumPlay, 1);
    EXPECT_EQ(RomList[0].NumPlay, 0);
    EXPECT_TRUE(Loader.LoadEnabled());

    const TDisplayTexts& t = State.Texts;
    EXPECT_EQ(t.GameTitle, QStringLiteral("Street Fighter II (US)"));
    EXPECT_EQ(t.InfoMaker, QStringLiteral("1991 Capcom"));
    EXPECT_EQ(t.InfoSystem, QStringLiteral("CPS1"));
    EXPECT_EQ(t.InfoHardware, QStringLiteral("YM2151, MSM6295"));
    EXPECT_EQ(t.InfoFile, QStringLiteral("sf2ua"));
    EXPECT_EQ(t.InfoParent, QStringLiteral("sf2"));
    // Event 7 shows the song line again; before it the line of the old game is gone.
    EXPECT_TRUE(State.SongLine.isEmpty());
}

TEST_F(GameLoaderTest, ResetNormalizeLeavesTheGainToBeResetAtEachSong)
{
    LoadSucceeds();
    Settings.ResetNormalize = true;
    Loader.btnLoadClick();
    EXPECT_EQ(From(QStringLiteral("LoadGame 1")).filter(QStringLiteral("SetKeepNormalize ")), Strings{});
    EXPECT_EQ(EngineLog(Engine).filter(QStringLiteral("SetKeepNormalize ")), Strings{"SetKeepNormalize 0"});
}

// Event 4 from the engine's own thread is queued; the loader must still see it when the command
// returns.
struct TFailureCase
{
    const char* Name;
    bool FromOtherThread;
};

class GameLoaderFailureTest : public GameLoaderTest, public ::testing::WithParamInterface<TFailureCase>
{
};

TEST_P(GameLoaderFailureTest, FailedLoadSkipsThePostLoadStepsAndKeepsTheOldMixerFile)
{
    // Game 0 was loaded with one channel moved from its default.
    State.CurGame = 0;
    State.SongMax = -1;
    Mixer.MixerRows = {TMixer{0, 0, QStringLiteral("YM2151"), 200, 100, true}};
    static const char error[] = "sf2ua.zip: not found";
    Engine.OnCommand = [this](const QString& command, int) {
        if (command != QLatin1String("LoadGame"))
            return;
        if (GetParam().FromOtherThread) {
            std::thread engineThread([this] { Engine.Fire(M1_EVT_LOAD_FAILED, const_cast<char*>(error)); });
            engineThread.join();
        } else {
            Engine.Fire(M1_EVT_LOAD_FAILED, const_cast<char*>(error));
        }
    };

    Loader.btnLoadClick();

    const Strings after = From(QStringLiteral("LoadGame 1"));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.mid(1, 2),
              (Strings{"CoreError " + RomLoadingFailureMessage(QString(), QString::fromLatin1(error)),
                       "StartTimer1"}));
    EXPECT_EQ(after.mid(3), (Strings{"LoadEnabled 1", "RepaintList", "Raise"}));
    EXPECT_EQ(State.CurGame, -1);
    EXPECT_EQ(State.CurSong, -1);
    EXPECT_FALSE(State.Loading);
    EXPECT_FALSE(State.GameReady);
    EXPECT_EQ(State.SongMax, -1);
    EXPECT_EQ(RomList[1].NumPlay, 0);
    EXPECT_EQ(Log.Entries().filter(QStringLiteral("Transport 1")), Strings{});
    EXPECT_TRUE(QFile::exists(MixerFiles.GameFilePath(QStringLiteral("sf2"))));
    EXPECT_TRUE(MixerMessages.Texts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Failures, GameLoaderFailureTest,
                         ::testing::Values(TFailureCase{"OnTheGuiThread", false},
                                           TFailureCase{"FromAnEngineThread", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TListCase
{
    const char* Name;
    Strings Lines;
    bool UseFixedVolume;
    bool Normalize;
    Strings Volume; // the fixed volume and normalisation sent, with the gain label
    bool HasList;
    int SongMax;
    int CurSong;
    int CurListIndex;
};

class GameLoaderListTest : public GameLoaderTest, public ::testing::WithParamInterface<TListCase>
{
};

TEST_P(GameLoaderListTest, TrackListSetsListModeVolumeAndStartSong)
{
    const TListCase& c = GetParam();
    LoadSucceeds();
    Settings.UseFixedVolume = c.UseFixedVolume;
    Settings.Normalize = c.Normalize;
    // The previous game's song count must not survive into a game whose list does not give one.
    State.SongMax = 99;
    Windows.ListLines = c.Lines;

    Loader.btnLoadClick();

    const Strings all = Log.Entries();
    const qsizetype first = all.indexOf(QStringLiteral("TrackList sf2ua")) + 1;
    const qsizetype last = all.indexOf(QStringLiteral("ClearVURing"));
    Strings expected = c.Volume;
    expected << QStringLiteral("SetStartSong %1").arg(c.CurSong);
    if (c.HasList)
        expected << QStringLiteral("Select %1").arg(c.CurListIndex);
    EXPECT_EQ(all.mid(first, last - first), expected);
    EXPECT_EQ(State.HasList, c.HasList);
    EXPECT_EQ(State.ListMode, c.HasList);
    EXPECT_EQ(State.SongMax, c.SongMax);
    EXPECT_EQ(State.CurSong, c.CurSong);
    EXPECT_EQ(State.CurListIndex, c.CurListIndex);
}

const Strings FixedList{"$fixed_volume=80", "$main", "#1 Opening", "#2 Stage", "$end"};

INSTANTIATE_TEST_SUITE_P(
    TrackLists, GameLoaderListTest,
    ::testing::Values(TListCase{"NoList",
                                {},
                                true,
                                true,
                                {"SetFixedVolume 100", "SetNormalize 1", "Gain Normaliation Gain: --- %"},
                                false,
                                40,
                                5,
                                -1},
                      TListCase{"NoListNormalizeOff",
                                {},
                                false,
                                false,
                                {"SetFixedVolume 100", "SetNormalize 0", "Gain Fixed Volume: --- %"},
                                false,
                                40,
                                5,
                                -1},
                      TListCase{"FixedVolumeUsed",
                                FixedList,
                                true,
                                true,
                                {"SetFixedVolume 80", "SetNormalize 0", "Gain Fixed Volume: 80 %"},
                                true,
                                40,
                                5,
                                -1},
                      TListCase{"FixedVolumeNotUsed",
                                FixedList,
                                false,
                                true,
                                {"SetFixedVolume 80", "SetNormalize 1", "Gain Normaliation Gain: --- %"},
                                true,
                                40,
                                5,
                                -1},
                      TListCase{"FixedVolumeNotUsedNormalizeOff",
                                FixedList,
                                false,
                                false,
                                {"SetFixedVolume 80", "SetNormalize 0", "Gain Fixed Volume: 80 %"},
                                true,
                                40,
                                5,
                                -1},
                      TListCase{"DefaultAndSongMaxFromList",
                                {"$songmax=20", "$default=2", "$main", "Title line", "#1 Opening", "#2 Stage",
                                 "#2 Stage again", "$end"},
                                false,
                                true,
                                {"SetFixedVolume 100", "SetNormalize 1", "Gain Normaliation Gain: --- %"},
                                true,
                                20,
                                2,
                                2},
                      TListCase{"ListWithoutSongs",
                                {"$main", "Only a title", "$end"},
                                false,
                                true,
                                {"SetFixedVolume 100", "SetNormalize 1", "Gain Normaliation Gain: --- %"},
                                false,
                                40,
                                5,
                                -1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameLoaderTest, LoadWhileLoggingSwitchesLoggingOffBeforeTheStop)
{
    LoadSucceeds();
    State.CurGame = 0;
    State.CurSong = 4;
    State.IsPlaying = true;
    State.WavLogging = true;

    Loader.btnLoadClick();

    const Strings all = Log.Entries();
    const qsizetype logging = all.indexOf(QStringLiteral("WavLogging 0"));
    ASSERT_GE(logging, 0);
    EXPECT_EQ(all.mid(logging - 1, 5),
              (Strings{"ClearWarning", "WavLogging 0", "SetWavLog 0", "ClearVURing", "Tray OstrelM1"}));
    // Logging off means the stop does not restart the song to close the WAV file.
    EXPECT_EQ(Engine.CallsOf(QStringLiteral("StartSong")), std::vector<TEngineCall>{});
    EXPECT_EQ(EngineLog(Engine).filter(QStringLiteral("SetWavLog ")), Strings{"SetWavLog 0"});
    EXPECT_FALSE(State.WavLogging);
}

struct TCancelCase
{
    const char* Name;
    bool AlwaysOnTop;
    bool HasList;
    bool ListVisible;
    Strings AfterBrowser;
};

class GameLoaderCancelTest : public GameLoaderTest, public ::testing::WithParamInterface<TCancelCase>
{
};

TEST_P(GameLoaderCancelTest, CancelOnlyRestoresTheWindows)
{
    const TCancelCase& c = GetParam();
    Windows.Choice.reset();
    Settings.AlwaysOnTop = c.AlwaysOnTop;
    State.CurGame = 0;
    State.HasList = c.HasList;
    TrackList.Visible = c.ListVisible;

    Loader.btnLoadClick();

    EXPECT_EQ(Log.Entries(), (Strings{"LoadEnabled 0", "Browser"} + c.AfterBrowser));
    EXPECT_TRUE(Engine.Calls().empty());
    EXPECT_EQ(State.CurGame, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cancel, GameLoaderCancelTest,
    ::testing::Values(
        TCancelCase{"Plain", false, false, true, {"LoadEnabled 1", "RepaintList", "Raise"}},
        TCancelCase{"ListFocused", false, true, true, {"LoadEnabled 1", "RepaintList", "Raise", "FocusList"}},
        TCancelCase{"ListHidden", false, true, false, {"LoadEnabled 1", "RepaintList", "Raise"}},
        TCancelCase{"AlwaysOnTop", true, true, true, {"LoadEnabled 1", "RepaintList", "FocusList"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameLoaderTest, SecondLoadWhileTheBrowserIsOpenIsRefused)
{
    Windows.Choice.reset();
    Windows.OnBrowser = [this] { Loader.btnLoadClick(); };
    Loader.btnLoadClick();
    EXPECT_EQ(Log.Entries().filter(QStringLiteral("Browser")), Strings{"Browser"});
    EXPECT_TRUE(Loader.LoadEnabled());
}

TEST_F(GameLoaderTest, ReloadingTheLoadedGameSavesAndReadsItsMixerLevels)
{
    LoadSucceeds();
    State.CurGame = 1;
    Windows.Choice = 1;
    Mixer.MixerRows = {TMixer{0, 0, QStringLiteral("YM2151"), 200, 100, false}};

    Loader.btnLoadClick();

    ASSERT_EQ(Mixer.SavedMixer.size(), 1u);
    EXPECT_EQ(Mixer.SavedMixer[0].Level, 100);
    EXPECT_FALSE(Mixer.SavedMixer[0].Enabled);
    EXPECT_EQ(RomList[1].NumPlay, 1);
}

} // namespace
