// MusicCheck: what the renderer verifies in music data before libgme sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TMusicCheck
{
    std::string Error;                 // empty when the data may be played
    std::vector<std::string> Warnings; // parts of the music that will not be heard
};

// Inflates gzip data (a VGZ) in place, refusing more than maxBytes of output; false with the
// reason in error when it cannot be inflated.
bool InflateGzip(std::vector<uint8_t>& data, uint64_t maxBytes, std::string* error);

// Checks uncompressed music data against what libgme 0.6.3 trusts without checking.
TMusicCheck CheckMusic(const std::vector<uint8_t>& data);
