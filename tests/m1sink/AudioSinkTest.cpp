// AudioSink on a machine without a sound device: one line of the engine's own, nothing else.
#include "AudioSink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Opens the sink in a fresh process whose sound system finds no device: ALSA is the only driver
// SDL may use and its configuration defines no PCM at all.
void OpenWithoutDevice(const std::string& emptyConfig)
{
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", emptyConfig.c_str(), 1);
    unsetenv("M1_AUDIO");
    AudioSink sink(48000);
    std::fflush(stderr);
    _exit(sink.IsSilent() ? 0 : 1);
}

} // namespace

TEST(AudioSinkTest, NoDeviceIsOneLineOfOurOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char path[] = "/tmp/m1sink_alsa_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The whole of the child's terminal output: one line, ours.
    EXPECT_EXIT(OpenWithoutDevice(path), ::testing::ExitedWithCode(0),
                "^m1: no sound [^\n]*; playing silently\n$");
    std::remove(path);
}
