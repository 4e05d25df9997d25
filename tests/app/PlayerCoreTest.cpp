// Tests that the program's engine events reach the player once its core exists.
#include "TFakeEngine.h"
#include "TOstrelApp.h"
#include "TPlayerCore.h"
#include "TQuietViews.h"
#include "m1snd.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

TEST(PlayerCore, EngineEventsReachThePlayer)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + "/";
    ASSERT_TRUE(QDir(appDir).mkpath("roms"));
    QFile rom(appDir + "roms/demo.zip");
    ASSERT_TRUE(rom.open(QIODevice::WriteOnly));
    rom.close();

    TFakeEngine engine;
    TOstrelApp app(engine, appDir);
    TQuietViews views;
    views.PlayEnabled = false;
    char buffer[M1SND_PATH_BUFFER_SIZE] = "demo.zip";
    {
        // As in the program: the player's event handling exists before the engine starts.
        TPlayerCore core(app, views, views, views);
        app.FormCreate({0, 0, 388, 198, 400, 230}, false);
        EXPECT_EQ(engine.Fire(M1_EVT_ROM_FILE, buffer, 0), 1);
        EXPECT_EQ(QString::fromUtf8(buffer), QDir::cleanPath(appDir + "roms/demo.zip"));

        // A game that runs enables the transport and plays.
        app.Player.Loading = true;
        engine.Fire(M1_EVT_GAME_RUNNING);
        EXPECT_TRUE(views.PlayEnabled);
        EXPECT_TRUE(app.Player.IsPlaying);
        EXPECT_TRUE(app.Player.GameReady);
        app.StopService();
        app.WaitForIdleThreadEnd();
        app.ShutdownEngine();
    }
}
