// AudioSink: SDL2 queued output or the silent real-time sink.
#include "AudioSink.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every step of a failed probe on the terminal through its error handler; while SDL
// looks for a device the handler is a silent one, so that a machine without sound hears only our
// own line about it. SDL loads ALSA itself: opening it here reaches the same copy.
class QuietAlsa
{
public:
    QuietAlsa()
    {
        FLibrary = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (FLibrary)
            FSetHandler = reinterpret_cast<SetHandler>(dlsym(FLibrary, "snd_lib_error_set_handler"));
        if (FSetHandler)
            FSetHandler(&SilentAlsaError);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
    ~QuietAlsa()
    {
        // Later errors, if any, are ALSA's to tell again.
        if (FSetHandler)
            FSetHandler(nullptr);
        if (FLibrary)
            dlclose(FLibrary);
    }

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* FLibrary = nullptr;
    SetHandler FSetHandler = nullptr;
};

// SDL's audio subsystem is process-wide; the first sink brings it up and it stays up.
bool StartSdlAudio()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // SDL's audio pulls in its event subsystem, which would take over SIGINT and SIGTERM
        // and leave the player unable to be stopped by them: the signals stay the host's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!ok)
            std::fprintf(stderr, "m1: no sound output (%s); playing silently\n", SDL_GetError());
    });
    return ok;
}

} // namespace

AudioSink::AudioSink(int rate) : FRate(rate), FLast(std::chrono::steady_clock::now())
{
    const char* choice = std::getenv("M1_AUDIO");
    if (choice && std::strcmp(choice, "none") == 0)
        return;
    QuietAlsa quiet;
    if (!StartSdlAudio())
        return;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0) {
        static std::once_flag told;
        std::call_once(told, [] {
            std::fprintf(stderr, "m1: no sound device (%s); playing silently\n", SDL_GetError());
        });
        return;
    }
    FDeviceFrames = have.samples;
    SDL_PauseAudioDevice(FDevice, 0);
}

AudioSink::~AudioSink()
{
    if (FDevice)
        SDL_CloseAudioDevice(FDevice);
}

void AudioSink::Advance()
{
    auto now = std::chrono::steady_clock::now();
    if (!FPaused) {
        double heard = std::chrono::duration<double>(now - FLast).count() * FRate;
        FSilentQueued = std::max(0.0, FSilentQueued - heard);
    }
    FLast = now;
}

int64_t AudioSink::QueuedFrames()
{
    if (FDevice)
        return SDL_GetQueuedAudioSize(FDevice) / 4;
    Advance();
    return static_cast<int64_t>(FSilentQueued);
}

void AudioSink::Write(const int16_t* samples, int frames)
{
    if (FDevice) {
        SDL_QueueAudio(FDevice, samples, static_cast<Uint32>(frames) * 4);
        return;
    }
    Advance();
    FSilentQueued += frames;
}

void AudioSink::Pause(bool paused)
{
    if (FDevice) {
        SDL_PauseAudioDevice(FDevice, paused ? 1 : 0);
    } else {
        Advance();
        FPaused = paused;
    }
}

void AudioSink::Clear()
{
    if (FDevice)
        SDL_ClearQueuedAudio(FDevice);
    FSilentQueued = 0;
}
