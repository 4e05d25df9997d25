// Tests of the idle service thread against the fake engine.
#include "TFakeEngine.h"
#include "TIdleThread.h"
#include "TIdleWakingEngine.h"
#include "TestWait.h"
#include "m1snd.h"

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
    EXPECT_EQ(engine.CountRun(M1_CMD_IDLE), 0);

    QElapsedTimer running;
    running.start();
    idleOn = true;
    ASSERT_TRUE(WaitUntil([&engine] { return engine.CountRun(M1_CMD_IDLE) >= 4; }));
    // 25 ms apart: never faster than that (one call may already be on its way).
    EXPECT_LE(engine.CountRun(M1_CMD_IDLE), running.elapsed() / 25 + 2);
    idleOn = false;
    const int atSwitch = engine.CountRun(M1_CMD_IDLE);
    // At most the call that was on its way when the service went off, then nothing.
    QThread::msleep(100);
    const int calls = engine.CountRun(M1_CMD_IDLE);
    EXPECT_LE(calls, atSwitch + 1);
    QThread::msleep(100);
    EXPECT_EQ(engine.CountRun(M1_CMD_IDLE), calls);

    thread.Stop();
    EXPECT_TRUE(thread.wait(1000));
    for (const auto& call : engine.Calls())
        EXPECT_EQ(call.Op, "Run"); // it touches nothing but command 6 (and the engine's answers)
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
    ASSERT_TRUE(WaitUntil([&engine] { return engine.CountRun(M1_CMD_IDLE) > 0; }));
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
    engine.SetInt(M1_INT_IDLE_RESTING, 0, 1);
    std::atomic<bool> idleOn{true};
    TIdleWake wake;
    TIdleWakingEngine player(engine, wake);
    TIdleThread thread(engine, idleOn, wake);
    thread.start();
    ASSERT_TRUE(WaitUntil([&engine] { return engine.CountRun(M1_CMD_IDLE) == 1; }));
    // Resting: one call, then a second only after a full rest.
    QThread::msleep(300);
    EXPECT_EQ(engine.CountRun(M1_CMD_IDLE), 1);

    // Commands that change nothing for the output leave it resting; a song start wakes it at once
    // and, with work to do, it serves every 25 ms again.
    player.Run(M1_CMD_STOP, 0);
    QThread::msleep(100);
    EXPECT_EQ(engine.CountRun(M1_CMD_IDLE), 1);
    engine.SetInt(M1_INT_IDLE_RESTING, 0, 0);
    QElapsedTimer woken;
    woken.start();
    player.Run(M1_CMD_START_SONG, 3);
    ASSERT_TRUE(WaitUntil([&engine] { return engine.CountRun(M1_CMD_IDLE) >= 5; }));
    EXPECT_LT(woken.elapsed(), TIdleThread::RestMs / 2);

    // Resting again, asked to end: it ends without sleeping out its rest.
    engine.SetInt(M1_INT_IDLE_RESTING, 0, 1);
    QThread::msleep(60);
    QElapsedTimer ending;
    ending.start();
    thread.Stop();
    EXPECT_TRUE(thread.wait(1000));
    EXPECT_LT(ending.elapsed(), TIdleThread::RestMs / 2);
}
