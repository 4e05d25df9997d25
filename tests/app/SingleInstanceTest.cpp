// Tests of the single-instance rule: the lock, the come-forward request and which window wins.
#include "TSingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
bool WaitFor(const bool& flag, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!flag && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return flag;
}
} // namespace

TEST(SingleInstance, SecondClaimFailsAndItsRequestReachesTheFirst)
{
    QTemporaryDir dir;
    const QString name = "Ostrel test " + QString::number(QCoreApplication::applicationPid());
    TSingleInstance first(name, dir.path());
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.IsPrimary());
    bool asked = false;
    QObject::connect(&first, &TSingleInstance::ComeForwardRequested, [&asked] { asked = true; });

    TSingleInstance second(name, dir.path());
    EXPECT_FALSE(second.Claim());
    EXPECT_FALSE(second.IsPrimary());
    // The request is sent from another thread, as a second process would.
    std::thread other([&second] { EXPECT_TRUE(second.AskOtherToComeForward()); });
    EXPECT_TRUE(WaitFor(asked));
    other.join();
}

TEST(SingleInstance, ReleasedLockCanBeClaimedAgain)
{
    QTemporaryDir dir;
    const QString name = "Ostrel release " + QString::number(QCoreApplication::applicationPid());
    {
        TSingleInstance first(name, dir.path());
        ASSERT_TRUE(first.Claim());
    }
    TSingleInstance next(name, dir.path());
    EXPECT_TRUE(next.Claim());
}

TEST(SingleInstance, StaleLockOfACrashedInstanceNeverBlocks)
{
    QTemporaryDir dir;
    const QString name = "Ostrel stale " + QString::number(QCoreApplication::applicationPid());
    QString lockPath;
    {
        TSingleInstance probe(name, dir.path());
        ASSERT_TRUE(probe.Claim());
        for (const QString& entry : QDir(dir.path()).entryList(QDir::Files))
            if (entry.endsWith(".lock"))
                lockPath = dir.filePath(entry);
    }
    ASSERT_FALSE(lockPath.isEmpty());
    // What a crash leaves: the lock file of a process that no longer runs.
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("2147483000\nostrel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    TSingleInstance next(name, dir.path());
    EXPECT_TRUE(next.Claim());
}

TEST(SingleInstance, NobodyToAskEndsQuietly)
{
    QTemporaryDir dir;
    TSingleInstance lone("Ostrel nobody " + QString::number(QCoreApplication::applicationPid()), dir.path());
    EXPECT_FALSE(lone.AskOtherToComeForward(200));
}

TEST(ChooseWindowToRaise, LastVisibleOfBrowserOptionsInfoWins)
{
    struct Case
    {
        bool Caption, Browser, Options, Info;
        TRaiseTarget Expected;
    };
    const Case cases[] = {
        {true, false, false, false, TRaiseTarget::Main},
        {true, true, false, false, TRaiseTarget::Browser},
        {true, true, true, false, TRaiseTarget::Options},
        {true, false, true, true, TRaiseTarget::Info},
        {true, true, true, true, TRaiseTarget::Info},
        // While logging WAV the caption differs: nothing is brought forward.
        {false, true, true, true, TRaiseTarget::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseWindowToRaise(c.Caption, c.Browser, c.Options, c.Info), c.Expected);
}
