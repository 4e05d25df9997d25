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


TEST(PlayerCore, EngineEventsReachThePlayerOnlyWhileItExists)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + "/";
    ASSERT_TRUE(QDir(appDir).mkpath("roms"));
    QFile rom(appDir + "roms/demo.zip");
    ASSERT_TRUE(rom.open(QIODevice::WriteOnly));
    rom.close();

    TFakeEngine engine;
    TOstrelApp app(engine, appDir);
    app.FormCreate({0, 0, 388, 198, 400, 230}, false);
    char buffer[M1SND_PATH_BUFFER_SIZE] = "demo.zip";
    // Before the player exists nothing answers.
    EXPECT_EQ(engine.Fire(M1_EVT_ROM_FILE, buffer, 0), 0);

    TQuietViews views;
    views.PlayEnabled = false;
    {
        TPlayerCore core(app, views, views, views);
        EXPECT_EQ(engine.Fire(M1_EVT_ROM_FILE, buffer, 0), 1);
        EXPECT_EQ(QString::fromUtf8(buffer), QDir::cleanPath(appDir + "roms/demo.zip"));

        // A game that runs enables the transport and plays.
        app.Player.Loading = true;
        engine.Fire(M1_EVT_GAME_RUNNING);
        EXPECT_TRUE(views.PlayEnabled);
        EXPECT_TRUE(app.Player.IsPlaying);
        EXPECT_TRUE(app.Player.GameReady);
    }
    std::strcpy(buffer, "demo.zip");
    EXPECT_EQ(engine.Fire(M1_EVT_ROM_FILE, buffer, 0), 0);
    app.BeginClose(nullptr);
    app.FinishClose();
}
