// Tests of the idle service thread against the fake engine.
#include "TFakeEngine.h"
#include "TIdleThread.h"
#include "TIdleWakingEngine.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(IdleThread, CallsCommandSixOnlyWhileIdleOn)
{
    TFakeEngine engine;
    std::atomic<bool> idleOn{false};
    TIdleWake wake;
    TIdleThread thread(engine, idleOn, wake);
    thread.start();
    // Several of its 20 ms rounds pass with the service off: nothing may reach the engine.
    QThread::msleep(120);
    EXPECT_EQ(engine.Count(QStringLiteral("Idle")), 0);

    QElapsedTimer running;
    running.start();
    idleOn = true;
    ASSERT_TRUE(WaitUntil([&engine] { return engine.Count(QStringLiteral("Idle")) >= 4; }));
    // 25 ms apart: never faster than that (one call may already be on its way).
    EXPECT_LE(engine.Count(QStringLiteral("Idle")), running.elapsed() / 25 + 2);
    idleOn = false;
    const int atSwitch = engine.Count(QStringLiteral("Idle"));
    // At most the call that was on its way when the service went off, then nothing.
    QThread::msleep(100);
    const int calls = engine.Count(QStringLiteral("Idle"));
    EXPECT_LE(calls, atSwitch + 1);
    QThread::msleep(100);
    EXPECT_EQ(engine.Count(QStringLiteral("Idle")), calls);

    thread.Stop();
    EXPECT_TRUE(thread.wait(1000));
    for (const auto& call : engine.Calls())
        EXPECT_EQ(call.Op, "Idle"); // it touches nothing but Idle (and the engine's answers)
}

TEST(IdleThread, EndsPromptlyWhenAskedAndReportsTheEnd)
{
    TFakeEngine engine;
    std::atomic<bool> idleOn{true};
    TIdleWake wake;
    TIdleThread thread(engine, idleOn, wake);
    bool finished = false;
    // As in the program: the end is delivered to an object of the GUI thread, through its queue.
    QObject guiSide;
    QObject::connect(&thread, &QThread::finished, &guiSide, [&finished] { finished = true; });
    thread.start();
    ASSERT_TRUE(WaitUntil([&engine] { return engine.Count(QStringLiteral("Idle")) > 0; }));
    QElapsedTimer timer;
    timer.start();
    thread.Stop();
    // The shutdown handshake: the GUI thread keeps processing events until the end is reported.
    while (!finished && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(finished);
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(thread.wait(1000));
}

TEST(IdleThread, RestsWhileTheEngineHasNothingToServeAndWakesForOutput)
{
    TFakeEngine engine;
    engine.SetIdleResting(true);
    std::atomic<bool> idleOn{true};
    TIdleWake wake;
    TIdleWakingEngine player(engine, wake);
    TIdleThread thread(engine, idleOn, wake);
    thread.start();
    ASSERT_TRUE(WaitUntil([&engine] { return engine.Count(QStringLiteral("Idle")) == 1; }));
    // Resting: one call, then a second only after a full rest.
    QThread::msleep(300);
    EXPECT_EQ(engine.Count(QStringLiteral("Idle")), 1);

    // Commands that change nothing for the output leave it resting; a song start wakes it at once
    // and, with work to do, it serves every 25 ms again.
    player.Stop();
    QThread::msleep(100);
    EXPECT_EQ(engine.Count(QStringLiteral("Idle")), 1);
    engine.SetIdleResting(false);
    QElapsedTimer woken;
    woken.start();
    player.StartSong(3);
    ASSERT_TRUE(WaitUntil([&engine] { return engine.Count(QStringLiteral("Idle")) >= 5; }));
    EXPECT_LT(woken.elapsed(), TIdleThread::RestMs / 2);

    // Resting again, asked to end: it ends without sleeping out its rest.
    engine.SetIdleResting(true);
    QThread::msleep(60);
    QElapsedTimer ending;
    ending.start();
    thread.Stop();
    EXPECT_TRUE(thread.wait(1000));
    EXPECT_LT(ending.elapsed(), TIdleThread::RestMs / 2);
}
