// TMeterRing: the meter rings as the player sees them.
#pragma once

class TMeterRing
{
public:
    virtual ~TMeterRing() = default;
    // Silences the levels still on their way to the display; GUI thread.
    virtual void ClearVURing() = 0;
};
