// TIdleThread: the idle service loop.
#include "TIdleThread.h"

#include "m1snd.h"

void TIdleThread::run()
{
    using std::chrono::milliseconds;
    while (!isInterruptionRequested()) {
        if (FIdleOn.load(std::memory_order_relaxed)) {
            FEngine.Run(M1_CMD_IDLE, 0);
            // Forty wake-ups a second with nothing to do would be most of what the program costs
            // at rest.
            const bool resting = FEngine.GetInfoInt(M1_INT_IDLE_RESTING, 0) != 0;
            FWake.WaitFor(milliseconds(resting ? RestMs : 25));
        } else {
            FWake.WaitFor(milliseconds(20));
        }
    }
}
