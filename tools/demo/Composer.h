// Composer: writes small original tunes (melody, bass, chords, drums) as VGM register streams.
#pragma once

#include <cstdint>
#include <vector>

struct TSongSpec
{
    uint32_t Seed = 1;
    int Root = 57; // MIDI note of the key's tonic
    bool Minor = false;
    int RowFrames = 7;            // 60 Hz frames per sixteenth note
    std::vector<int> Progression; // scale degree of each bar's chord, repeated
    int IntroBars = 0;            // played once before the loop
    int Bars = 16;                // the body (looped when Loop is set)
    bool Loop = false;
    bool Fm = true;  // YM2612 and SN76489; false: SN76489 only
    bool Gb = false; // Game Boy sound instead (Fm is then ignored)
    int Style = 0;   // 0 driving, 1 calm, 2 fast and dark
};

// Returns the VGM file of the song.
std::vector<uint8_t> ComposeSong(const TSongSpec& spec);

// A Game Boy song as the frame stream of our GBS player routine: pairs of (register, value),
// 0x00 ending a frame; LoopOffset is where it loops back to, -1 when it ends.
struct TGbSong
{
    std::vector<uint8_t> Stream;
    int64_t LoopOffset = -1;
};
TGbSong ComposeGbSong(const TSongSpec& spec);
