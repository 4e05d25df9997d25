// TMixer: one mixer row, one channel of one stream of the loaded game.
#pragma once

#include <QString>

struct TMixer
{
    int Stream = 0;
    int Channel = 0;
    QString Name;
    int DefLev = 0; // the engine's default, possibly replaced by default.cfg
    int Level = 0;  // 0..255; -1 in an entry of a game file that gives no volume
    bool Enabled = true;

    bool operator==(const TMixer&) const = default;
};
