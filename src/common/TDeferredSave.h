// TDeferredSave: when a file whose contents changed is due to be written: once the changes have
// settled for a moment, and never later than a fixed time after the first unsaved one.
#pragma once

#include <QtGlobal>

class TDeferredSave
{
public:
    struct TDelays
    {
        qint64 Settle = 1000;  // quiet time after the last change
        qint64 Longest = 2000; // from the first unsaved change, however often changes keep coming
    };

    explicit TDeferredSave(TDelays delays);

    // A change not saved yet, seen at now (milliseconds of one clock for every call).
    void Changed(qint64 now);
    // Nothing is waiting any more: written, or changed back to what the file holds.
    void Clear() { FPending = false; }
    bool Pending() const { return FPending; }
    bool Due(qint64 now) const;
    const TDelays& Delays() const { return FDelays; }

private:
    TDelays FDelays;
    bool FPending = false;
    qint64 FFirst = 0; // the first change since the last save
    qint64 FLast = 0;  // the latest change
};
