// The one game the ZIP audit target's engine knows, shared with the seed writer so that the seeds
// hold files whose CRC-32 values the audit accepts and the audit itself is reached.
#pragma once

#include <cstdint>
#include <string_view>

struct TZipAuditRom
{
    const char* Name;
    const char* Contents;
    bool CrcKnown; // false: the engine gives CRC-32 0 and the file is found by its name
};

inline constexpr TZipAuditRom ZipAuditRoms[] = {
    {"file0.bin", "the first ROM of the fuzz game", true},
    {"file1.bin", "the second ROM, found by its name", false},
    {"file2.bin", "the third ROM of the fuzz game", true},
};

constexpr std::uint32_t ZipAuditCrc32(std::string_view data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}
