// Tests of the Options dialog's logic: what the controls show, what OK changes and in which order,
// the restart notice, the per-page defaults, the naming scheme test and the ROM folder list.
#include "OptionsTexts.h"
#include "OptionsWindowsLog.h"
#include "PlayerState.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "TFakeEngine.h"
#include "TFolderList.h"
#include "TOptions.h"

#include <gtest/gtest.h>

namespace {

class OptionsTest : public ::testing::Test
{
protected:
    // Shows the dialog, lets change alter its values and confirms them.
    template <typename F> void Confirm(F change)
    {
        TOptionsValues values = FOptions.Load();
        change(values);
        FEngine.Clear();
        FOptions.Apply(values);
    }
    void ConfirmUnchanged()
    {
        Confirm([](TOptionsValues&) {});
    }

    static QString Notice(const QStringList& lines)
    {
        return OptionsTexts::RestartIntro + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
    }

    TSettings FSettings;
    TPlayerState FPlayer;
    TFakeEngine FEngine;
    TOptionsWindowsLog FWindows;
    TOptions FOptions{FSettings, FPlayer, FEngine, FWindows};
};

} // namespace

TEST_F(OptionsTest, ShowingThenOkWithoutChangesKeepsEverySetting)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    FSettings.SampleRate = 22050;
    FSettings.StereoMix = 35;
    FSettings.KeepScroll = false;
    FSettings.LanguageSetting = 1;
    FSettings.Language = 1;
    FSettings.AllowMultiInstance = true;
    FSettings.SetRefreshRate(1);
    FSettings.SetScrollSpeed(4);
    const TOptionsValues before = TOptions::ValuesOf(FSettings);

    ConfirmUnchanged();
    EXPECT_EQ(TOptions::ValuesOf(FSettings), before);
    EXPECT_EQ(FWindows.Changes(), QStringList());
    EXPECT_DOUBLE_EQ(FSettings.ScrollStep, 1.4);
}

TEST_F(OptionsTest, OkAsksForTheSettingsToBeWrittenOnceWhenEverythingIsApplied)
{
    FOptions.Load();
    EXPECT_EQ(FWindows.Saves, 0); // showing and cancelling write nothing
    Confirm([](TOptionsValues& v) { v.Peaks = false; });
    EXPECT_EQ(FWindows.Saves, 1);
    EXPECT_FALSE(FSettings.Peaks);
}

TEST_F(OptionsTest, ControlsShowTheSettings)
{
    FSettings.DefaultPlayTime = 3 * 60000 + 7000;
    FSettings.FadeOutLength = 12000;
    FSettings.LanguageSetting = 1;
    FSettings.KeepScroll = false;
    const TOptionsValues v = FOptions.Load();
    EXPECT_EQ(v.RomPaths, QStringList{QStringLiteral("roms")});
    EXPECT_EQ(v.WavFileNameFormat, QStringLiteral("%ORDR %GDSC (%ZIP) [#%TNUM] %SDSC"));
    EXPECT_EQ(v.SampleRate, 48000);
    EXPECT_EQ(v.DefaultMinutes, 3);
    EXPECT_EQ(v.DefaultSeconds, 7);
    EXPECT_EQ(v.FadeOutSeconds, 12);
    EXPECT_EQ(v.LanguageSetting, 1);
    EXPECT_FALSE(v.KeepScroll);
    EXPECT_EQ(FOptions.ShownSampleRate(), 48000);
}

// Every control reaches its setting.
TEST_F(OptionsTest, OkStoresEveryControl)
{
    FPlayer.ListFixedVolume = -1;
    Confirm([](TOptionsValues& v) {
        v.RomPaths = {QStringLiteral("/x"), QStringLiteral("/y")};
        v.WavPath = QStringLiteral("/w");
        v.WavFileNameFormat = QStringLiteral("%ZIP-%TNUM");
        v.UserWavFileName = true;
        v.SampleRate = 11025;
        v.StereoMix = 70;
        v.Normalize = false;
        v.UseFixedVolume = true;
        v.ResetNormalize = true;
        v.Peaks = false;
        v.Hexadecimal = true;
        v.UseDefaultTime = false;
        v.DefaultMinutes = 2;
        v.DefaultSeconds = 30;
        v.DefaultFadeOut = false;
        v.FadeOutSeconds = 25;
        v.KeepScroll = false;
        v.MinimizeToSysTray = false;
        v.LanguageSetting = 1;
        v.AttachWindow = false;
        v.RefreshRate = 0;
        v.ScrollSpeed = 0;
        v.AllowMultiInstance = true;
    });
    const TSettings& s = FSettings;
    EXPECT_EQ(s.RomPaths, (QStringList{QStringLiteral("/x"), QStringLiteral("/y")}));
    EXPECT_EQ(s.WavPath, QStringLiteral("/w"));
    EXPECT_EQ(s.WavFileNameFormat, QStringLiteral("%ZIP-%TNUM"));
    EXPECT_TRUE(s.UserWavFileName);
    EXPECT_EQ(s.SampleRate, 11025);
    EXPECT_EQ(s.StereoMix, 70);
    EXPECT_FALSE(s.Normalize);
    EXPECT_TRUE(s.UseFixedVolume);
    EXPECT_TRUE(s.ResetNormalize);
    EXPECT_FALSE(s.Peaks);
    // Hexadecimal is the player's to set (SetHexNumber redraws the numbers with it).
    EXPECT_TRUE(FWindows.Calls.contains(QStringLiteral("SetHexNumber 1")));
    EXPECT_FALSE(s.UseDefaultTime);
    EXPECT_EQ(s.DefaultPlayTime, 150000);
    EXPECT_FALSE(s.DefaultFadeOut);
    EXPECT_EQ(s.FadeOutLength, 25000);
    EXPECT_FALSE(s.KeepScroll);
    EXPECT_FALSE(s.MinimizeToSysTray);
    EXPECT_EQ(s.LanguageSetting, 1);
    EXPECT_EQ(s.Language, 0);
    EXPECT_FALSE(s.AttachWindow);
    EXPECT_EQ(s.RefreshRate, 0);
    EXPECT_EQ(s.TimerInterval, 40);
    EXPECT_EQ(s.ScrollSpeed, 0);
    EXPECT_DOUBLE_EQ(s.ScrollStep, 0.6);
    EXPECT_DOUBLE_EQ(s.ScrollStep2, 0.6 * 0.65);
    EXPECT_TRUE(s.AllowMultiInstance);
}

// The stereo mix and the normalisation reset go to the engine on every OK, in this order.
TEST_F(OptionsTest, OkSendsStereoMixThenNormalizationReset)
{
    for (const bool reset : {true, false}) {
        Confirm([reset](TOptionsValues& v) {
            v.StereoMix = 40;
            v.ResetNormalize = reset;
        });
        const std::vector<TEngineCall> expected{{"SetStereoMix", 40, 0, 0, {}},
                                                {"SetKeepNormalize", reset ? 0 : 1, 0, 0, {}}};
        EXPECT_EQ(FEngine.OptionCalls(), expected) << reset;
    }
}

// Everything that changes at once, in the fixed order of OK.
TEST_F(OptionsTest, OkActsOnTheWindowsInItsOrder)
{
    FWindows.TrayShown = true;
    FPlayer.ListFixedVolume = 50;
    Confirm([](TOptionsValues& v) {
        v.Normalize = false;
        v.UseFixedVolume = true;
        v.Hexadecimal = true;
        v.KeepScroll = false;
        v.SampleRate = 44100;
        v.MinimizeToSysTray = false;
        v.RefreshRate = 1;
    });
    EXPECT_EQ(FWindows.Calls,
              (QStringList{"SetNormalize 0", "SetNormalize 0", "SetHexNumber 1", "StopScrolling",
                           "ShowRestartNotice", "DeleteTrayIcon", "SetTimerInterval 30"}));
}

TEST_F(OptionsTest, NormalizationFollowsTheTickOnlyWhenItChanges)
{
    struct Case
    {
        bool Before;
        bool Ticked;
        QStringList Calls;
    };
    const Case cases[] = {{true, false, {"SetNormalize 0"}},
                          {false, true, {"SetNormalize 1"}},
                          {true, true, {}},
                          {false, false, {}}};
    for (const Case& c : cases) {
        FSettings.Normalize = c.Before;
        FWindows.Calls.clear();
        Confirm([&c](TOptionsValues& v) { v.Normalize = c.Ticked; });
        EXPECT_EQ(FWindows.Changes(), c.Calls) << c.Before << c.Ticked;
        EXPECT_EQ(FSettings.Normalize, c.Ticked);
    }
}

// Ticking the fixed volume while the loaded track list fixes a volume switches normalisation off
// at once; the setting itself stays.
TEST_F(OptionsTest, FixedVolumeTickSwitchesNormalizationOffOnlyForAFixedVolumeList)
{
    struct Case
    {
        bool Before;
        bool Ticked;
        int ListFixedVolume;
        QStringList Calls;
    };
    const Case cases[] = {{false, true, 80, {"SetNormalize 0"}},
                          {false, true, 0, {"SetNormalize 0"}},
                          {false, true, -1, {}},
                          {true, true, 80, {}},
                          {true, false, 80, {}}};
    for (const Case& c : cases) {
        FSettings.UseFixedVolume = c.Before;
        FSettings.Normalize = true;
        FPlayer.ListFixedVolume = c.ListFixedVolume;
        FWindows.Calls.clear();
        Confirm([&c](TOptionsValues& v) { v.UseFixedVolume = c.Ticked; });
        EXPECT_EQ(FWindows.Changes(), c.Calls) << c.Before << c.Ticked << c.ListFixedVolume;
        EXPECT_EQ(FSettings.UseFixedVolume, c.Ticked);
        EXPECT_TRUE(FSettings.Normalize);
    }
}

TEST_F(OptionsTest, OnlyContinuouslyToOnceStopsTheScrollingRows)
{
    struct Case
    {
        bool Before;
        bool Continuously;
        bool Stops;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}, Case{true, true, false},
                          Case{false, false, false}}) {
        FSettings.KeepScroll = c.Before;
        FWindows.Calls.clear();
        Confirm([&c](TOptionsValues& v) { v.KeepScroll = c.Continuously; });
        EXPECT_EQ(FWindows.Calls.contains(QStringLiteral("StopScrolling")), c.Stops)
            << c.Before << c.Continuously;
        EXPECT_EQ(FSettings.KeepScroll, c.Continuously);
    }
}

TEST_F(OptionsTest, TrayIconGoesOnlyWhenShownAndMinimizingToTheTrayIsSwitchedOff)
{
    struct Case
    {
        bool Shown;
        bool Minimize;
        bool Deletes;
    };
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        FWindows.TrayShown = c.Shown;
        FWindows.Calls.clear();
        Confirm([&c](TOptionsValues& v) { v.MinimizeToSysTray = c.Minimize; });
        EXPECT_EQ(FWindows.Calls.contains(QStringLiteral("DeleteTrayIcon")), c.Deletes)
            << c.Shown << c.Minimize;
    }
}

TEST_F(OptionsTest, RefreshRateSetsTheDisplayTimer)
{
    for (const auto& [rate, interval] : {std::pair{0, 40}, {1, 30}, {2, 16}}) {
        FWindows.Calls.clear();
        Confirm([rate](TOptionsValues& v) { v.RefreshRate = rate; });
        EXPECT_EQ(FWindows.Calls.last(), QStringLiteral("SetTimerInterval %1").arg(interval));
        EXPECT_EQ(FSettings.TimerInterval, interval);
    }
}

TEST_F(OptionsTest, RestartNoticeListsWhatWaitsForTheNextStart)
{
    struct Case
    {
        const char* Name;
        int RunLanguage;
        int StoredLanguage;
        std::function<void(TOptionsValues&)> Change;
        QStringList Lines; // empty: no notice
    };
    const Case cases[] = {
        {"sample rate only", 0, 0, [](TOptionsValues& v) { v.SampleRate = 44100; }, {"- Sample rate"}},
        {"sample rate changed back", 0, 0, [](TOptionsValues& v) { v.SampleRate = 48000; }, {}},
        {"language of the run chosen again", 0, 1, [](TOptionsValues& v) { v.LanguageSetting = 0; }, {}},
        {"stored other language kept", 0, 1, [](TOptionsValues&) {}, {"- Language"}},
        {"other language", 1, 1, [](TOptionsValues& v) { v.LanguageSetting = 0; }, {"- Language"}},
        {"multiple instances",
         0,
         0,
         [](TOptionsValues& v) { v.AllowMultiInstance = true; },
         {"- Multiple instances"}},
        {"all three",
         0,
         0,
         [](TOptionsValues& v) {
             v.SampleRate = 8000;
             v.LanguageSetting = 1;
             v.AllowMultiInstance = true;
         },
         {"- Sample rate", "- Language", "- Multiple instances"}},
    };
    for (const Case& c : cases) {
        FSettings.SampleRate = 48000;
        FSettings.AllowMultiInstance = false;
        FSettings.Language = c.RunLanguage;
        FSettings.LanguageSetting = c.StoredLanguage;
        FWindows.Notices.clear();
        Confirm(c.Change);
        EXPECT_EQ(FWindows.Notices, c.Lines.isEmpty() ? QStringList() : QStringList{Notice(c.Lines)})
            << c.Name;
    }
    EXPECT_EQ(
        Notice({"- Sample rate"}),
        QStringLiteral("New setting below takes effect after restarting Ostrel.    \r\n\r\n- Sample rate"));
}

// A rate confirmed once is the rate shown next time: a second OK does not announce it again.
TEST_F(OptionsTest, RestartNoticeComparesWithTheRateShownAtThisShowing)
{
    Confirm([](TOptionsValues& v) { v.SampleRate = 32000; });
    ASSERT_EQ(FWindows.Notices.size(), 1);
    ConfirmUnchanged();
    EXPECT_EQ(FWindows.Notices.size(), 1);
}

TEST_F(OptionsTest, PlayTimesOnThePickers)
{
    struct Case
    {
        int Stored;
        int Minutes;
        int Seconds;
    };
    for (const Case& c : {Case{105000, 1, 45}, Case{0, 0, 0}, Case{59 * 60000 + 59000, 59, 59},
                          Case{61500, 1, 1}, Case{75 * 60000, 59, 59}, Case{-5000, 0, 0}}) {
        FSettings.DefaultPlayTime = c.Stored;
        const TOptionsValues v = FOptions.Load();
        EXPECT_EQ(v.DefaultMinutes, c.Minutes) << c.Stored;
        EXPECT_EQ(v.DefaultSeconds, c.Seconds) << c.Stored;
    }
}

// A hand-edited play time of an hour or more cannot be shown; left alone on the picker it stays.
TEST_F(OptionsTest, PlayTimeBeyondThePickerSurvivesAnUntouchedPicker)
{
    FSettings.DefaultPlayTime = 75 * 60000;
    ConfirmUnchanged();
    EXPECT_EQ(FSettings.DefaultPlayTime, 75 * 60000);

    Confirm([](TOptionsValues& v) { v.DefaultSeconds = 58; });
    EXPECT_EQ(FSettings.DefaultPlayTime, 59 * 60000 + 58000);

    FSettings.DefaultPlayTime = 10000;
    Confirm([](TOptionsValues& v) {
        v.DefaultMinutes = 59;
        v.DefaultSeconds = 59;
    });
    EXPECT_EQ(FSettings.DefaultPlayTime, 59 * 60000 + 59000);
}

// The fade-out picker offers 0 to 59 seconds, and the settings file keeps every length it gives:
// a length chosen is still there at the next start.
TEST_F(OptionsTest, EveryFadeOutLengthThePickerGivesSurvivesARestart)
{
    for (const auto& [seconds, stored] :
         {std::pair{10, 10000}, {0, 0}, {1, 1000}, {2, 2000}, {30, 30000}, {45, 45000}, {59, 59000}}) {
        Confirm([seconds](TOptionsValues& v) { v.FadeOutSeconds = seconds; });
        EXPECT_EQ(FSettings.FadeOutLength, stored) << seconds;
        TSettings next;
        ReadSettingsText(SettingsText(FSettings), next, TSettingsReadOptions{});
        EXPECT_EQ(next.FadeOutLength, stored) << seconds;
        EXPECT_EQ(TOptions::ValuesOf(next).FadeOutSeconds, seconds);
    }
}

TEST_F(OptionsTest, DefaultsChangeOnlyTheirPage)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    FSettings.WavPath = QStringLiteral("/w");
    FSettings.WavFileNameFormat = QStringLiteral("%ZIP");
    FSettings.UserWavFileName = true;
    FSettings.SampleRate = 22050;
    FSettings.LanguageSetting = 1;
    FSettings.Peaks = false;
    FSettings.Hexadecimal = true;
    FSettings.Normalize = false;
    FSettings.ResetNormalize = true;
    FSettings.UseFixedVolume = true;
    FSettings.UseDefaultTime = false;
    FSettings.DefaultFadeOut = false;
    FSettings.FadeOutLength = 20000;
    FSettings.MinimizeToSysTray = false;
    FSettings.AttachWindow = false;
    FSettings.DefaultPlayTime = 5000;
    FSettings.KeepScroll = false;
    FSettings.StereoMix = 90;
    FSettings.SetRefreshRate(0);
    FSettings.SetScrollSpeed(4);
    FSettings.AllowMultiInstance = true;
    const TOptionsValues shown = FOptions.Load();

    TOptionsValues misc = shown;
    TOptions::DefaultMisc(misc);
    TOptionsValues expected = TOptions::ValuesOf(TSettings());
    expected.RomPaths = shown.RomPaths;
    expected.WavPath = shown.WavPath;
    expected.WavFileNameFormat = shown.WavFileNameFormat;
    expected.UserWavFileName = shown.UserWavFileName;
    expected.SampleRate = 22050;
    expected.LanguageSetting = 1;
    EXPECT_EQ(misc, expected);
    EXPECT_EQ(misc.DefaultMinutes, 1);
    EXPECT_EQ(misc.DefaultSeconds, 45);
    EXPECT_EQ(misc.FadeOutSeconds, 10);
    EXPECT_TRUE(misc.KeepScroll);
    EXPECT_EQ(misc.RefreshRate, 2);
    EXPECT_EQ(misc.ScrollSpeed, 2);

    TOptionsValues directories = shown;
    TOptions::DefaultDirectories(directories);
    EXPECT_EQ(directories.RomPaths, QStringList{QStringLiteral("roms")});
    EXPECT_EQ(directories.WavPath, QStringLiteral("waves"));
    EXPECT_EQ(directories.WavFileNameFormat, QStringLiteral("%ORDR %GDSC (%ZIP) [#%TNUM] %SDSC"));
    EXPECT_FALSE(directories.UserWavFileName);
    directories.RomPaths = shown.RomPaths;
    directories.WavPath = shown.WavPath;
    directories.WavFileNameFormat = shown.WavFileNameFormat;
    directories.UserWavFileName = shown.UserWavFileName;
    EXPECT_EQ(directories, shown);
}

TEST_F(OptionsTest, ClosingKeepsThePage)
{
    FOptions.FormClose(1);
    EXPECT_EQ(FSettings.OptionTab, 1);
    FOptions.FormClose(0);
    EXPECT_EQ(FSettings.OptionTab, 0);
}

TEST(OptionsScheme, OnePlaceholderAnywhereIsEnough)
{
    const std::pair<const char*, bool> cases[] = {
        {"abc", false},  {"abc %TNUM", true}, {"%ZIP", true},    {"x%GDSCy", true},
        {"%SDSC", true}, {"%ORDR", true},     {"", false},       {"%tnum", false},
        {"%ORD", false}, {"% ZIP", false},    {"%TNU M", false}, {"%%ZIP", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(TOptions::IsValidScheme(QString::fromLatin1(text)), valid) << text;
}

TEST(OptionsScheme, TheFieldKeepsItsTextOnEntering)
{
    TSettings settings;
    TPlayerState player;
    TFakeEngine engine;
    TOptionsWindowsLog windows;
    TOptions options(settings, player, engine, windows);
    options.EnterScheme(QStringLiteral("%ZIP %TNUM"));
    EXPECT_EQ(options.SchemeOnEnter(), QStringLiteral("%ZIP %TNUM"));
}

// The settings file separates ROM folders with ";" and ends every value at its line end.
TEST(OptionsFolders, OnlyFoldersTheSettingsFileGivesBackAreStorable)
{
    struct Case
    {
        const char* Folder;
        bool Rom;
        bool Storable;
    };
    for (const Case& c :
         {Case{"/home/me/roms", true, true}, Case{"/a;b", true, false}, Case{"/a;b", false, true},
          Case{"/a\nb", false, false}, Case{"/a\rb", true, false}, Case{"/ä & ü", true, true}})
        EXPECT_EQ(TOptions::IsStorableFolder(QString::fromUtf8(c.Folder), c.Rom), c.Storable)
            << c.Folder << c.Rom;
}

namespace {

TFolderList ListOf(const QStringList& folders)
{
    TFolderList list;
    list.SetFolders(folders);
    return list;
}

} // namespace

TEST(FolderList, TheLastFolderCannotBeDeleted)
{
    TFolderList one = ListOf({"a"});
    one.Click(0);
    EXPECT_FALSE(one.DeleteEnabled());
    one.Delete();
    EXPECT_EQ(one.Folders(), QStringList{"a"});

    TFolderList two = ListOf({"a", "b"});
    EXPECT_TRUE(two.DeleteEnabled());
    two.Delete(); // nothing selected
    EXPECT_EQ(two.Count(), 2);
    two.Click(0);
    EXPECT_TRUE(two.DeleteEnabled());
    two.Delete();
    EXPECT_EQ(two.Folders(), QStringList{"b"});
    EXPECT_EQ(two.Selected(), -1);
    EXPECT_FALSE(two.DeleteEnabled());
}

TEST(FolderList, AddAppendsEvenAFolderAlreadyListed)
{
    TFolderList list = ListOf({"a"});
    list.Click(0);
    list.Add("a");
    EXPECT_EQ(list.Folders(), (QStringList{"a", "a"}));
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_TRUE(list.DeleteEnabled());
}

TEST(FolderList, ClickBelowTheLastFolderKeepsTheSelection)
{
    TFolderList list = ListOf({"a", "b"});
    list.Click(1);
    list.Click(-1);
    EXPECT_EQ(list.Selected(), 1);
}

TEST(FolderList, MovesKeepTheMovedFolderSelected)
{
    struct Case
    {
        int Selected;
        bool Up;
        QStringList After;
        int SelectedAfter;
    };
    const Case cases[] = {{1, true, {"b", "a", "c"}, 0},   {0, true, {"a", "b", "c"}, 0},
                          {1, false, {"a", "c", "b"}, 2},  {2, false, {"a", "b", "c"}, 2},
                          {-1, true, {"a", "b", "c"}, -1}, {-1, false, {"a", "b", "c"}, -1}};
    for (const Case& c : cases) {
        TFolderList list = ListOf({"a", "b", "c"});
        list.Click(c.Selected);
        c.Up ? list.MoveUp() : list.MoveDown();
        EXPECT_EQ(list.Folders(), c.After) << c.Selected << c.Up;
        EXPECT_EQ(list.Selected(), c.SelectedAfter) << c.Selected << c.Up;
    }
}

TEST(FolderList, DraggingTheThirdFolderOntoTheFirstMakesItTheFirst)
{
    TFolderList list = ListOf({"a", "b", "c"});
    list.BeginDrag(2);
    ASSERT_TRUE(list.Dragging());
    EXPECT_EQ(list.TempStr(), QStringLiteral("c"));
    EXPECT_EQ(list.OldIndex(), 2);
    EXPECT_EQ(list.DragOver(0), TDragCursor::Drag);
    EXPECT_EQ(list.DragOver(1), TDragCursor::Drag);
    EXPECT_EQ(list.DragOver(2), TDragCursor::NoDrop);
    EXPECT_EQ(list.DragOver(-1), TDragCursor::NoDrop);
    EXPECT_EQ(list.DragOver(3), TDragCursor::NoDrop);

    EXPECT_TRUE(list.EndDrag(0));
    EXPECT_EQ(list.Folders(), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(list.OldIndex(), 0);
    EXPECT_FALSE(list.Dragging());
}

TEST(FolderList, DropOntoAnotherFolderOnly)
{
    struct Case
    {
        int From;
        int To;
        QStringList After;
    };
    for (const Case& c : {Case{0, 2, {"b", "c", "a"}}, Case{1, 1, {"a", "b", "c"}},
                          Case{1, -1, {"a", "b", "c"}}, Case{-1, 0, {"a", "b", "c"}}}) {
        TFolderList list = ListOf({"a", "b", "c"});
        list.BeginDrag(c.From);
        const bool moved = list.EndDrag(c.To);
        EXPECT_EQ(moved, c.After != QStringList({"a", "b", "c"})) << c.From << c.To;
        EXPECT_EQ(list.Folders(), c.After) << c.From << c.To;
        EXPECT_FALSE(list.Dragging());
    }
}

TEST(FolderList, ScrollExtentGrowsForEachWiderFolderInOrder)
{
    // A folder's width is its length in these tests.
    const auto width = [](const QString& text) { return int(text.size()); };
    struct Case
    {
        int Client;
        QStringList Folders;
        int Extent;
    };
    const Case cases[] = {
        {10, {}, 10},
        {10, {"abc", "abcdefghij"}, 10},             // as wide as the client area: no scrolling
        {10, {"abcdefghijk"}, 17},                   // one wider: its width and the padding
        {10, {"abcdefghijkl", "abcdefghijklm"}, 18}, // 12 gives 18; 13 is not wider than 18
        {10, {"abcdefghijklmnopqrstu", "abcdefghijkl"}, 27},
        {10, {"abcdefghijkl", "abcdefghijklmnopqrstu"}, 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFolderList::ScrollExtent(c.Client, c.Folders, width, 6), c.Extent)
            << c.Folders.join(',').toStdString();
}
