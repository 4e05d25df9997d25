// M1Engine: binds the engine library libm1.so with dlopen and forwards the eight operations.
#pragma once

#include "TEngine.h"
#include "m1snd.h"

#include <QString>

class M1Engine : public TEngine
{
public:
    M1Engine() = default;
    ~M1Engine() override;
    M1Engine(const M1Engine&) = delete;
    M1Engine& operator=(const M1Engine&) = delete;

    // Opens the library at path and checks that every function is there. On failure returns
    // false and sets error to a text naming the file and what is missing.
    bool Bind(const QString& path, QString* error);

    int Init(TEngineEventHandler* handler) override;
    void Shutdown() override;
    int Run(int command, int arg) override;
    void SetOption(int option, int value) override;
    int GetInfoInt(int code, int arg) override;
    QString GetInfoStr(int code, int arg) override;
    void SetInfoStr(int code, char* buffer) override;
    void SetInfoInt(int code, int stream, int channel, int level) override;

private:
    static int Callback(void* user, unsigned char event, void* data, int value);

    void* FHandle = nullptr;
    TEngineEventHandler* FHandler = nullptr;
    decltype(&m1snd_init) FInit = nullptr;
    decltype(&m1snd_shutdown) FShutdown = nullptr;
    decltype(&m1snd_run) FRun = nullptr;
    decltype(&m1snd_setoption) FSetOption = nullptr;
    decltype(&m1snd_get_info_int) FGetInfoInt = nullptr;
    decltype(&m1snd_get_info_str) FGetInfoStr = nullptr;
    decltype(&m1snd_set_info_str) FSetInfoStr = nullptr;
    decltype(&m1snd_set_info_int) FSetInfoInt = nullptr;
};

inline const QString EngineLibraryName = QStringLiteral("libm1.so");
