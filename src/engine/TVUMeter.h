// TVUMeter: turns the engine's sample blocks into the meter levels the display shows, delayed by
// a ring of 48 blocks so that they sit in time with the sound.
#pragma once

#include "MeterLevels.h"
#include "TMeterRing.h"

#include <array>
#include <atomic>

class TVUMeter : public TMeterRing, public TMeterLevels
{
public:
    static constexpr int VURingLen = 48;
    static constexpr int RingSlots = 60;

    // Runs on the thread that delivers event 9. frames stereo frames of 16-bit little-endian
    // samples; returns true when a full-scale level reached the display.
    bool AddSamples(const void* data, int frames);
    // GUI thread.
    void ClearVURing() override;

    // The meter level 0..48 of a peak 0..32767: a base-30 logarithm.
    static int LevelOf(int peak);

    int VURingPos() const { return FPos.load(std::memory_order_relaxed); }
    int VURingL(int slot) const { return FRingL[slot].load(std::memory_order_relaxed); }
    int VURingR(int slot) const { return FRingR[slot].load(std::memory_order_relaxed); }

    // VULevelL and VULevelR (from TMeterLevels) are read by the display once per tick and
    // written here; whole 32-bit values, no lock.

private:
    std::array<std::atomic<int>, RingSlots> FRingL{};
    std::array<std::atomic<int>, RingSlots> FRingR{};
    std::atomic<int> FPos{0};
};
