// Tests of the one way work runs off the GUI thread: the result comes back on the receiver's
// thread, the work sees Cancel, and an owner that goes first gets no result and waits for nothing.
#include "TBackgroundWork.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

TEST(BackgroundWork, TheResultComesBackOnTheReceiversThread)
{
    QObject receiver;
    TBackgroundWork<int> work;
    std::atomic<QThread*> workThread{nullptr};
    QThread* doneThread = nullptr;
    int result = 0;
    work.Start(
        &receiver,
        [&workThread](const std::atomic<bool>&) {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            doneThread = QThread::currentThread();
            result = value;
        });
    ASSERT_TRUE(WaitUntil([&result] { return result == 42; }));
    EXPECT_EQ(doneThread, QThread::currentThread());
    EXPECT_NE(workThread.load(), QThread::currentThread());
    EXPECT_TRUE(work.Wait(1000));
    EXPECT_FALSE(work.Running());
}

TEST(BackgroundWork, CancelReachesTheWorkAndWaitIsBounded)
{
    QObject receiver;
    TBackgroundWork<bool> work;
    std::atomic<bool> release{false};
    bool sawCancel = false;
    work.Start(
        &receiver,
        [&release](const std::atomic<bool>& cancel) {
            while (!cancel.load() || !release.load())
                QThread::msleep(1);
            return true;
        },
        [&sawCancel](bool cancelled) { sawCancel = cancelled; });
    EXPECT_FALSE(work.Wait(50)); // still running: the wait gives up
    EXPECT_TRUE(work.Running());
    work.Cancel();
    release = true;
    work.Join();
    ASSERT_TRUE(WaitUntil([&sawCancel] { return sawCancel; }));
}

TEST(BackgroundWork, AnOwnerThatGoesFirstGetsNoResultAndWaitsForNothing)
{
    QObject receiver;
    std::atomic<bool> release{false};
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool delivered = false;
    {
        TBackgroundWork<int> work;
        work.Start(
            &receiver,
            [&release, finished](const std::atomic<bool>&) {
                while (!release.load())
                    QThread::msleep(1);
                *finished = true;
                return 1;
            },
            [&delivered](int) { delivered = true; });
    } // gone while the work runs (a read that never returns): nothing blocks here
    release = true;
    ASSERT_TRUE(WaitUntil([&finished] { return finished->load(); }));
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}
