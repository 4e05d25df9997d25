// TMeterLevels: the incoming meter levels, written by the engine event handling on any thread
// and read by the display once per tick.
#pragma once

#include <atomic>

struct TMeterLevels
{
    // 0..48 per channel, 48 being full scale.
    std::atomic<int> VULevelL{0};
    std::atomic<int> VULevelR{0};
};
