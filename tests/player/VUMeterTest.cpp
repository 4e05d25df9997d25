// Tests of the meter levels from sample blocks and their delay ring.
#include "TVUMeter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Little-endian stereo frames, left and right given per frame.
std::vector<std::uint8_t> Block(std::vector<std::pair<int, int>> frames)
{
    // Example: the frame {-16384, 3} gives the bytes 00 C0 03 00.
    std::vector<std::uint8_t> bytes;
    for (auto [l, r] : frames) {
        for (int v : {l, r}) {
            // The step through int16 to uint16 keeps the two's complement bits and makes the shift
            // below work on an unsigned value.
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    return bytes;
}

TEST(VUMeter, LevelOfAPeak)
{
    // The scale is not linear: half the peak, from 16384 to 8192, costs 9 of 38 levels. The top
    // level 48 needs 32767; 32766 gives 47.
    const std::pair<int, int> cases[] = {{0, 0},    {16384, 38}, {8192, 29},
                                         {1000, 8}, {32767, 48}, {32766, 47}};
    for (auto [peak, level] : cases)
        EXPECT_EQ(TVUMeter::LevelOf(peak), level) << peak;
}

// Feeds one block and then enough silence for its level to reach the display.
std::pair<int, int> DisplayedLevels(const std::vector<std::pair<int, int>>& frames)
{
    TVUMeter meter;
    const auto bytes = Block(frames);
    meter.AddSamples(bytes.data(), static_cast<int>(frames.size()));
    // With the block before and the call after, that makes 48 calls, the last of which brings the
    // first block's level to the display.
    for (int i = 0; i < 46; ++i)
        meter.AddSamples(nullptr, 0);
    meter.AddSamples(nullptr, 0);
    return {meter.VULevelL.load(), meter.VULevelR.load()};
}

// The largest magnitude in a channel counts, whatever its sign: -1000 beats 100 on the left.
// -32768, whose magnitude exceeds 16 bits signed, still gives 48.
TEST(VUMeter, PeakOfEachChannel)
{
    EXPECT_EQ(DisplayedLevels({{0, 0}, {0, 0}}), std::make_pair(0, 0));
    EXPECT_EQ(DisplayedLevels({{100, -16384}, {-1000, 3}}), std::make_pair(8, 38));
    EXPECT_EQ(DisplayedLevels({{-32768, 8192}}), std::make_pair(48, 29));
    EXPECT_EQ(DisplayedLevels({}), std::make_pair(0, 0));
}

// AddSamples returns true on the call that shows the full-scale level, and false again on the
// silent one after it.
TEST(VUMeter, FullScaleReachesTheDisplay47BlocksLater)
{
    TVUMeter meter;
    const auto loud = Block({{32767, 0}});
    const auto quiet = Block({{0, 0}});
    EXPECT_FALSE(meter.AddSamples(loud.data(), 1));
    for (int i = 1; i < 47; ++i) {
        ASSERT_FALSE(meter.AddSamples(quiet.data(), 1)) << i;
        ASSERT_EQ(meter.VULevelL.load(), 0) << i;
    }
    EXPECT_TRUE(meter.AddSamples(quiet.data(), 1));
    EXPECT_EQ(meter.VULevelL.load(), 48);
    EXPECT_EQ(meter.VULevelR.load(), 0);
    EXPECT_FALSE(meter.AddSamples(quiet.data(), 1));
}

// Positions run from 0 to 47, so the 48th block returns to 0.
TEST(VUMeter, RingPositionWrapsAfter48Slots)
{
    TVUMeter meter;
    for (int i = 0; i < 47; ++i)
        meter.AddSamples(nullptr, 0);
    EXPECT_EQ(meter.VURingPos(), 47);
    meter.AddSamples(nullptr, 0);
    EXPECT_EQ(meter.VURingPos(), 0);
}

TEST(VUMeter, ClearSilencesTheLevelsOnTheirWay)
{
    TVUMeter meter;
    const auto loud = Block({{32767, 32767}});
    for (int i = 0; i < 48; ++i)
        meter.AddSamples(loud.data(), 1);
    meter.ClearVURing();
    // The bound is inclusive: VURingLen is itself a slot index.
    for (int slot = 0; slot <= TVUMeter::VURingLen; ++slot) {
        EXPECT_EQ(meter.VURingL(slot), 0);
        EXPECT_EQ(meter.VURingR(slot), 0);
    }
    EXPECT_FALSE(meter.AddSamples(nullptr, 0));
    EXPECT_EQ(meter.VULevelL.load(), 0);
}

// The block is loud, so reading even one frame would leave a level in slot 0.
TEST(VUMeter, NegativeFrameCountIsAnEmptyBlock)
{
    TVUMeter meter;
    const auto loud = Block({{32767, 32767}});
    meter.AddSamples(loud.data(), -5);
    EXPECT_EQ(meter.VURingL(0), 0);
}

} // namespace
