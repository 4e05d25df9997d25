// TMixerGame: what the mixer needs to know of a game of the catalogue.
#pragma once

#include <QString>

struct TMixerGame
{
    int Index = -1;  // catalogue (engine) index; -1 is no game
    QString RomName; // names the game's mixer file and selects its default.cfg game blocks
    QString System;  // selects the default.cfg system blocks
};
