// TRomRescan: the audit of every ROM set with progress and cancel.
#include "TRomRescan.h"

#include "RomAudit.h"
#include "TRescanSink.h"

// Audits the sets by index and passes each state to the sink before the next set begins.
TRomRescan::TRomRescan(TEngine& engine, const TCatalog& catalog, const QStringList& romPaths,
                       const QLocale& locale)
    : FEngine(engine), FCatalog(catalog), FRomPaths(romPaths), FLocale(locale)
{
}

int TRomRescan::Run(TRescanSink& sink)
{
    const int total = static_cast<int>(FCatalog.RomList.size());
    int done = 0;
    // Run does not clear the flag, so a Cancel made beforehand ends it at once with 0.
    for (int i = 0; i < total && !FCancel.load(); ++i) {
        const int state = AuditRomSet(FEngine, FCatalog, FRomPaths, i);
        done = i + 1;
        sink.SetAuditResult(i, state, done, total, AuditProgressText(done, total, FLocale));
    }
    return done;
}
