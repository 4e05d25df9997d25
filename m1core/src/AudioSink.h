// AudioSink: where the engine's output goes: the default SDL2 device, or a silent sink at real-time pace.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class AudioSink
{
public:
    // Opens the default device at rate; falls back to the silent sink when there is none or when the
    // environment variable M1_AUDIO is "none".
    explicit AudioSink(int rate);
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;
    ~AudioSink();

    bool IsSilent() const { return FDevice == 0; }
    // Frames the device holds beyond the queue (its own buffer), part of the output latency.
    int DeviceFrames() const { return FDeviceFrames; }
    // Frames written but not yet heard.
    int64_t QueuedFrames();
    void Write(const int16_t* samples, int frames);
    void Pause(bool paused);
    void Clear();

private:
    void Advance();

    uint32_t FDevice = 0;
    int FDeviceFrames = 0;
    int FRate;
    bool FPaused = false;
    // Silent sink: frames in its pretend queue and the clock that drains it.
    double FSilentQueued = 0;
    std::chrono::steady_clock::time_point FLast;
};
