// TGameLoaderContext: the state, engine, files and windows a game load acts on.
#pragma once

#include "MeterLevels.h"
#include "PlayerState.h"
#include "Settings.h"
#include "TEngine.h"
#include "TEngineEvents.h"
#include "TGameWindows.h"
#include "TMeterRing.h"
#include "TMixerFiles.h"
#include "TMixerState.h"
#include "TPlayer.h"
#include "TPlayerWindow.h"
#include "TROMList.h"
#include "TTrackListPanel.h"

#include <vector>

// Only carries the references into the loader's constructor; it may be a temporary.
struct TGameLoaderContext
{
    TPlayerState& State;
    TSettings& Settings;
    TEngine& Engine;
    TMeterRing& Meter;
    TMeterLevels& Levels;
    std::vector<TROMList>& RomList; // the catalogue, in engine index order
    TMixerFiles& MixerFiles;
    TMixerState& Mixer;
    TPlayer& Player;
    TEngineEvents& Events;
    TPlayerWindow& Window;
    TTrackListPanel& TrackList;
    TGameWindows& Windows;
};
