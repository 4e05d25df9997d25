// TIdleThread: gives the engine its idle service (command 6) every 25 ms while it is wanted.
#pragma once

#include "TEngine.h"

#include <QThread>

#include <atomic>

class TIdleThread : public QThread
{
public:
    // idleOn is read without a lock; a late read only delays or adds one idle call.
    TIdleThread(TEngine& engine, const std::atomic<bool>& idleOn, QObject* parent = nullptr)
        : QThread(parent), FEngine(engine), FIdleOn(idleOn)
    {
    }

protected:
    // Runs on the idle thread: touches only IdleOn and the engine.
    void run() override;

private:
    TEngine& FEngine;
    const std::atomic<bool>& FIdleOn;
};
