// TVUMeter: peak of each block, its logarithmic level and the delay ring.
#include "TVUMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Each block's left and right peaks become levels that enter the ring at FPos, while the oldest
// levels leave it for the display. LevelOf expects 0..32767 and truncates, so 48 needs full scale:
// 16384 gives 38 and 32766 gives 47. The atomics let the GUI thread read or clear levels without a
// lock.
int TVUMeter::LevelOf(int peak)
{
    static const double Log30 = std::log(30.0);
    return static_cast<int>(std::trunc(48.0 * std::log(peak / 32767.0 * 29.0 + 1.0) / Log30));
}

bool TVUMeter::AddSamples(const void* data, int frames)
{
    int peakL = 0;
    int peakR = 0;
    // A null or empty block counts as silence and still moves the ring on.
    if (data && frames > 0) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (int i = 0; i < frames; ++i, p += 4) {
            const auto left = static_cast<std::int16_t>(p[0] | (p[1] << 8));
            const auto right = static_cast<std::int16_t>(p[2] | (p[3] << 8));
            peakL = std::max(peakL, std::abs(static_cast<int>(left)));
            peakR = std::max(peakR, std::abs(static_cast<int>(right)));
        }
        // -32768 is as loud as it gets, and counts as 32767.
        peakL = std::min(peakL, 32767);
        peakR = std::min(peakR, 32767);
    }

    int pos = FPos.load(std::memory_order_relaxed);
    if (pos < 0 || pos >= VURingLen)
        pos = 0;
    FRingL[pos].store(LevelOf(peakL), std::memory_order_relaxed);
    FRingR[pos].store(LevelOf(peakR), std::memory_order_relaxed);
    // The next slot was filled 47 blocks ago: after slot 47 is written, slot 0 is shown.
    const int next = pos + 1 == VURingLen ? 0 : pos + 1;
    const int levelL = FRingL[next].load(std::memory_order_relaxed);
    const int levelR = FRingR[next].load(std::memory_order_relaxed);
    VULevelL.store(levelL, std::memory_order_relaxed);
    VULevelR.store(levelR, std::memory_order_relaxed);
    FPos.store(next, std::memory_order_relaxed);
    return levelL == 48 || levelR == 48;
}

void TVUMeter::ClearVURing()
{
    // FPos stays where it is, and the levels already published remain until the next block.
    for (int i = 0; i <= VURingLen; ++i) {
        FRingL[i].store(0, std::memory_order_relaxed);
        FRingR[i].store(0, std::memory_order_relaxed);
    }
}
