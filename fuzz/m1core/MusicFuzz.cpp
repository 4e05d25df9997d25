// MusicFuzz: music data of any shape must be refused or played, never crash the engine.
#include "SongRenderer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    SongRenderer song(bytes, 44100);
    if (!song.Open(nullptr))
        return 0;
    std::vector<int> levels(song.VoiceCount(), 100);
    if (!levels.empty())
        levels[0] = 50;
    int tracks = song.TrackCount();
    for (int track = 0; track < tracks && track < 3; ++track) {
        if (!song.Start(track, levels))
            continue;
        int16_t block[188 * 2];
        for (int i = 0; i < 20; ++i)
            if (song.Render(block, 188))
                break;
    }
    return 0;
}
