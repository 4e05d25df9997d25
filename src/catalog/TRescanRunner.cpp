// TRescanRunner: the rescan of all sets on its own thread, delivered to the GUI thread in batches.
#include "TRescanRunner.h"

TRescanRunner::TRescanRunner(TEngine& engine, TCatalog& catalog, QObject* parent)
    : QObject(parent), FEngine(engine), FCatalog(catalog)
{
}

TRescanRunner::~TRescanRunner()
{
    Stop();
}

void TRescanRunner::Start(const QStringList& romPaths)
{
    if (FRunning)
        return;
    FWork.Join();
    FRescan = std::make_unique<TRomRescan>(FEngine, FCatalog, romPaths);
    {
        std::lock_guard lock(FMutex);
        FPending.clear();
        FDone = 0;
        FTotal = static_cast<int>(FCatalog.RomList.size());
        FDeliveryQueued = false;
        FThreadDone = false;
    }
    FRunning = true;
    // Runs on the rescan thread: reads only set names, which nothing changes while it runs. Its
    // end is handed to the GUI thread after the last state it found.
    FWork.Start(
        this, [this](const std::atomic<bool>&) { return FRescan->Run(*this); },
        [this](int) {
            {
                std::lock_guard lock(FMutex);
                FThreadDone = true;
            }
            Deliver();
        });
}

void TRescanRunner::Cancel()
{
    if (FRescan)
        FRescan->Cancel();
}

void TRescanRunner::Stop()
{
    if (!FRunning)
        return;
    Cancel();
    FWork.Join();
    std::vector<TResult> pending;
    {
        std::lock_guard lock(FMutex);
        pending.swap(FPending);
    }
    for (const TResult& result : pending)
        FCatalog.RomList[static_cast<size_t>(result.Game)].Rom_State = result.State;
    FRunning = false;
}

void TRescanRunner::SetAuditResult(int game, int state, int done, int total, const QString& progressText)
{
    std::lock_guard lock(FMutex);
    FPending.push_back({game, state});
    FDone = done;
    FTotal = total;
    FText = progressText;
    // One queued delivery at a time: the GUI thread takes whatever has piled up, so a fast audit
    // never floods its event queue.
    if (!FDeliveryQueued) {
        FDeliveryQueued = true;
        QMetaObject::invokeMethod(this, &TRescanRunner::Deliver, Qt::QueuedConnection);
    }
}

void TRescanRunner::Deliver()
{
    if (!FRunning)
        return;
    std::vector<TResult> results;
    int done = 0;
    int total = 0;
    QString text;
    bool ended = false;
    {
        std::lock_guard lock(FMutex);
        results.swap(FPending);
        done = FDone;
        total = FTotal;
        text = FText;
        ended = FThreadDone;
        FDeliveryQueued = false;
    }
    for (const TResult& result : results) {
        FCatalog.RomList[static_cast<size_t>(result.Game)].Rom_State = result.State;
        emit StateStored(result.Game);
    }
    if (!results.empty())
        emit Progress(done, total, text);
    if (ended) {
        FWork.Join();
        FRunning = false;
        emit Finished();
    }
}
