// TRescanSink: what the rescan of all sets asks of its owner (normally the ROM Browser).
#pragma once

#include <QString>

class TRescanSink
{
public:
    virtual ~TRescanSink() = default;
    // One set audited: state is its new Rom_State; done of total sets are through and
    // progressText is the status text for them ("Auditing : 42.5 %"). Called on the thread that
    // runs the rescan, in catalogue order. The owner stores the state in the record on its GUI
    // thread (directly, or by a queued call when the rescan runs on a thread of its own),
    // repaints the row and lets its window handle pending input, so that Cancel reaches the loop.
    virtual void SetAuditResult(int game, int state, int done, int total, const QString& progressText) = 0;
};
