// TSystemClock: the system's monotonic millisecond counter.
#include "TSystemClock.h"

#include <chrono>

qint64 TSystemClock::Now()
{
    // Monotonic, so a change of the wall clock never bends a play time.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}
