// TPulseVolume: without a sound server it gives up quietly and never holds up its caller; with one
// (a developer's desktop) it sets and reads the volume of this process's own stream.
#include "TPulseVolume.h"
#include "TestWait.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <pulse/simple.h>

#include <cstdlib>
#include <memory>

namespace {

// The volume as the server says it now, or -1 when it does not answer in time.
int ReadNow(TPulseVolume& volume)
{
    auto answer = std::make_shared<int>(-1);
    volume.ReadOutputVolume([answer](int value) { *answer = value; });
    WaitUntil([&] { return *answer >= 0; }, 2 * TPulseVolume::ReadTimeoutMs);
    return *answer;
}

} // namespace

TEST(PulseVolumeTest, SetsAndReadsOurOwnStream)
{
    // A playback stream of this process, as the engine's output would be.
    pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 2};
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "ostrel test", PA_STREAM_PLAYBACK, nullptr, "volume", &spec,
                                      nullptr, nullptr, &error);
    if (!stream)
        GTEST_SKIP() << "no sound server here";
    std::unique_ptr<pa_simple, decltype(&pa_simple_free)> keep(stream, &pa_simple_free);

    TPulseVolume volume;
    for (const int wanted : {30000, 65535, 0, 12345}) {
        volume.SetOutputVolume(wanted);
        EXPECT_TRUE(WaitUntil([&] { return std::abs(ReadNow(volume) - wanted) <= 1; })) << wanted;
    }
}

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
