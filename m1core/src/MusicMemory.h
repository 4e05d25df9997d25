// MusicMemory: one music file held in a sealed memfd, ready to be handed to a renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MusicMemory
{
public:
    using TRef = std::shared_ptr<const MusicMemory>;
    // Copies data into a new sealed memfd; null with the reason in error when that fails.
    static TRef Make(const std::vector<uint8_t>& data, std::string* error);
    MusicMemory(const MusicMemory&) = delete;
    MusicMemory& operator=(const MusicMemory&) = delete;
    ~MusicMemory();

    int Fd() const { return FFd; }
    uint64_t Size() const { return FSize; }

private:
    MusicMemory(int fd, uint64_t size) : FFd(fd), FSize(size) {}
    int FFd;
    uint64_t FSize;
};
