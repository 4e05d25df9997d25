// TMixerState: the mixer rows of the loaded game, its saved levels and the default levels.
#pragma once

#include "TDefMixer.h"
#include "TMixer.h"

#include <vector>

// The mixer never has more rows than the window has widget rows.
inline constexpr int MaxMixerRows = 16;

struct TMixerState
{
    // Rows of the loaded game in stream and channel order; empty when no game is loaded.
    std::vector<TMixer> MixerRows;
    // Entries of the loaded game's file: only Stream, Channel, Level (-1: no volume) and Enabled.
    std::vector<TMixer> SavedMixer;
    // default.cfg in file order, read once at start-up.
    std::vector<TDefMixer> DefMixers;
};
