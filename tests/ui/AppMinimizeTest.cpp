// AppMinimizeTest: minimise and restore of the application against storms of window state
// reports, duplicated and out of step with the main window's real state.
#include "TAppMinimize.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The windows as the window system holds them. Showing a minimised main window reports its change
// of state at once, as Qt does.
class TFakeWindows : public IMinimizeWindows
{
public:
    bool Minimized = false;
    bool Visible = true;
    bool List = true;
    bool Mixer = true;
    bool Icon = false;
    bool Tray = true;
    bool AppMinimized = false;
    bool QuietRunning = false;
    // How often each tool window came or went since the last quiet period ended.
    int ListChanges = 0;
    int MixerChanges = 0;
    TAppMinimize* Logic = nullptr;

    bool MainMinimized() const override { return Minimized; }
    bool MainVisible() const override { return Visible; }
    void SetAppMinimized(bool minimized) override { AppMinimized = minimized; }
    bool ToolWindowVisible(TToolWindow window) const override
    {
        return window == TToolWindow::TrackList ? List : Mixer;
    }
    void SetToolWindowVisible(TToolWindow window, bool visible) override
    {
        bool& shown = window == TToolWindow::TrackList ? List : Mixer;
        EXPECT_NE(shown, visible) << "a tool window was set to the state it had";
        shown = visible;
        ++(window == TToolWindow::TrackList ? ListChanges : MixerChanges);
    }
    bool TrayAvailable() const override { return Tray; }
    bool TrayIconShown() const override { return Icon; }
    void AddTrayIcon() override { Icon = true; }
    void RemoveTrayIcon() override { Icon = false; }
    void HideMainWindow() override { Visible = false; }
    void ShowMainWindow() override
    {
        Visible = true;
        if (Minimized) {
            Minimized = false;
            Logic->MainStateChanged();
        }
    }
    void FocusMainWindow() override {}
    void StartQuietPeriod() override { QuietRunning = true; }
};

struct TOptions
{
    bool ToTray = true;
    bool TrayThere = true;
    bool ShowList = true;
    bool ShowMixer = true;
};

// What the windows look like once everything has settled.
struct TEnd
{
    bool Visible;
    bool Minimized;
    bool List;
    bool Mixer;
    bool Icon;
};

bool operator==(const TEnd& a, const TEnd& b)
{
    return a.Visible == b.Visible && a.Minimized == b.Minimized && a.List == b.List && a.Mixer == b.Mixer &&
           a.Icon == b.Icon;
}

std::ostream& operator<<(std::ostream& os, const TEnd& e)
{
    return os << "main " << (e.Visible ? "shown" : "hidden") << (e.Minimized ? " minimised" : " normal")
              << ", list " << e.List << ", mixer " << e.Mixer << ", icon " << e.Icon;
}

// The program started with its windows up; Run plays a storm, one letter a step:
//   m  the window manager minimises the main window and reports it
//   r  the window manager restores it and reports it (also when the program had hidden it)
//   .  a report that changes nothing (a duplicate, or one about a state already gone)
//   M  the main window becomes minimised; its report comes later, if at all
//   R  the main window becomes normal; its report comes later, if at all
//   q  the quiet period ends (if one runs)
//   t  the user clicks the tray icon or starts the program again
// After every step there must be a way back (the main window or the icon), and no tool window may
// come and go twice within one quiet period.
class TStorm
{
public:
    explicit TStorm(const TOptions& options) : Logic(Settings, Windows)
    {
        Settings.MinimizeToSysTray = options.ToTray;
        Settings.ShowTrackList = options.ShowList;
        Settings.ShowMixer = options.ShowMixer;
        Windows.Tray = options.TrayThere;
        Windows.List = options.ShowList;
        Windows.Mixer = options.ShowMixer;
        Windows.Logic = &Logic;
        Logic.Start();
        EndQuiet();
    }

    void Run(const std::string& steps)
    {
        for (char step : steps) {
            Step(step);
            CheckInvariants(step);
        }
        // The quiet periods run out.
        for (int i = 0; i < 10 && Windows.QuietRunning; ++i)
            Step('q');
        EXPECT_FALSE(Windows.QuietRunning) << "the quiet periods never end";
    }

    TEnd End() const
    {
        return {Windows.Visible, Windows.Minimized, Windows.List, Windows.Mixer, Windows.Icon};
    }

    // What the settled windows must be for the main window's final state.
    TEnd Expected() const
    {
        if (!Windows.Minimized)
            return {true, false, Settings.ShowTrackList, Settings.ShowMixer, false};
        const bool tray = Settings.MinimizeToSysTray && Windows.Tray;
        return {!tray, true, false, false, tray};
    }

    TSettings Settings;
    TFakeWindows Windows;
    TAppMinimize Logic;

private:
    void Step(char step)
    {
        switch (step) {
        case 'm':
            Windows.Minimized = true;
            Logic.MainStateChanged();
            break;
        case 'r':
            Windows.Minimized = false;
            Logic.MainStateChanged();
            break;
        case '.':
            Logic.MainStateChanged();
            break;
        case 'M':
            Windows.Minimized = true;
            break;
        case 'R':
            Windows.Minimized = false;
            break;
        case 'q':
            if (Windows.QuietRunning)
                EndQuiet();
            break;
        case 't':
            Windows.ListChanges = Windows.MixerChanges = 0;
            Logic.Restore();
            break;
        default:
            FAIL() << "unknown step " << step;
        }
    }

    void EndQuiet()
    {
        Windows.QuietRunning = false;
        Windows.ListChanges = Windows.MixerChanges = 0;
        Logic.QuietPeriodEnded();
    }

    void CheckInvariants(char step) const
    {
        EXPECT_TRUE(Windows.Visible || Windows.Icon) << "no way back after " << step;
        EXPECT_EQ(Windows.Icon, !Windows.Visible) << "after " << step;
        EXPECT_LE(Windows.ListChanges, 1) << "the Track List came and went in one quiet period";
        EXPECT_LE(Windows.MixerChanges, 1) << "the Mixer came and went in one quiet period";
    }
};

struct TStormCase
{
    const char* Name;
    TOptions Options;
    const char* Steps;
    TEnd End;
};

void PrintTo(const TStormCase& c, std::ostream* os)
{
    *os << c.Name;
}

constexpr TOptions Tray{};
constexpr TOptions NoTraySetting{false, true, true, true};
constexpr TOptions NoNotificationArea{true, false, true, true};
constexpr TOptions MixerOnly{true, true, false, true};

constexpr TEnd Restored{true, false, true, true, false};
constexpr TEnd InTray{false, true, false, false, true};
constexpr TEnd InTaskBar{true, true, false, false, false};

class AppMinimizeStorms : public testing::TestWithParam<TStormCase>
{
};

TEST_P(AppMinimizeStorms, EndAsTheMainWindowsLastStateAsks)
{
    const TStormCase& c = GetParam();
    TStorm storm(c.Options);
    storm.Run(c.Steps);
    EXPECT_EQ(storm.End(), c.End);
    EXPECT_EQ(storm.End(), storm.Expected());
    EXPECT_EQ(storm.Windows.AppMinimized, c.End.Minimized);
    EXPECT_EQ(storm.Logic.Minimized(), c.End.Minimized);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppMinimizeStorms,
    testing::Values(
        TStormCase{"MinimiseGoesToTheTray", Tray, "m", InTray},
        TStormCase{"MinimiseWithoutTheTraySettingStaysInTheTaskBar", NoTraySetting, "m", InTaskBar},
        TStormCase{"MinimiseWithoutANotificationAreaStaysInTheTaskBar", NoNotificationArea, "m", InTaskBar},
        TStormCase{"MinimiseAndRestore", Tray, "mqtq", Restored},
        TStormCase{"RestoreInTheTaskBar", NoTraySetting, "mqrq", Restored},
        // The window manager's echo of a restore: iconified and de-iconified again at once.
        TStormCase{"RestoreEchoedByTheWindowManager", NoTraySetting, "mqrmr", Restored},
        TStormCase{"TrayRestoreEchoedByTheWindowManager", Tray, "mqtmr", Restored},
        TStormCase{"TrayRestoreEchoedLateAfterTheQuietPeriod", Tray, "mqtqmr", Restored},
        TStormCase{"MinimiseRestoreMinimiseRestoreAtOnce", NoTraySetting, "mrmr", Restored},
        TStormCase{"MinimiseRestoreMinimiseAtOnce", Tray, "mrm", InTray},
        TStormCase{"RestoreDuringTheQuietPeriodWaitsForItsEnd", NoTraySetting, "mr", Restored},
        TStormCase{"DuplicatedReports", NoTraySetting, "m..q..r..q..", Restored},
        TStormCase{"DuplicatedMinimiseReports", Tray, "m.m.q.m", InTray},
        // A minimise reported only once the window is normal again changes nothing.
        TStormCase{"MinimiseReportedAfterItWasUndone", Tray, "MR.", Restored},
        TStormCase{"RestoreReportedBeforeItHappened", NoTraySetting, "mq.R.", Restored},
        TStormCase{"RestoreReportedLong", NoTraySetting, "mqRq.", Restored},
        // A restore that arrives after the program hid the window for the tray: the window must
        // come back with its tool windows, never the tool windows alone.
        TStormCase{"LateRestoreOfAWindowHiddenForTheTray", Tray, "mqr", Restored},
        TStormCase{"EchoEndingMinimisedGoesToTheTray", Tray, "mqrmrm", InTray},
        TStormCase{"SecondStartWhileInTheTray", Tray, "mqqt", Restored},
        TStormCase{"TrayClickTwiceAsSingleAndDoubleClick", Tray, "mqtt", Restored},
        TStormCase{"OnlyTheShownToolWindowsComeBack", MixerOnly, "mqrmrq",
                   TEnd{true, false, false, true, false}},
        TStormCase{"RestoreWithAStaleMinimisedState", Tray, "mqtM.R.", Restored}),
    [](const testing::TestParamInfo<TStormCase>& info) { return std::string(info.param.Name); });

// Random storms: whatever the reports, the windows settle as the main window's last state asks.
TEST(AppMinimizeTest, RandomStormsSettleOnTheLastState)
{
    std::mt19937 random(20261218);
    const std::string letters = "mr.MRqt";
    const TOptions options[] = {Tray, NoTraySetting, NoNotificationArea, MixerOnly};
    for (int round = 0; round < 2000; ++round) {
        std::string steps;
        const int length = 1 + int(random() % 12);
        for (int i = 0; i < length; ++i)
            steps += letters[random() % letters.size()];
        // Whatever came before, the window system reports its last word.
        steps += '.';
        TStorm storm(options[round % 4]);
        storm.Run(steps);
        ASSERT_EQ(storm.End(), storm.Expected()) << steps << " with options " << round % 4;
        if (testing::Test::HasFailure())
            FAIL() << steps;
    }
}

// Before the first showing ends and after the close nothing comes or goes.
TEST(AppMinimizeTest, NothingActsBeforeTheStartOrAfterTheStop)
{
    TSettings settings;
    TFakeWindows windows;
    TAppMinimize logic(settings, windows);
    windows.Logic = &logic;
    windows.List = windows.Mixer = false;
    windows.Minimized = true;
    logic.MainStateChanged();
    logic.Restore();
    EXPECT_FALSE(windows.List || windows.Icon || windows.QuietRunning);

    // Minimised while the first showing waited: the start follows the window.
    logic.Start();
    EXPECT_TRUE(windows.Icon);
    EXPECT_FALSE(windows.Visible);
    logic.Restore();
    ASSERT_TRUE(windows.Visible && windows.List && windows.Mixer);

    windows.Minimized = true;
    logic.MainStateChanged();
    logic.Stop();
    windows.Visible = false; // closed
    windows.Minimized = false;
    logic.QuietPeriodEnded();
    logic.MainStateChanged();
    logic.Restore();
    EXPECT_FALSE(windows.Visible);
}

} // namespace
