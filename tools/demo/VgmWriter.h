// VgmWriter: builds a VGM 1.50 file of SN76489 and YM2612 register writes.
#pragma once

#include <cstdint>
#include <vector>

class VgmWriter
{
public:
    VgmWriter(bool withYm2612);

    void Psg(uint8_t value) { FData.insert(FData.end(), {0x50, value}); }
    void Ym(int port, uint8_t reg, uint8_t value)
    {
        FData.insert(FData.end(), {static_cast<uint8_t>(port ? 0x53 : 0x52), reg, value});
    }
    // Waits one 60 Hz frame (735 samples at 44100 Hz).
    void Frame();
    // Marks where the song loops back to.
    void MarkLoop();
    // Ends the data and returns the whole file.
    std::vector<uint8_t> Finish();

private:
    bool FYm;
    std::vector<uint8_t> FData;
    uint32_t FSamples = 0;
    int64_t FLoopOffset = -1;
    uint32_t FLoopSamples = 0;
};
