// SongRenderer: libgme emulators stepped in lock step, one for the voices at their default level and
// one for each voice moved off it, mixed with the voices' levels.
#include "SongRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <gme/gme.h>

namespace {

constexpr int DefaultLevel = 100;
// libgme's own silence rule: six seconds below this amplitude end a song.
constexpr int SilenceThreshold = 16;
constexpr int SilenceSeconds = 6;
// A voice emulator created in the middle of a song catches up at most this much per render call,
// so that a level change never stalls the output.
constexpr int64_t CatchUpFramesPerCall = 44100 / 2;

} // namespace

SongRenderer::SongRenderer(TData data, int rate) : FData(std::move(data)), FRate(rate) {}

SongRenderer::~SongRenderer()
{
    DeleteEmu(FGroup);
    for (TEmu& e : FVoiceEmus)
        DeleteEmu(e);
}

Music_Emu* SongRenderer::NewEmu(std::string* error)
{
    gme_type_t type = gme_identify_extension(gme_identify_header(FData->data()));
    if (FData->size() < 4 || !type) {
        if (error)
            *error = "the music data is of no known format";
        return nullptr;
    }
    Music_Emu* emu = gme_new_emu(type, FRate);
    if (!emu) {
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    gme_err_t err = gme_load_data(emu, FData->data(), static_cast<long>(FData->size()));
    if (err) {
        if (error)
            *error = err;
        gme_delete(emu);
        return nullptr;
    }
    // Our own mixer does fades and song ends; libgme must neither fade nor stop at a length.
    gme_set_autoload_playback_limit(emu, 0);
    gme_ignore_silence(emu, 1);
    return emu;
}

void SongRenderer::DeleteEmu(TEmu& emu)
{
    if (emu.Emu)
        gme_delete(emu.Emu);
    emu.Emu = nullptr;
}

bool SongRenderer::Open(std::string* error)
{
    if (FData->size() < 4) {
        if (error)
            *error = "the music data is too short";
        return false;
    }
    FGroup.Emu = NewEmu(error);
    if (!FGroup.Emu)
        return false;
    int voices = gme_voice_count(FGroup.Emu);
    for (int v = 0; v < voices && v < 32; ++v) {
        const char* name = gme_voice_name(FGroup.Emu, v);
        FVoiceNames.emplace_back(name ? name : "Voice " + std::to_string(v + 1));
    }
    FLevels.assign(FVoiceNames.size(), DefaultLevel);
    return true;
}

int SongRenderer::TrackCount() const
{
    return FGroup.Emu ? gme_track_count(FGroup.Emu) : 0;
}

bool SongRenderer::Start(int track, const std::vector<int>& levels)
{
    for (TEmu& e : FVoiceEmus)
        DeleteEmu(e);
    FVoiceEmus.clear();
    FTrack = track;
    FPosition = 0;
    FSilentFrames = 0;
    FEnded = false;
    FGroup.Position = 0;
    if (!FGroup.Emu || track < 0 || track >= TrackCount() || gme_start_track(FGroup.Emu, track)) {
        FEnded = true;
        return false;
    }
    for (size_t v = 0; v < FLevels.size(); ++v)
        FLevels[v] = v < levels.size() ? levels[v] : DefaultLevel;
    UpdateGroupMutes();
    for (size_t v = 0; v < FLevels.size(); ++v)
        if (FLevels[v] != DefaultLevel && FLevels[v] != 0)
            AddVoiceEmu(static_cast<int>(v));
    return true;
}

void SongRenderer::UpdateGroupMutes()
{
    int mask = 0;
    for (size_t v = 0; v < FLevels.size(); ++v)
        if (FLevels[v] != DefaultLevel)
            mask |= 1 << v;
    // A voice whose own emulator is still catching up keeps sounding in the group until it is ready.
    for (const TEmu& e : FVoiceEmus)
        if (e.Position < FPosition)
            mask &= ~(1 << e.Voice);
    if (FGroup.Emu)
        gme_mute_voices(FGroup.Emu, mask);
}

void SongRenderer::AddVoiceEmu(int voice)
{
    TEmu e;
    e.Voice = voice;
    e.Emu = NewEmu(nullptr);
    if (!e.Emu)
        return;
    if (gme_start_track(e.Emu, FTrack)) {
        DeleteEmu(e);
        return;
    }
    gme_mute_voices(e.Emu, ~(1 << voice));
    FVoiceEmus.push_back(e);
}

void SongRenderer::SetLevel(int voice, int level)
{
    if (voice < 0 || voice >= VoiceCount())
        return;
    level = std::clamp(level, 0, 255);
    int old = FLevels[voice];
    FLevels[voice] = level;
    if (!FGroup.Emu || FEnded)
        return;
    bool hadOwn = old != DefaultLevel && old != 0;
    bool needsOwn = level != DefaultLevel && level != 0;
    if (hadOwn && !needsOwn) {
        auto it = std::find_if(FVoiceEmus.begin(), FVoiceEmus.end(),
                               [&](const TEmu& e) { return e.Voice == voice; });
        if (it != FVoiceEmus.end()) {
            DeleteEmu(*it);
            FVoiceEmus.erase(it);
        }
    } else if (!hadOwn && needsOwn) {
        AddVoiceEmu(voice);
    }
    UpdateGroupMutes();
}

void SongRenderer::CatchUp()
{
    bool changed = false;
    for (TEmu& e : FVoiceEmus) {
        if (e.Position >= FPosition)
            continue;
        int64_t step = std::min(FPosition - e.Position, CatchUpFramesPerCall);
        gme_seek_samples(e.Emu, static_cast<int>((e.Position + step) * 2));
        e.Position += step;
        changed |= e.Position >= FPosition;
    }
    if (changed)
        UpdateGroupMutes();
}

bool SongRenderer::Render(int16_t* out, int frames)
{
    const size_t samples = static_cast<size_t>(frames) * 2;
    if (FEnded || !FGroup.Emu) {
        std::fill(out, out + samples, 0);
        return true;
    }
    CatchUp();
    gme_play(FGroup.Emu, static_cast<int>(samples), out);
    bool ended = gme_track_ended(FGroup.Emu);

    // Voices off their default level, ready and in step with the group, are scaled and added.
    for (TEmu& e : FVoiceEmus) {
        if (e.Position != FPosition)
            continue;
        FScratch.resize(samples);
        gme_play(e.Emu, static_cast<int>(samples), FScratch.data());
        e.Position += frames;
        const int32_t gain = FLevels[e.Voice] * 65536 / DefaultLevel;
        const int16_t* voice = FScratch.data();
        for (size_t i = 0; i < samples; ++i)
            out[i] =
                static_cast<int16_t>(std::clamp<int32_t>(out[i] + ((voice[i] * gain) >> 16), -32768, 32767));
    }
    FGroup.Position += frames;
    FPosition += frames;

    // Silence ends a song only while some voice can be heard at all.
    bool audible = std::any_of(FLevels.begin(), FLevels.end(), [](int l) { return l > 0; });
    bool silent = true;
    for (size_t i = 0; i < samples && silent; ++i)
        silent = std::abs(out[i]) < SilenceThreshold;
    FSilentFrames = silent && audible ? FSilentFrames + frames : 0;
    if (FSilentFrames >= static_cast<int64_t>(SilenceSeconds) * FRate)
        ended = true;
    FEnded = ended;
    return FEnded;
}
