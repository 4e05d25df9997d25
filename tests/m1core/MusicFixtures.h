// MusicFixtures: small music files of our own in the formats libgme plays, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TMusicFixture
{
    std::string Format;
    std::vector<uint8_t> Data;
};

// One file per format: NSF, SAP, KSS, AY, HES, SPC, GYM; each sounds every voice it can.
std::vector<TMusicFixture> MakeMusicFixtures();
// The formats with a multi-channel emulator (NSF, SAP, KSS, AY, HES, GBS) once more, with a play
// routine that does what a real one does every frame: it writes the sound chip's registers and
// runs a loop of some thousands of CPU cycles. Real music costs its emulator far more than the
// plain fixtures, whose players do next to nothing.
std::vector<TMusicFixture> MakeBusyMusicFixtures();
// A YM2612 VGM: a note on FM channel 1 struck once a second for the given seconds, looping back
// to its start when loop is set.
std::vector<uint8_t> FmVgm(int seconds, bool loop);
