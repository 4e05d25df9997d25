// MixerGameOf: a catalogue game as the mixer files see it, named by the engine.
#include "TMixerGame.h"

#include "TEngine.h"
#include "m1snd.h"

TMixerGame MixerGameOf(TEngine& engine, int index)
{
    TMixerGame game;
    if (index < 0)
        return game;
    game.Index = index;
    game.RomName = engine.GetInfoStr(M1_STR_ROM_NAME, index);
    game.System = engine.GetInfoStr(M1_STR_SYSTEM, engine.GetInfoInt(M1_INT_BOARD, index));
    return game;
}
