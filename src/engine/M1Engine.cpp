// M1Engine: the dlopen binding of libm1.so.
#include "M1Engine.h"

#include "TextEncoding.h"

#include <QDir>
#include <QFile>

#include <type_traits>

#include <dlfcn.h>

M1Engine::~M1Engine()
{
    if (FHandle)
        dlclose(FHandle);
}

bool M1Engine::Bind(const QString& path, QString* error)
{
    const QString shown = QDir::toNativeSeparators(path);
    FHandle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        if (error)
            *error = QStringLiteral("The sound engine library could not be loaded:\n%1\n\n%2")
                         .arg(shown, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    QStringList missing;
    auto bind = [&](auto& target, const char* name) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(dlsym(FHandle, name));
        if (!target)
            missing.append(QString::fromLatin1(name));
    };
    bind(FInit, "m1snd_init");
    bind(FShutdown, "m1snd_shutdown");
    bind(FRun, "m1snd_run");
    bind(FSetOption, "m1snd_setoption");
    bind(FGetInfoInt, "m1snd_get_info_int");
    bind(FGetInfoStr, "m1snd_get_info_str");
    bind(FSetInfoStr, "m1snd_set_info_str");
    bind(FSetInfoInt, "m1snd_set_info_int");
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("The sound engine library\n%1\nlacks these functions: %2")
                         .arg(shown, missing.join(QStringLiteral(", ")));
        dlclose(FHandle);
        FHandle = nullptr;
        return false;
    }
    return true;
}

int M1Engine::Callback(void* user, unsigned char event, void* data, int value)
{
    auto* self = static_cast<M1Engine*>(user);
    if (!self || !self->FHandler)
        return 0;
    return self->FHandler->OnEngineEvent(event, data, value);
}

int M1Engine::Init(TEngineEventHandler* handler)
{
    FHandler = handler;
    return FInit(this, &M1Engine::Callback);
}

void M1Engine::Shutdown() { FShutdown(); }

int M1Engine::Run(int command, int arg) { return FRun(command, arg); }

void M1Engine::SetOption(int option, int value) { FSetOption(option, value); }

int M1Engine::GetInfoInt(int code, int arg) { return FGetInfoInt(code, arg); }

QString M1Engine::GetInfoStr(int code, int arg)
{
    const char* text = FGetInfoStr(code, arg);
    return text ? DecodeText(QByteArray(text)) : QString();
}

void M1Engine::SetInfoStr(int code, char* buffer) { FSetInfoStr(code, buffer, 0, 0, 0); }

void M1Engine::SetInfoInt(int code, int stream, int channel, int level) { FSetInfoInt(code, stream, channel, level); }
