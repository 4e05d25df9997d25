// TIdleWakingEngine: the engine as the player uses it, waking the idle thread when output begins.
#pragma once

#include "TForwardingEngine.h"
#include "TIdleWake.h"

#include "m1snd.h"

// The idle thread rests while the engine says it has nothing to serve; only a command of the
// player's (a song start, a load, a resume) can give it work again, so those commands wake it.
class TIdleWakingEngine : public TForwardingEngine
{
public:
    TIdleWakingEngine(TEngine& engine, TIdleWake& wake) : TForwardingEngine(engine), FWake(wake) {}

    int Run(int command, int arg) override
    {
        const int result = FEngine.Run(command, arg);
        if (command == M1_CMD_START_SONG || command == M1_CMD_LOAD_GAME || command == M1_CMD_RESUME)
            FWake.Wake();
        return result;
    }

private:
    TIdleWake& FWake;
};
