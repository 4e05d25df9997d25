// TFakeEngine: a scripted engine for tests. Records every call with its arguments, answers the
// info getters from tables the test fills, and plays events to the handler from any thread.
#pragma once

#include "TEngine.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

struct TEngineCall
{
    QString Op; // "Init", "Shutdown", "Run", "SetOption", "GetInfoInt", "GetInfoStr", "SetInfoStr", "SetInfoInt"
    int A = 0;
    int B = 0;
    int C = 0;
    int D = 0;
    QString Text; // SetInfoStr: the buffer's text

    bool operator==(const TEngineCall&) const = default;
};

class TFakeEngine : public TEngine
{
public:
    // Answers for the getters, keyed by (code, arg); unknown keys give 0 or an empty text.
    void SetInt(int code, int arg, int value);
    void SetStr(int code, int arg, const QString& value);
    // Called inside Run (on the caller's thread), after the call is recorded; may fire events.
    std::function<int(int command, int arg)> OnRun;

    // Plays an event to the handler given to Init, on the calling thread.
    int Fire(int event, void* data = nullptr, int value = 0);

    // Copies of the calls so far (thread-safe); Clear forgets them.
    std::vector<TEngineCall> Calls() const;
    std::vector<TEngineCall> CallsOf(const QString& op) const;
    int CountRun(int command) const;
    void Clear();

    int Init(TEngineEventHandler* handler) override;
    void Shutdown() override;
    int Run(int command, int arg) override;
    void SetOption(int option, int value) override;
    int GetInfoInt(int code, int arg) override;
    QString GetInfoStr(int code, int arg) override;
    void SetInfoStr(int code, char* buffer) override;
    void SetInfoInt(int code, int stream, int channel, int level) override;

    // With recording off, GetInfoInt/GetInfoStr are not recorded (they are many and rarely asserted).
    bool RecordGetters = false;

private:
    void Record(TEngineCall call);

    mutable std::mutex FMutex;
    std::vector<TEngineCall> FCalls;
    QHash<QPair<int, int>, int> FInts;
    QHash<QPair<int, int>, QString> FStrs;
    TEngineEventHandler* FHandler = nullptr;
};
