// TClock: the millisecond clock behind play times, pauses and the key debounce.
#pragma once

#include <QtGlobal>

class TClock
{
public:
    virtual ~TClock() = default;
    // Milliseconds from an arbitrary start; may be called from any thread.
    virtual qint64 Now() = 0;
};
