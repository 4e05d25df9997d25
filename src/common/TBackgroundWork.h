// TBackgroundWork: the one way the program runs a piece of work off the GUI thread. The work runs on
// a thread of its own, looks at a cancel flag, and its result is handed to an object of the GUI
// thread through that thread's event queue.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

template <typename Result> class TBackgroundWork
{
public:
    // Runs on the work's thread. cancel asks it to stop at its next check.
    using TWork = std::function<Result(const std::atomic<bool>& cancel)>;
    // Runs on the receiver's thread with the work's result, unless the receiver is gone by then.
    using TDone = std::function<void(Result result)>;

    TBackgroundWork() = default;
    TBackgroundWork(const TBackgroundWork&) = delete;
    TBackgroundWork& operator=(const TBackgroundWork&) = delete;
    // Asks the work to stop; a work still running keeps its own share of the state and ends on
    // its own (a read that never returns must not hold the program).
    ~TBackgroundWork()
    {
        Cancel();
        if (FRun) {
            std::lock_guard lock(FRun->Mutex);
            FRun->Receiver = nullptr;
        }
    }

    // Starts work on a new thread; one work at a time per object. The thread touches only the work
    // it was given (which must own or share what it uses) and the shared state here. receiver must
    // live as long as this object; once this object is gone no result is handed over.
    void Start(QObject* receiver, TWork work, TDone done)
    {
        FRun = std::make_shared<TRun>();
        FRun->Receiver = receiver;
        std::thread([run = FRun, work = std::move(work), done = std::move(done)]() mutable {
            Result result = work(run->Cancel);
            std::lock_guard lock(run->Mutex);
            if (run->Receiver)
                QMetaObject::invokeMethod(
                    run->Receiver,
                    [done = std::move(done), result = std::move(result)]() mutable {
                        done(std::move(result));
                    },
                    Qt::QueuedConnection);
            run->Finished = true;
            run->Ended.notify_all();
        }).detach();
    }

    void Cancel()
    {
        if (FRun)
            FRun->Cancel = true;
    }
    bool Cancelled() const { return FRun && FRun->Cancel; }
    // True from Start until the work has returned.
    bool Running() const
    {
        if (!FRun)
            return false;
        std::lock_guard lock(FRun->Mutex);
        return !FRun->Finished;
    }
    // Waits at most ms for the work to return; true when it has (or none was started).
    bool Wait(int ms)
    {
        if (!FRun)
            return true;
        std::unique_lock lock(FRun->Mutex);
        return FRun->Ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FRun->Finished; });
    }
    // Waits until the work has returned: for work that uses what its owner is about to destroy.
    void Join()
    {
        if (!FRun)
            return;
        std::unique_lock lock(FRun->Mutex);
        FRun->Ended.wait(lock, [this] { return FRun->Finished; });
    }

private:
    struct TRun
    {
        std::atomic<bool> Cancel{false};
        std::mutex Mutex;
        std::condition_variable Ended;
        bool Finished = false;       // guarded by Mutex
        QObject* Receiver = nullptr; // guarded by Mutex; cleared when the owner goes
    };
    std::shared_ptr<TRun> FRun;
};
