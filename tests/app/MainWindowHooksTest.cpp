// Window test: the main window's first showing starts the program's timers and idle service, and
// closing it saves the settings and shuts the engine down after the idle thread has ended.
#include "TFakeEngine.h"
#include "TMainWindowHooks.h"
#include "TOstrelApp.h"
#include "m1snd.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// A real ini file is read first, the hooks then tie a plain widget to the program object, and
// every later check follows from show() and close() alone. The fake engine records the calls, so
// their order can be tested.
TEST(MainWindowHooks, ShowStartsTheServiceAndCloseEndsItInOrder)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + "/";
    QFile ini(appDir + "ostrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("REFRESH_RATE:=1\r\nLIST:=ON\r\nMIXING:=OFF\r\nALWAYS_ON_TOP:=ON\r\n");
    ini.close();

    TFakeEngine engine;
    TOstrelApp app(engine, appDir);
    QWidget main;
    app.FormCreate(TMainWindowHooks::GeometryOf(&main), false);
    // These stack widgets are children of main but declared after it, so they are destroyed first
    // and detach themselves; declared before it, main would try to delete them.
    QWidget list(&main, Qt::Tool), browser(&main, Qt::Tool), options(&main, Qt::Dialog), info(&main, Qt::Dialog),
        mixer(&main, Qt::Tool);
    TMainWindowHooks hooks(&main, app, {&list, &browser, &options, &info, &mixer});
    EXPECT_TRUE(main.windowFlags() & Qt::WindowStaysOnTopHint);

    main.show();
    EXPECT_TRUE(hooks.Timer1().isActive());
    EXPECT_EQ(hooks.Timer1().interval(), 30);
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(mixer.isVisible());
    EXPECT_TRUE(app.ThreadOn());
    // No events are processed during this sleep, so idle commands counted afterwards come from the
    // service thread, not from a timer.
    QThread::msleep(60);
    EXPECT_GT(engine.CountRun(M1_CMD_IDLE), 0);

    main.close();
    EXPECT_FALSE(hooks.Timer1().isActive());
    EXPECT_FALSE(app.ThreadOn());
    EXPECT_EQ(engine.Calls().back().Op, "Shutdown");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    EXPECT_TRUE(saved.contains("REFRESH_RATE:=1\r\n"));
    EXPECT_TRUE(saved.contains("MIXING:=OFF\r\n"));
}
