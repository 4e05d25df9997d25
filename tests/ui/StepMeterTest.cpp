// StepMeter: bars jump up and fall by 2, peaks hold 25 ticks then fall faster and faster.
#include "StepMeter.h"

#include <gtest/gtest.h>

TEST(StepMeterTest, BarJumpsUpAndFallsByTwo)
{
    TMeterState meter;
    TMeterLevels levels;
    levels.VULevelL = 40;
    levels.VULevelR = 7;
    StepMeter(meter, levels, false);
    EXPECT_EQ(meter.VUBarL, 40);
    EXPECT_EQ(meter.VUBarR, 7);
    levels.VULevelL = 0;
    levels.VULevelR = 0;
    // The right bar goes 7, 5, 3, 1 and then stops at 0 instead of reaching -1.
    const int expectedL[] = {38, 36, 34, 32};
    const int expectedR[] = {5, 3, 1, 0};
    for (int i = 0; i < 4; ++i) {
        StepMeter(meter, levels, false);
        EXPECT_EQ(meter.VUBarL, expectedL[i]);
        EXPECT_EQ(meter.VUBarR, expectedR[i]);
    }
}

TEST(StepMeterTest, PeakHolds25TicksThenFallsFasterAndFaster)
{
    TMeterState meter;
    TMeterLevels levels;
    levels.VULevelL = 40;
    StepMeter(meter, levels, false);
    EXPECT_DOUBLE_EQ(meter.VUPeakL, 40.0);
    levels.VULevelL = 0;
    for (int tick = 1; tick <= 25; ++tick) {
        StepMeter(meter, levels, false);
        ASSERT_DOUBLE_EQ(meter.VUPeakL, 40.0) << tick;
    }
    // The 26th tick after the jump is the first to move the peak. The fall itself grows by 0.13 a
    // tick, so three ticks take off 0.13, 0.26 and 0.39, together 0.78, and leave 39.22.
    StepMeter(meter, levels, false);
    EXPECT_NEAR(meter.VUPeakL, 40.0 - 0.13, 1e-9);
    StepMeter(meter, levels, false);
    EXPECT_NEAR(meter.VUPeakL, 40.0 - 0.13 - 0.26, 1e-9);
    StepMeter(meter, levels, false);
    EXPECT_NEAR(meter.VUPeakL, 40.0 - 0.13 - 0.26 - 0.39, 1e-9);
    EXPECT_NEAR(meter.PeakFallL, 0.39, 1e-9);
}

TEST(StepMeterTest, ABarReachingThePeakPushesItUpAndResetsTheFall)
{
    // A peak already in its fall, with the hold count past 25. The bar jumps to 25, above 20.5, so
    // the peak takes that value and both fall and hold start again from zero.
    TMeterState meter;
    meter.VUPeakL = 20.5;
    meter.PeakFallL = 1.3;
    meter.PeakHoldL = 30;
    TMeterLevels levels;
    levels.VULevelL = 25;
    StepMeter(meter, levels, false);
    EXPECT_DOUBLE_EQ(meter.VUPeakL, 25.0);
    EXPECT_DOUBLE_EQ(meter.PeakFallL, 0.0);
    EXPECT_EQ(meter.PeakHoldL, 0);
}

TEST(StepMeterTest, LevelsOutsideTheScaleAreHeldToIt)
{
    TMeterState meter;
    TMeterLevels levels;
    // 48 is the top of the scale and passes unchanged; 1000 is cut to it, for the bar and the peak
    // alike.
    levels.VULevelL = 48;
    levels.VULevelR = 1000;
    StepMeter(meter, levels, false);
    EXPECT_EQ(meter.VUBarL, 48);
    EXPECT_EQ(meter.VUBarR, 48);
    EXPECT_DOUBLE_EQ(meter.VUPeakR, 48.0);
    // A negative level acts like silence: the bar falls by its usual 2, from 48 to 46.
    levels.VULevelL = -5;
    StepMeter(meter, levels, false);
    EXPECT_EQ(meter.VUBarL, 46);
}

TEST(StepMeterTest, PauseClearsTheIncomingLevels)
{
    TMeterState meter;
    TMeterLevels levels;
    levels.VULevelL = 30;
    levels.VULevelR = 20;
    // The levels are read before they are cleared, so the bar still jumps to 30 on this tick and
    // falls to 28 on the next.
    StepMeter(meter, levels, true);
    EXPECT_EQ(meter.VUBarL, 30); // this tick still shows them
    EXPECT_EQ(levels.VULevelL.load(), 0);
    EXPECT_EQ(levels.VULevelR.load(), 0);
    StepMeter(meter, levels, true);
    EXPECT_EQ(meter.VUBarL, 28);
}
