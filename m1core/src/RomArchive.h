// RomArchive: one ROM set ZIP file, read through libzip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct zip;

class RomArchive
{
public:
    RomArchive() = default;
    RomArchive(const RomArchive&) = delete;
    RomArchive& operator=(const RomArchive&) = delete;
    ~RomArchive();

    // Opens the archive; on failure returns false with the reason in error.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return FZip != nullptr; }

    // Index of the entry with this CRC-32 (or this name when crc is 0), -1 when there is none.
    int64_t Find(uint32_t crc, const std::string& name) const;
    uint32_t EntryCrc(int64_t index) const;
    uint64_t EntrySize(int64_t index) const;
    // Reads a whole entry, at most maxSize bytes; its stream must end at the entry's size and match
    // the entry's CRC-32.
    bool Read(int64_t index, uint64_t maxSize, std::vector<uint8_t>& out, std::string* error) const;

private:
    zip* FZip = nullptr;
};
