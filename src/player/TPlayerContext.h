// TPlayerContext: the program-wide state, the engine and the windows the player's parts act on.
#pragma once

#include "PlayerState.h"
#include "Settings.h"
#include "TClock.h"
#include "TEngine.h"
#include "TMeterRing.h"
#include "TPlayerDisplay.h"
#include "TPlayerWindow.h"
#include "TTrackListPanel.h"

// Only carries the references into a constructor; the parts keep the partners they use, so a
// context may be a temporary.
struct TPlayerContext
{
    TPlayerState& State;
    TSettings& Settings;
    TEngine& Engine;
    TClock& Clock;
    TMeterRing& Meter;
    TPlayerWindow& Window;
    TTrackListPanel& TrackList;
    TPlayerDisplay& Display;
};
