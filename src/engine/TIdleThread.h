// TIdleThread: gives the engine its idle service (command 6) every 25 ms while it is wanted.
#pragma once

#include "TEngine.h"
#include "TIdleWake.h"

#include <QThread>

#include <atomic>

class TIdleThread : public QThread
{
public:
    // How long the thread sleeps while the engine says it has nothing to serve (no game, stopped,
    // paused, the song over): the commands that give it work wake it at once, so this only bounds
    // what a missed wake could cost.
    static constexpr int RestMs = 1000;

    // idleOn is read without a lock; a late read only delays or adds one idle call.
    TIdleThread(TEngine& engine, const std::atomic<bool>& idleOn, TIdleWake& wake, QObject* parent = nullptr)
        : QThread(parent), FEngine(engine), FIdleOn(idleOn), FWake(wake)
    {
    }

    // Asks the thread to end and wakes it from its sleep.
    void Stop()
    {
        requestInterruption();
        FWake.Wake();
    }

protected:
    // Runs on the idle thread: touches only IdleOn and the engine.
    void run() override;

private:
    TEngine& FEngine;
    const std::atomic<bool>& FIdleOn;
    TIdleWake& FWake;
};
