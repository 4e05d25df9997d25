// TEngine: the sound engine as the player sees it, the eight operations of the engine interface.
#pragma once

#include <QString>

// Receives the engine's events. Which thread calls it is the engine's choice (see OnEngineEvent).
class TEngineEventHandler
{
public:
    virtual ~TEngineEventHandler() = default;
    // May run on any thread: the GUI thread, the idle thread or a thread of the engine's own.
    virtual int OnEngineEvent(int event, void* data, int value) = 0;
};

class TEngine
{
public:
    virtual ~TEngine() = default;

    // Starts the engine; its events go to handler from then on until Shutdown.
    virtual int Init(TEngineEventHandler* handler) = 0;
    virtual void Shutdown() = 0;
    // May run on any thread (the idle thread sends command 6).
    virtual int Run(int command, int arg) = 0;
    virtual void SetOption(int option, int value) = 0;
    virtual int GetInfoInt(int code, int arg) = 0;
    // The engine's 8-bit text, converted at once (UTF-8, else the legacy code page).
    virtual QString GetInfoStr(int code, int arg) = 0;
    // Answers events 10 and 11: buffer is the event's own buffer.
    virtual void SetInfoStr(int code, char* buffer) = 0;
    virtual void SetInfoInt(int code, int stream, int channel, int level) = 0;
};
