// MixerGameOf: a catalogue game as the mixer files see it, named by the engine.
#include "TMixerGame.h"

#include "TEngine.h"

TMixerGame MixerGameOf(TEngine& engine, int index)
{
    TMixerGame game;
    if (index < 0)
        return game;
    game.Index = index;
    const TEngineGame info = engine.GameInfo(index);
    game.RomName = info.RomName;
    game.System = info.System;
    return game;
}
