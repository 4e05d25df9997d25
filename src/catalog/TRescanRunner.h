// TRescanRunner: runs the audit of every ROM set on a thread of its own and hands each new state
// to the GUI thread, which stores it in the catalogue; the window stays free to repaint and to
// take the Cancel click meanwhile.
#pragma once

#include "TBackgroundWork.h"
#include "TCatalog.h"
#include "TRescanSink.h"
#include "TRomRescan.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class TEngine;

class TRescanRunner : public QObject, private TRescanSink
{
    Q_OBJECT

public:
    TRescanRunner(TEngine& engine, TCatalog& catalog, QObject* parent = nullptr);
    ~TRescanRunner() override;

    // Starts auditing every set in catalogue order. Does nothing while a rescan runs.
    void Start(const QStringList& romPaths);
    // Asks the running rescan to stop before its next set.
    void Cancel();
    bool IsRunning() const { return FRunning; }
    // Stops a running rescan and waits for its thread; the states it found so far are stored.
    // Finished is not sent then: for the program's end.
    void Stop();

signals:
    // A set's new state is in the catalogue (GUI thread).
    void StateStored(int game);
    // done of total sets audited, with the status text for them (GUI thread).
    void Progress(int done, int total, const QString& text);
    // The rescan has ended, complete or cancelled; every state it found is stored (GUI thread).
    void Finished();

private:
    // Runs on the rescan thread.
    void SetAuditResult(int game, int state, int done, int total, const QString& progressText) override;
    // GUI thread: stores the states that arrived since the last call.
    void Deliver();

    struct TResult
    {
        int Game;
        int State;
    };

    TEngine& FEngine;
    TCatalog& FCatalog;
    std::unique_ptr<TRomRescan> FRescan;
    TBackgroundWork<int> FWork;
    bool FRunning = false;

    std::mutex FMutex; // guards the fields below
    std::vector<TResult> FPending;
    int FDone = 0;
    int FTotal = 0;
    QString FText;
    bool FDeliveryQueued = false;
    bool FThreadDone = false;
};
