// TROMList: one game of the catalogue, as the engine describes it plus its audit state and play count.
#pragma once

#include <QString>

#include <cstdint>

struct TROMList
{
    QString RomName; // ROM set name: base name of the set's ZIP and of its track list file
    QString Master;  // parent ROM set name
    QString Year;
    QString Title;
    QString Maker; // after CleanMaker
    QString System;
    QString Hard;               // sound hardware (chips)
    QString List;               // "Yes" when the game's track list file exists
    std::int32_t Rom_State = 0; // 0 missing, 1 OK, 2 has a problem
    QString Kana;               // sort key of the title
    std::int32_t Idx = 0;       // engine game index, equal to the position in RomList
    std::int32_t NumPlay = 0;
};
