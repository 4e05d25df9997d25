// TIdleWakingEngine: the engine as the player uses it, waking the idle thread when output begins.
#pragma once

#include "TEngine.h"
#include "TIdleWake.h"

#include "m1snd.h"

// The idle thread rests while the engine says it has nothing to serve; only a command of the
// player's (a song start, a load, a resume) can give it work again, so those commands wake it.
class TIdleWakingEngine : public TEngine
{
public:
    TIdleWakingEngine(TEngine& engine, TIdleWake& wake) : FEngine(engine), FWake(wake) {}

    int Init(TEngineEventHandler* handler) override { return FEngine.Init(handler); }
    void Shutdown() override { FEngine.Shutdown(); }
    int Run(int command, int arg) override
    {
        const int result = FEngine.Run(command, arg);
        if (command == M1_CMD_START_SONG || command == M1_CMD_LOAD_GAME || command == M1_CMD_RESUME)
            FWake.Wake();
        return result;
    }
    void SetOption(int option, int value) override { FEngine.SetOption(option, value); }
    int GetInfoInt(int code, int arg) override { return FEngine.GetInfoInt(code, arg); }
    QString GetInfoStr(int code, int arg) override { return FEngine.GetInfoStr(code, arg); }
    void SetInfoStr(int code, char* buffer) override { FEngine.SetInfoStr(code, buffer); }
    void SetInfoInt(int code, int stream, int channel, int level) override
    {
        FEngine.SetInfoInt(code, stream, channel, level);
    }

private:
    TEngine& FEngine;
    TIdleWake& FWake;
};
