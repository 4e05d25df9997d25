// TFakeEngine: recording and scripted answers.
#include "TFakeEngine.h"

void TFakeEngine::SetInt(int code, int arg, int value)
{
    std::lock_guard lock(FMutex);
    FInts.insert({code, arg}, value);
}

void TFakeEngine::SetStr(int code, int arg, const QString& value)
{
    std::lock_guard lock(FMutex);
    FStrs.insert({code, arg}, value);
}

int TFakeEngine::Fire(int event, void* data, int value)
{
    return FHandler ? FHandler->OnEngineEvent(event, data, value) : 0;
}

std::vector<TEngineCall> TFakeEngine::Calls() const
{
    std::lock_guard lock(FMutex);
    return FCalls;
}

std::vector<TEngineCall> TFakeEngine::CallsOf(const QString& op) const
{
    std::lock_guard lock(FMutex);
    std::vector<TEngineCall> out;
    for (const auto& c : FCalls)
        if (c.Op == op)
            out.push_back(c);
    return out;
}

int TFakeEngine::CountRun(int command) const
{
    std::lock_guard lock(FMutex);
    int n = 0;
    for (const auto& c : FCalls)
        n += (c.Op == QLatin1String("Run") && c.A == command) ? 1 : 0;
    return n;
}

void TFakeEngine::Clear()
{
    std::lock_guard lock(FMutex);
    FCalls.clear();
}

namespace {
TEngineCall Call(const QString& op, int a = 0, int b = 0, int c = 0, int d = 0, const QString& text = QString())
{
    TEngineCall call;
    call.Op = op;
    call.A = a;
    call.B = b;
    call.C = c;
    call.D = d;
    call.Text = text;
    return call;
}
} // namespace

void TFakeEngine::Record(TEngineCall call)
{
    std::lock_guard lock(FMutex);
    FCalls.push_back(std::move(call));
}

int TFakeEngine::Init(TEngineEventHandler* handler)
{
    FHandler = handler;
    Record(Call(QStringLiteral("Init")));
    return 0;
}

void TFakeEngine::Shutdown() { Record(Call(QStringLiteral("Shutdown"))); }

int TFakeEngine::Run(int command, int arg)
{
    Record(Call(QStringLiteral("Run"), command, arg));
    return OnRun ? OnRun(command, arg) : 0;
}

void TFakeEngine::SetOption(int option, int value) { Record(Call(QStringLiteral("SetOption"), option, value)); }

int TFakeEngine::GetInfoInt(int code, int arg)
{
    if (RecordGetters)
        Record(Call(QStringLiteral("GetInfoInt"), code, arg));
    std::lock_guard lock(FMutex);
    return FInts.value({code, arg}, 0);
}

QString TFakeEngine::GetInfoStr(int code, int arg)
{
    if (RecordGetters)
        Record(Call(QStringLiteral("GetInfoStr"), code, arg));
    std::lock_guard lock(FMutex);
    return FStrs.value({code, arg});
}

void TFakeEngine::SetInfoStr(int code, char* buffer)
{
    Record(Call(QStringLiteral("SetInfoStr"), code, 0, 0, 0, QString::fromUtf8(buffer)));
}

void TFakeEngine::SetInfoInt(int code, int stream, int channel, int level)
{
    Record(Call(QStringLiteral("SetInfoInt"), code, stream, channel, level));
}
