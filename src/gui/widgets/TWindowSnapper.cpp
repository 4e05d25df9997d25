// TWindowSnapper: snapping and attachment for the three player windows, one handler each.
#include "TWindowSnapper.h"

#include "OstrelAssert.h"

#include <utility>

TWindowSnapper::TWindowSnapper(TSnapWindows windows)
    : FWindows(std::move(windows)), FMain(FWindows, FPlacements),
      FTrackList(FWindows, FPlacements, *FWindows.TrackList), FMixer(FWindows, FPlacements, *FWindows.Mixer),
      FSystemMoves(FWindows, FPlacements, FMain, FTrackList, FMixer)
{
    OSTREL_ASSERT(FWindows.AttachWindow && FWindows.CreatingForms, "snapping without its settings");
}
