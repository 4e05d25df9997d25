// VgmWriter: VGM header and command stream.
#include "VgmWriter.h"

#include <cstddef>

namespace {
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
} // namespace

VgmWriter::VgmWriter(bool withYm2612) : FYm(withYm2612) {}

void VgmWriter::Frame()
{
    FData.push_back(0x62);
    FSamples += 735;
}

void VgmWriter::MarkLoop()
{
    FLoopOffset = static_cast<int64_t>(FData.size());
    FLoopSamples = FSamples;
}

std::vector<uint8_t> VgmWriter::Finish()
{
    FData.push_back(0x66);
    std::vector<uint8_t> file;
    file.reserve(0x40 + FData.size());
    file.resize(0x40, 0);
    file[0] = 'V', file[1] = 'g', file[2] = 'm', file[3] = ' ';
    Put32(file, 0x08, 0x150);
    Put32(file, 0x0C, 3579545);  // SN76489
    Put32(file, 0x18, FSamples); // total samples
    if (FLoopOffset >= 0) {
        Put32(file, 0x1C, static_cast<uint32_t>(0x40 + FLoopOffset - 0x1C));
        Put32(file, 0x20, FSamples - FLoopSamples);
    }
    Put32(file, 0x24, 60);
    file[0x28] = 0x09;                    // SN76489 noise feedback pattern of the Sega chips
    file[0x2A] = 16;                      // shift register width
    Put32(file, 0x2C, FYm ? 7670453 : 0); // YM2612
    Put32(file, 0x34, 0x40 - 0x34);       // data right after the header
    file.insert(file.end(), FData.begin(), FData.end());
    Put32(file, 0x04, static_cast<uint32_t>(file.size() - 4));
    return file;
}
