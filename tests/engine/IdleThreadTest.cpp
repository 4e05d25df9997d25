// Tests of the idle service thread against the fake engine.
#include "TFakeEngine.h"
#include "TIdleThread.h"
#include "TestWait.h"
#include "m1snd.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(IdleThread, CallsCommandSixOnlyWhileIdleOn)
{
    TFakeEngine engine;
    std::atomic<bool> idleOn{false};
    TIdleThread thread(engine, idleOn);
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

    thread.requestInterruption();
    EXPECT_TRUE(thread.wait(1000));
    for (const auto& call : engine.Calls())
        EXPECT_EQ(call.Op, "Run"); // it touches nothing but command 6
}

TEST(IdleThread, EndsPromptlyWhenAskedAndReportsTheEnd)
{
    TFakeEngine engine;
    std::atomic<bool> idleOn{true};
    TIdleThread thread(engine, idleOn);
    bool finished = false;
    // As in the program: the end is delivered to an object of the GUI thread, through its queue.
    QObject guiSide;
    QObject::connect(&thread, &QThread::finished, &guiSide, [&finished] { finished = true; });
    thread.start();
    ASSERT_TRUE(WaitUntil([&engine] { return engine.CountRun(M1_CMD_IDLE) > 0; }));
    QElapsedTimer timer;
    timer.start();
    thread.requestInterruption();
    // The shutdown handshake: the GUI thread keeps processing events until the end is reported.
    while (!finished && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(finished);
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(thread.wait(1000));
}
