// OutputStage: the engine's mixer stage after the voices: fixed volume or normalisation, fade, stereo mix.
#pragma once

#include <cstdint>

class OutputStage
{
public:
    explicit OutputStage(int rate = 44100);
    void SetRate(int rate);

    void SetFixedVolume(int percent) { FFixedVolume = percent < 0 ? 0 : percent; }
    void SetNormalize(bool on) { FNormalize = on; }
    void SetKeepGain(bool keep) { FKeepGain = keep; }
    void SetFade(int percent);
    // The fade stands at its setting at once, with no ramp from an earlier run.
    void SnapFade() { FFade = FFadeTarget; }
    void SetStereoMix(int percent);
    // Called at every song start: the normalisation gain goes back to unity unless it is kept.
    void SongStarted();
    // Normalisation gain in percent, 100 = unity.
    int NormalizeGain() const;

    // Processes frames of interleaved 16-bit stereo from in to out (which may be the same memory):
    // the copy out of the renderer's memory and the gain are one pass.
    void Process(const int16_t* in, int16_t* out, int frames);
    void Process(int16_t* samples, int frames) { Process(samples, samples, frames); }

private:
    int FRate = 44100;
    int FFixedVolume = 100;
    bool FNormalize = false;
    bool FKeepGain = false;
    double FNormGain = 1.0;
    int FMix = 0;          // stereo mix in 1/65536 of full mono (m/2)
    int32_t FFade = 65536; // current fade factor, 16.16
    int32_t FFadeTarget = 65536;
    int32_t FFadeStep; // largest change per frame, so that a full step takes a few ms
};
