// TIdleThread: the idle service loop.
#include "TIdleThread.h"

#include "m1snd.h"

void TIdleThread::run()
{
    while (!isInterruptionRequested()) {
        if (FIdleOn.load(std::memory_order_relaxed)) {
            FEngine.Run(M1_CMD_IDLE, 0);
            msleep(25);
        } else {
            msleep(20);
        }
    }
}
