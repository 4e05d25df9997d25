// SongRenderer: libgme emulators stepped in lock step, one for the voices at their default level and
// one for each voice moved off it, mixed with the voices' levels.
#include "SongRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

// libgme 0.6.3 trusts the offsets of a VGM header and reads wherever they point; a file whose
// offsets leave the file is refused here instead.
namespace {
std::string CheckVgmHeader(const std::vector<uint8_t>& d)
{
    if (d.size() < 4 || std::memcmp(d.data(), "Vgm ", 4) != 0)
        return {};
    if (d.size() < 0x40)
        return "the VGM header is cut off";
    auto u32 = [&](size_t at) {
        return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
               uint32_t(d[at + 3]) << 24;
    };
    const uint64_t size = d.size();
    uint64_t dataStart = 0x40;
    if (u32(0x08) >= 0x150 && u32(0x34) != 0)
        dataStart = 0x34 + uint64_t(u32(0x34));
    if (dataStart >= size)
        return "the VGM data offset points past the end of the file";
    if (u32(0x1C) != 0) {
        uint64_t loop = 0x1C + uint64_t(u32(0x1C));
        if (loop < dataStart || loop >= size)
            return "the VGM loop offset points outside the music data";
    }
    if (u32(0x14) != 0 && 0x14 + uint64_t(u32(0x14)) >= size)
        return "the VGM tag offset points past the end of the file";

    // Walk the commands once: each must fit in the file, and the sample data commands must stay
    // inside the data blocks, which libgme does not check either.
    uint64_t pcmSize = 0, pcmPos = 0;
    for (uint64_t pos = dataStart; pos < size;) {
        const uint8_t cmd = d[pos];
        uint64_t length;
        if (cmd == 0x66)
            return {};
        if (cmd == 0x67) {
            if (pos + 7 > size)
                return "a VGM data block is cut off";
            uint64_t block = u32(pos + 3) & 0x7FFFFFFF;
            if (pos + 7 + block > size)
                return "a VGM data block runs past the end of the file";
            if (d[pos + 2] == 0x00)
                pcmSize += block;
            length = 7 + block;
        } else if (cmd >= 0x70 && cmd <= 0x7F) {
            length = 1;
        } else if (cmd >= 0x80 && cmd <= 0x8F) {
            if (++pcmPos > pcmSize)
                return "the VGM sample data is read past its end";
            length = 1;
        } else if (cmd == 0xE0) {
            if (pos + 5 > size)
                return "a VGM command is cut off";
            pcmPos = u32(pos + 1);
            if (pcmPos > pcmSize)
                return "a VGM sample seek points past the sample data";
            length = 5;
        } else if (cmd == 0x62 || cmd == 0x63) {
            length = 1;
        } else if (cmd == 0x4F || cmd == 0x50 || (cmd >= 0x30 && cmd <= 0x3F)) {
            length = 2;
        } else if ((cmd >= 0x51 && cmd <= 0x5F) || cmd == 0x61 || (cmd >= 0x40 && cmd <= 0x4E) ||
                   (cmd >= 0xA0 && cmd <= 0xBF)) {
            length = 3;
        } else if (cmd >= 0xC0 && cmd <= 0xDF) {
            length = 4;
        } else if (cmd >= 0xE1) {
            length = 5;
        } else {
            return "the VGM data holds a command this engine does not play";
        }
        if (pos + length > size)
            return "a VGM command is cut off";
        pos += length;
    }
    return "the VGM data has no end mark";
}
// libgme's Game Boy CPU runs wherever the header sends it; addresses outside the cartridge area
// and a stack outside RAM have crashed it, so such files are refused.
std::string CheckGbsHeader(const std::vector<uint8_t>& d)
{
    if (d.size() < 3 || std::memcmp(d.data(), "GBS", 3) != 0)
        return {};
    if (d.size() <= 0x70)
        return "the GBS header is cut off";
    auto u16 = [&](size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; };
    const unsigned load = u16(0x06), init = u16(0x08), play = u16(0x0A), stack = u16(0x0C);
    auto inRom = [](unsigned a) { return a >= 0x400 && a < 0x8000; };
    if (!inRom(load) || !inRom(init) || !inRom(play) || load + (d.size() - 0x70) > 0x8000)
        return "the GBS load, init or play address lies outside the cartridge area";
    if (!((stack > 0xC000 && stack <= 0xE000) || (stack > 0xFF80 && stack <= 0xFFFF)))
        return "the GBS stack pointer lies outside RAM";
    if (d[4] == 0)
        return "the GBS file holds no song";
    return {};
}
} // namespace

bool SongRenderer::Open(std::string* error)
{
    if (FData->size() < 4) {
        if (error)
            *error = "the music data is too short";
        return false;
    }
    std::string bad = CheckVgmHeader(*FData);
    if (bad.empty())
        bad = CheckGbsHeader(*FData);
    if (!bad.empty()) {
        if (error)
            *error = bad;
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
