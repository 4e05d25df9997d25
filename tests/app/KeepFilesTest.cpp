// Tests that the program's files follow the changes while it runs, with the app's clock in the
// test's hands: what a kill would find on disk a few seconds after each kind of change.
#include "RomStatusFile.h"
#include "TFakeEngine.h"
#include "TOstrelApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class KeepFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two games; game 0 has one stream of two channels at level 100.
        Engine.SetNumGames(2);
        for (int i = 0; i < 2; ++i) {
            Engine.Game(i).RomName = QStringLiteral("game%1").arg(i);
            Engine.Game(i).Title = QStringLiteral("Game %1").arg(i);
        }
        Engine.SetNumStreams(0, 1);
        Engine.SetNumChannels(0, 2);
        Engine.SetDefaultLevel(0, 0, 100);
        Engine.SetDefaultLevel(0, 1, 100);
        App.emplace(Engine, AppDir);
        App->FormCreate({0, 0, 388, 198, 400, 230}, false);
        App->StartKeepingFiles();
    }

    // The program's timer: one check a second from Now, for seconds.
    void RunFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            Now += TOstrelApp::KeepFilesInterval;
            App->KeepFiles(Now);
        }
    }

    QTemporaryDir Dir;
    const QString AppDir = Dir.path() + "/";
    TFakeEngine Engine;
    std::optional<TOstrelApp> App;
    qint64 Now = 100000;
};

TEST_F(KeepFiles, NothingIsWrittenWhileNothingChanges)
{
    RunFor(30);
    EXPECT_FALSE(QFile::exists(AppDir + "ostrel.ini"));
    EXPECT_FALSE(QFile::exists(AppDir + RomStatusFileName));
    EXPECT_EQ(App->KeptFileWrites(), 0);
}

TEST_F(KeepFiles, ASettingChangedAnywhereIsInTheFileWithinFourSeconds)
{
    App->Settings.AutoMoveOn = false; // as the context menu does, with no notice to anyone
    RunFor(4);
    EXPECT_TRUE(ReadFile(AppDir + "ostrel.ini").contains("\r\nAUTO_MOVE_ON:=OFF\r\n"));
    EXPECT_EQ(ReadFile(AppDir + "ostrel.ini"), SettingsText(App->Settings));
    RunFor(30);
    EXPECT_EQ(App->KeptFileWrites(), 1);
}

TEST_F(KeepFiles, TheOptionsDialogsOkWritesAtOnce)
{
    App->Settings.Peaks = false;
    App->SaveSettingsNow(Now);
    EXPECT_TRUE(ReadFile(AppDir + "ostrel.ini").contains("\r\nPEAKS:=OFF\r\n"));
    RunFor(10);
    EXPECT_EQ(App->KeptFileWrites(), 1);
}

TEST_F(KeepFiles, APlayCountIsInTheRomStatusFileWithinFourSeconds)
{
    App->Catalog.RomList[1].NumPlay = 3; // three loads
    RunFor(4);
    EXPECT_TRUE(ReadFile(AppDir + RomStatusFileName).contains("\r\ngame1:=30\r\n"));
}

TEST_F(KeepFiles, MixerLevelsAreWrittenOnceTheyHaveSettledNotAtEveryMove)
{
    const TMixerGame game0 = App->MixerGame(0);
    App->MixerControl.ResetRows(game0);
    App->Player.CurGame = 0;
    const QString file = AppDir + "m1cfg/game0.cfg";
    // A slider dragged for five seconds, one step every 100 ms.
    for (int step = 0; step < 50; ++step) {
        App->MixerControl.ChangeLevel(0, 100 - step);
        Now += 100;
        if (Now % TOstrelApp::KeepFilesInterval == 0)
            App->KeepFiles(Now);
    }
    const int duringDrag = App->KeptFileWrites();
    EXPECT_GE(duringDrag, 1); // a long drag is not kept back until its end...
    EXPECT_LE(duringDrag, 3); // ...nor written at every step
    RunFor(3);
    EXPECT_TRUE(ReadFile(file).contains("volume=\"51\""));
    // Back to the defaults: the file goes, as it does when the game is left.
    App->MixerControl.RestoreDefaults();
    RunFor(3);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(KeepFiles, DuringALoadTheOldRowsNeverGoIntoTheNewGamesFile)
{
    App->MixerControl.ResetRows(App->MixerGame(0));
    App->Player.CurGame = 0;
    App->MixerControl.ChangeLevel(1, 7);
    // The load of game 1 has begun: CurGame is the new game, the rows are still game 0's.
    App->Player.CurGame = 1;
    RunFor(5);
    EXPECT_FALSE(QFile::exists(AppDir + "m1cfg/game1.cfg"));
    EXPECT_TRUE(ReadFile(AppDir + "m1cfg/game0.cfg").contains("volume=\"7\""));
    // Game 1's own rows (none in the engine here) are taken as read: nothing to write.
    App->MixerControl.ResetRows(App->MixerGame(1));
    RunFor(5);
    EXPECT_FALSE(QFile::exists(AppDir + "m1cfg/game1.cfg"));
}

TEST_F(KeepFiles, ASettingsFileThatCouldNotBeReadIsNeverReplaced)
{
    App->SettingsLoad.MaySave = false; // as after a start with an unreadable file
    App->Settings.Peaks = false;
    RunFor(10);
    App->SaveSettingsNow(Now);
    EXPECT_FALSE(QFile::exists(AppDir + "ostrel.ini"));
}

} // namespace
