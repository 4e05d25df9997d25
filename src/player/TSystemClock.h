// TSystemClock: the system's monotonic millisecond counter.
#pragma once

#include "TClock.h"

class TSystemClock : public TClock
{
public:
    // May be called from any thread.
    qint64 Now() override;
};
