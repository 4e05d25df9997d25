// OutputStage: gains, fade and stereo mix of the engine's output.
#include "OutputStage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double NormTarget = 0.9 * 32767; // peaks are lifted to about 90 % of full scale
constexpr double NormMaxGain = 10.0;
constexpr double NormRisePerSecond = 2.0; // the gain rises by at most this factor per second
constexpr int FadeMilliseconds = 5;

inline int16_t Clip(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

} // namespace

OutputStage::OutputStage(int rate)
{
    SetRate(rate);
}

void OutputStage::SetRate(int rate)
{
    FRate = std::max(1, rate);
    FFadeStep = std::max(1, 65536 / std::max(1, FRate * FadeMilliseconds / 1000));
}

void OutputStage::SetFade(int percent)
{
    FFadeTarget = std::clamp(percent, 0, 100) * 65536 / 100;
}

void OutputStage::SetStereoMix(int percent)
{
    FMix = std::clamp(percent, 0, 100) * 32768 / 100;
}

void OutputStage::SongStarted()
{
    if (!FKeepGain)
        FNormGain = 1.0;
}

int OutputStage::NormalizeGain() const
{
    return static_cast<int>(std::lround(FNormGain * 100));
}

void OutputStage::Process(const int16_t* in, int16_t* s, int frames)
{
    const size_t n = static_cast<size_t>(frames) * 2;

    // Gain: normalisation looks at the whole block first so that it can drop before anything clips.
    int32_t gain = 65536;
    if (FNormalize) {
        int peak = 0;
        for (size_t i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(in[i])));
        if (peak > 0) {
            double wanted = std::min(NormMaxGain, NormTarget / peak);
            if (wanted < FNormGain)
                FNormGain = wanted;
            else
                FNormGain = std::min(wanted, FNormGain * std::pow(NormRisePerSecond, double(frames) / FRate));
        }
        gain = static_cast<int32_t>(FNormGain * 65536);
    } else {
        gain = FFixedVolume * 65536 / 100;
    }
    if (gain != 65536) {
        for (size_t i = 0; i < n; ++i)
            s[i] = Clip(static_cast<int32_t>((int64_t(in[i]) * gain) >> 16));
    } else if (in != s) {
        std::memcpy(s, in, n * sizeof *s);
    }

    // Fade, ramped a little per frame so that a step in the setting does not click.
    if (FFade != 65536 || FFadeTarget != 65536) {
        for (size_t i = 0; i < n; i += 2) {
            if (FFade < FFadeTarget)
                FFade = std::min(FFadeTarget, FFade + FFadeStep);
            else if (FFade > FFadeTarget)
                FFade = std::max(FFadeTarget, FFade - FFadeStep);
            s[i] = static_cast<int16_t>((int32_t(s[i]) * FFade) >> 16);
            s[i + 1] = static_cast<int16_t>((int32_t(s[i + 1]) * FFade) >> 16);
        }
    }

    // Stereo mix: left' = left (1 - m/2) + right m/2; at 100 both sides are the same number.
    if (FMix != 0) {
        const int32_t keep = 65536 - FMix;
        for (size_t i = 0; i < n; i += 2) {
            int32_t l = s[i], r = s[i + 1];
            if (FMix == 32768) {
                s[i] = s[i + 1] = static_cast<int16_t>((l + r) >> 1);
            } else {
                s[i] = static_cast<int16_t>((l * keep + r * FMix) >> 16);
                s[i + 1] = static_cast<int16_t>((r * keep + l * FMix) >> 16);
            }
        }
    }
}
