// TDeferredSave: the debounce of the program's file saves.
#include "TDeferredSave.h"

TDeferredSave::TDeferredSave(TDelays delays) : FDelays(delays) {}

void TDeferredSave::Changed(qint64 now)
{
    if (!FPending) {
        FPending = true;
        FFirst = now;
    }
    FLast = now;
}

bool TDeferredSave::Due(qint64 now) const
{
    // The cap keeps a stream of changes (a slider held down, a rescan) from postponing the save forever.
    return FPending && (now - FLast >= FDelays.Settle || now - FFirst >= FDelays.Longest);
}
