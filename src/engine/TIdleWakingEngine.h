// TIdleWakingEngine: the engine as the player uses it, waking the idle thread when output begins.
#pragma once

#include "TForwardingEngine.h"
#include "TIdleWake.h"

// The idle thread rests while the engine says it has nothing to serve; only a command of the
// player's (a song start, a load, a resume) can give it work again, so those commands wake it.
class TIdleWakingEngine : public TForwardingEngine
{
public:
    TIdleWakingEngine(TEngine& engine, TIdleWake& wake) : TForwardingEngine(engine), FWake(wake) {}

    void LoadGame(int game) override
    {
        FEngine.LoadGame(game);
        FWake.Wake();
    }
    void StartSong(int song) override
    {
        FEngine.StartSong(song);
        FWake.Wake();
    }
    void Resume() override
    {
        FEngine.Resume();
        FWake.Wake();
    }

private:
    TIdleWake& FWake;
};
