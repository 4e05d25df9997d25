// VgmCorpus: VGM files of every shape a rip takes, written by our own writers (the demo composer
// and hand-assembled streams): the header versions, dual-chip clocks, sample data blocks read with
// and without seeks, loops, GD3 tags and VGZ. Every one of them plays in bare libgme.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TVgmSample
{
    std::string Name;
    std::vector<uint8_t> Data;
    std::string Warning; // a word the engine's warnings must hold (empty: no warning)
};

std::vector<TVgmSample> MakeVgmCorpus();
// The data gzip-compressed, as a VGZ file holds it.
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& data);
