// TIdleWake: lets the idle thread sleep while the engine has nothing to serve, and wakes it early.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class TIdleWake
{
public:
    // Ends the current or next wait at once.
    void Wake()
    {
        {
            std::lock_guard lock(FLock);
            FWoken = true;
        }
        FChanged.notify_all();
    }

    // Sleeps for the time given or until woken; a wake that came before the wait ends it at once.
    void WaitFor(std::chrono::milliseconds time)
    {
        std::unique_lock lock(FLock);
        FChanged.wait_for(lock, time, [this] { return FWoken; });
        FWoken = false;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FWoken = false;
};
