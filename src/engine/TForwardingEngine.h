// TForwardingEngine: an engine that hands every call to another; a layer overrides what it adds.
#pragma once

#include "TEngine.h"

class TForwardingEngine : public TEngine
{
public:
    explicit TForwardingEngine(TEngine& engine) : FEngine(engine) {}

    int Init(TEngineEventHandler* handler) override { return FEngine.Init(handler); }
    void Shutdown() override { FEngine.Shutdown(); }
    int Run(int command, int arg) override { return FEngine.Run(command, arg); }
    void SetOption(int option, int value) override { FEngine.SetOption(option, value); }
    int GetInfoInt(int code, int arg) override { return FEngine.GetInfoInt(code, arg); }
    QString GetInfoStr(int code, int arg) override { return FEngine.GetInfoStr(code, arg); }
    void SetInfoStr(int code, char* buffer) override { FEngine.SetInfoStr(code, buffer); }
    void SetInfoInt(int code, int stream, int channel, int level) override
    {
        FEngine.SetInfoInt(code, stream, channel, level);
    }

protected:
    TEngine& FEngine;
};
