// TPlayerCore: the player's operations, play timer and answers to engine events, and the engine
// event handling, made once the windows they act on exist.
#pragma once

#include "TEngineEvents.h"
#include "TPlayTimer.h"
#include "TPlayer.h"
#include "TPlayerEvents.h"
#include "TWavNamer.h"

class TOstrelApp;

class TPlayerCore
{
public:
    // Created on the GUI thread; attaches itself as the receiver of the engine's events.
    TPlayerCore(TOstrelApp& app, TPlayerWindow& window, TTrackListPanel& trackList, TPlayerDisplay& display);
    ~TPlayerCore();

    TPlayer Player;
    TPlayTimer PlayTimer;
    TPlayerEvents PlayerEvents;
    TEngineEvents Events;
    TWavNamer WavNamer;

private:
    TPlayerCore(TOstrelApp& app, const TPlayerContext& context);

    TOstrelApp& FApp;
};
