// TRomRescan: the audit of every ROM set in catalogue order, reporting each result and the
// progress through a TRescanSink, and stopping when asked to.
#pragma once

#include "TCatalog.h"

#include <QLocale>
#include <QStringList>

#include <atomic>

class TEngine;
class TRescanSink;

class TRomRescan
{
public:
    // The catalogue must outlive the rescan; only its set names are read.
    TRomRescan(TEngine& engine, const TCatalog& catalog, const QStringList& romPaths,
               const QLocale& locale = QLocale());

    // Audits the sets in catalogue order until all are done or Cancel is called (tested before
    // each set); returns how many sets were audited. The states go to the sink, not to the
    // catalogue, so this may run off the GUI thread. Sets not reached keep their states.
    // The owner recomputes the List flags (UpdateListFlags) on its GUI thread before it starts.
    int Run(TRescanSink& sink);

    // Asks a running rescan to stop after the set it is auditing; safe from any thread.
    void Cancel() { FCancel.store(true); }
    bool IsCancelled() const { return FCancel.load(); }
    // Clears a cancel request, for the next run.
    void ResetCancel() { FCancel.store(false); }

private:
    TEngine& FEngine;
    const TCatalog& FCatalog;
    QStringList FRomPaths;
    QLocale FLocale;
    std::atomic<bool> FCancel{false};
};
