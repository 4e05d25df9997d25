// BuildMixerRows: the mixer rows of the loaded game from the engine, default.cfg and its own file.
#pragma once

#include "TEngine.h"
#include "TMixerGame.h"
#include "TMixerState.h"

// Rebuilds MixerRows for game (no rows for no game) and sends every row's level to the engine:
// the level when the row is enabled, 0 when not. Precedence from weakest to strongest: the
// engine's default level, DefMixers in file order, SavedMixer.
void BuildMixerRows(TEngine& engine, const TMixerGame& game, TMixerState& state);
