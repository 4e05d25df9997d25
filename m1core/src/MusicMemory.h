// MusicMemory: the music files of one game in one sealed memfd, ready to be handed to a renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Each file starts at a page boundary, so that a renderer maps just its own. One descriptor a
// game, however many songs it has: a set of thousands of files must not run the process out of
// descriptors.
class MusicMemory
{
public:
    struct TFile
    {
        uint64_t Offset = 0;
        uint64_t Size = 0;
    };

    // Room for files of the given sizes, to be filled by Write and then sealed; null with the
    // reason in error when that fails.
    static std::unique_ptr<MusicMemory> Make(const std::vector<uint64_t>& sizes, std::string* error);
    MusicMemory(const MusicMemory&) = delete;
    MusicMemory& operator=(const MusicMemory&) = delete;
    ~MusicMemory();

    // Fills file `index` (at most the size it was given room for).
    bool Write(size_t index, const std::vector<uint8_t>& data, std::string* error);
    // No more writes, ever: a renderer can map the memory but never change it.
    bool Seal(std::string* error);

    int Fd() const { return FFd; }
    size_t FileCount() const { return FFiles.size(); }
    const TFile& File(size_t index) const { return FFiles[index]; }

private:
    MusicMemory(int fd, std::vector<TFile> files) : FFd(fd), FFiles(std::move(files)) {}
    int FFd;
    std::vector<TFile> FFiles;
};
