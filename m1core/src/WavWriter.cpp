// WavWriter: PCM WAV output with the sizes kept right at every close.
#include "WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF, p[2] = (v >> 16) & 0xFF, p[3] = v >> 24;
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = v & 0xFF, p[1] = v >> 8;
}

// RIFF sizes are 32-bit: a file stops growing before they would wrap.
constexpr uint32_t MaxDataBytes = 0xFFFFFFFFu - 36 - 4;

} // namespace

bool WavWriter::Open(const std::string& path, int rate, std::string* error)
{
    Close();
    FFile = std::fopen(path.c_str(), "wb");
    if (!FFile) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    FPath = path;
    FDataBytes = 0;
    FFailed = false;
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, 2);
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, 0);
    if (std::fwrite(h, 1, sizeof h, FFile) != sizeof h) {
        if (error)
            *error = std::strerror(errno);
        std::fclose(FFile);
        FFile = nullptr;
        return false;
    }
    return true;
}

void WavWriter::Write(const int16_t* samples, int frames)
{
    if (!FFile || FFailed)
        return;
    uint32_t bytes = static_cast<uint32_t>(frames) * 4;
    if (bytes > MaxDataBytes - FDataBytes)
        bytes = (MaxDataBytes - FDataBytes) & ~3u;
    uint8_t buf[4096];
    const uint8_t* src = reinterpret_cast<const uint8_t*>(samples);
    uint32_t done = 0;
    while (done < bytes) {
        uint32_t chunk = std::min<uint32_t>(bytes - done, sizeof buf);
        // WAV is little-endian whatever the machine.
        for (uint32_t i = 0; i < chunk; i += 2) {
            int16_t v;
            std::memcpy(&v, src + done + i, 2);
            Put16(buf + i, static_cast<uint16_t>(v));
        }
        if (std::fwrite(buf, 1, chunk, FFile) != chunk) {
            std::fprintf(stderr, "m1: writing %s failed: %s\n", FPath.c_str(), std::strerror(errno));
            FFailed = true;
            return;
        }
        done += chunk;
        FDataBytes += chunk;
    }
}

void WavWriter::Close()
{
    if (!FFile)
        return;
    uint8_t size[4];
    Put32(size, 36 + FDataBytes);
    std::fseek(FFile, 4, SEEK_SET);
    std::fwrite(size, 1, 4, FFile);
    Put32(size, FDataBytes);
    std::fseek(FFile, 40, SEEK_SET);
    std::fwrite(size, 1, 4, FFile);
    if (std::fclose(FFile) != 0)
        std::fprintf(stderr, "m1: closing %s failed: %s\n", FPath.c_str(), std::strerror(errno));
    FFile = nullptr;
}
