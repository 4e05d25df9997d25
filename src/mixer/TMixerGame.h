// TMixerGame: what the mixer needs to know of a game of the catalogue.
#pragma once

#include <QString>

class TEngine;

struct TMixerGame
{
    int Index = -1;  // catalogue (engine) index; -1 is no game
    QString RomName; // names the game's mixer file and selects its default.cfg game blocks
    QString System;  // selects the default.cfg system blocks
};

// The engine's view of game index; index -1 gives "no game".
TMixerGame MixerGameOf(TEngine& engine, int index);
