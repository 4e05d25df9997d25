// The meter of the display: bar heights and falling peak markers, stepped once per tick.
#pragma once

#include "MeterLevels.h"

struct TMeterState
{
    int VUBarL = 0;
    int VUBarR = 0;
    double VUPeakL = 0.0;
    double VUPeakR = 0.0;
    double PeakFallL = 0.0;
    double PeakFallR = 0.0;
    int PeakHoldL = 0;
    int PeakHoldR = 0;
};

// One tick: bars jump up to the incoming level and fall by 2; peaks hold 25 ticks, then fall
// faster and faster. While paused the incoming levels are cleared so the bars fall.
void StepMeter(TMeterState& meter, TMeterLevels& levels, bool isPaused);
