// TGameLoader: the Load operation, from the ROM Browser's choice to the engine's load command.
#pragma once

#include "TCommand.h"
#include "TGameLoaderContext.h"

// Runs on the GUI thread. The engine's answer to the load (running or failed) arrives through the
// event handling, during the load command or after it.
class TGameLoader : public TLoadRequest
{
public:
    explicit TGameLoader(const TGameLoaderContext& context);

    // btnLoadClick: nothing while a load is already under way (the Load button is disabled).
    void btnLoadClick() override;
    bool LoadEnabled() const { return FLoadEnabled; }
    // The engine read its catalogue again: the loaded game stays loaded unless its number now
    // means another set, and is then forgotten.
    void CatalogueReloaded();
    // The player is as before the first load: no game, no song, no list, transport and Mixer off.
    void ForgetLoadedGame();

private:
    // Loads CurGame; previous is the game that was loaded before it.
    void LoadGame(const TMixerGame& previous);
    void TakeDisplayTexts(const TROMList& rom);

    TPlayerState& FState;
    TSettings& FSettings;
    TEngine& FEngine;
    TMeterRing& FMeter;
    TMeterLevels& FLevels;
    std::vector<TROMList>& FRomList;
    TMixerFiles& FMixerFiles;
    TMixerState& FMixer;
    TPlayer& FPlayer;
    TEngineEvents& FEvents;
    TPlayerWindow& FWindow;
    TTrackListPanel& FTrackList;
    TGameWindows& FWindows;
    bool FLoadEnabled = true;
};
