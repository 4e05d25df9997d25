// TRomInfo: one ROM file of the set under a ROM Information check.
#pragma once

#include <QString>

#include <cstdint>

struct TRomInfo
{
    QString FileName;
    std::int32_t CRC = 0; // expected CRC-32; 0 when the engine does not know it
    std::int32_t FileSize = 0;
    bool Checked = false; // found in a ZIP by its CRC-32
    QString Status;
};
