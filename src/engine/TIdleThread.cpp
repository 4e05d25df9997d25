// TIdleThread: the idle service loop.
#include "TIdleThread.h"

void TIdleThread::run()
{
    using std::chrono::milliseconds;
    while (!isInterruptionRequested()) {
        if (FIdleOn.load(std::memory_order_relaxed)) {
            FEngine.Idle();
            // Forty wake-ups a second with nothing to do would be most of what the program costs
            // at rest.
            const bool resting = FEngine.IdleResting();
            FWake.WaitFor(milliseconds(resting ? RestMs : 25));
        } else {
            FWake.WaitFor(milliseconds(20));
        }
    }
}
