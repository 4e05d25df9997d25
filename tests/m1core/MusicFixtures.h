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
