// TPulseVolume without a sound server: it gives up quietly and never holds up its caller.
#include "TPulseVolume.h"
#include "TestWait.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PulseVolumeTest, NoServerMeansNoAnswerAndNoWait)
{
    // A server address where none listens.
    setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-no-server", 1);
    QElapsedTimer clock;
    clock.start();
    TPulseVolume volume;
    bool answered = false;
    volume.ReadOutputVolume([&](int) { answered = true; }); // asked while still connecting
    volume.SetOutputVolume(30000);
    EXPECT_LT(clock.elapsed(), 500);

    ASSERT_TRUE(WaitUntil([&] { return volume.ServerGone(); }));
    volume.ReadOutputVolume([&](int) { answered = true; });
    volume.SetOutputVolume(1000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(PulseVolumeTest, GoesAtOnceWhileConnecting)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-no-server", 1);
    QElapsedTimer clock;
    clock.start();
    {
        TPulseVolume volume;
        volume.ReadOutputVolume([](int) {});
    }
    EXPECT_LT(clock.elapsed(), 500);
}
