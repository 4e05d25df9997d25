// TPlayTimer: one tick of the play timer Timer1: elapsed time, automatic advance, fade-out, the
// display and the normalisation gain label.
#pragma once

#include "TPlayer.h"
#include "TPlayerContext.h"

// Runs on the GUI thread.
class TPlayTimer
{
public:
    TPlayTimer(const TPlayerContext& context, TPlayer& player);

    void Timer1Timer();
    // Sends the fade volume for elapsed time e of a song that ends at end with a fade of length.
    void FadeStep(int e, int end, int length);

    // The fade volume FadeStep sends, or -1 when it sends nothing.
    static int FadeVolume(int e, int end, int length);

private:
    void Advance();
    void Fade();

    TPlayerState& FState;
    TSettings& FSettings;
    TEngine& FEngine;
    TClock& FClock;
    TPlayer& FPlayer;
    TPlayerDisplay& FDisplay;
    TTrackListPanel& FTrackList;
};
