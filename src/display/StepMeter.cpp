// The meter of the display: bar heights and falling peak markers, stepped once per tick.
#include "StepMeter.h"

#include "PanelLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int HoldTicks = 25;
constexpr double FallGrowth = 0.13;

void StepChannel(int& bar, double& peak, double& fall, int& hold, int level)
{
    // The levels come from another thread's arithmetic on audio data; the meter strips have 48
    // steps, and a bar beyond them would be drawn from outside its strip.
    level = std::clamp(level, 0, PanelLayout::LevelSteps);
    if (bar <= level)
        bar = level;
    else
        bar -= 2;
    if (bar < 0)
        bar = 0;
    ++hold;
    if (hold > HoldTicks) {
        fall += FallGrowth;
        peak -= fall;
    }
    if (bar >= std::trunc(peak)) {
        peak = bar;
        fall = 0.0;
        hold = 0;
    }
    if (peak >= PanelLayout::LevelSteps)
        peak = PanelLayout::LevelSteps;
}

} // namespace

void StepMeter(TMeterState& meter, TMeterLevels& levels, bool isPaused)
{
    // Each level is read once, as a whole value; the writer never waits for us.
    StepChannel(meter.VUBarL, meter.VUPeakL, meter.PeakFallL, meter.PeakHoldL,
                levels.VULevelL.load(std::memory_order_relaxed));
    StepChannel(meter.VUBarR, meter.VUPeakR, meter.PeakFallR, meter.PeakHoldR,
                levels.VULevelR.load(std::memory_order_relaxed));
    if (isPaused) {
        levels.VULevelL.store(0, std::memory_order_relaxed);
        levels.VULevelR.store(0, std::memory_order_relaxed);
    }
}
