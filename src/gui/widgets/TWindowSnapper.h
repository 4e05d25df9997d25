// TWindowSnapper: snapping and attachment for the three player windows, one handler each.
#pragma once

#include "TMainWindowSnap.h"
#include "TOwnPlacements.h"
#include "TSnapWindows.h"
#include "TToolWindowSnap.h"
#include "TWindowManagerMoves.h"

class TWindowSnapper
{
public:
    explicit TWindowSnapper(TSnapWindows windows);
    TWindowSnapper(const TWindowSnapper&) = delete;
    TWindowSnapper& operator=(const TWindowSnapper&) = delete;

    TMainWindowSnap& MainHandler() { return FMain; }
    TToolWindowSnap& TrackListHandler() { return FTrackList; }
    TToolWindowSnap& MixerHandler() { return FMixer; }

private:
    // Declared first: the handlers keep a reference to them.
    const TSnapWindows FWindows;
    TOwnPlacements FPlacements;
    TMainWindowSnap FMain;
    TToolWindowSnap FTrackList;
    TToolWindowSnap FMixer;
    // Last: it watches the windows through the handlers above.
    TWindowManagerMoves FSystemMoves;
};
