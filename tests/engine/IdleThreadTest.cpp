// Tests of the idle service thread against the fake engine.
#include "TFakeEngine.h"
#include "TIdleThread.h"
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
    QThread::msleep(120);
    EXPECT_EQ(engine.CountRun(M1_CMD_IDLE), 0);

    idleOn = true;
    QThread::msleep(300);
    idleOn = false;
    QThread::msleep(60); // let a call in flight finish
    const int calls = engine.CountRun(M1_CMD_IDLE);
    // 25 ms apart: about 12 in 300 ms; generous bounds for a loaded machine.
    EXPECT_GE(calls, 4);
    EXPECT_LE(calls, 14);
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
    QThread::msleep(50);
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
