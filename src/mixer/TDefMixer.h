// TDefMixer: one default level from default.cfg, for a whole system or for one game.
#pragma once

#include <QString>

struct TDefMixer
{
    QString System; // empty for an entry of a game block
    QString ROM;    // empty for an entry of a system block
    int Stream = 0;
    int Channel = 0;
    int DefLev = 0;

    bool operator==(const TDefMixer&) const = default;
};
