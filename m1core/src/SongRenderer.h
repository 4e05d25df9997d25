// SongRenderer: one song rendered by libgme with a level per voice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Music_Emu;

class SongRenderer
{
public:
    using TData = std::shared_ptr<const std::vector<uint8_t>>;

    SongRenderer(TData data, int rate);
    SongRenderer(const SongRenderer&) = delete;
    SongRenderer& operator=(const SongRenderer&) = delete;
    ~SongRenderer();

    // Checks the music data and prepares the emulator; error says why it cannot be played.
    bool Open(std::string* error);
    int TrackCount() const;
    int VoiceCount() const { return static_cast<int>(FVoiceNames.size()); }
    const std::string& VoiceName(int voice) const { return FVoiceNames[voice]; }

    bool Start(int track, const std::vector<int>& levels);
    // Level 0..255 of one voice, 100 = as emulated.
    void SetLevel(int voice, int level);
    // Renders frames of interleaved 16-bit stereo; returns true once the song has ended.
    bool Render(int16_t* out, int frames);

private:
    struct TEmu
    {
        Music_Emu* Emu = nullptr;
        int Voice = -1;       // -1: the emulator of every voice at its default level
        int64_t Position = 0; // frames rendered or skipped since the track start
    };

    Music_Emu* NewEmu(std::string* error);
    void DeleteEmu(TEmu& emu);
    void UpdateGroupMutes();
    void AddVoiceEmu(int voice);
    void CatchUp();

    TData FData;
    int FRate;
    int FTrack = 0;
    std::vector<std::string> FVoiceNames;
    std::vector<int> FLevels;
    TEmu FGroup;
    std::vector<TEmu> FVoiceEmus; // voices off their default level, each in an emulator of its own
    std::vector<int16_t> FScratch;
    int64_t FPosition = 0;
    int64_t FSilentFrames = 0;
    bool FEnded = false;
};
