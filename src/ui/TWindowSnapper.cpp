// TWindowSnapper: snapping and attachment for the three player windows, one handler each.
#include "TWindowSnapper.h"

#include <utility>

TWindowSnapper::TWindowSnapper(TSnapWindows windows)
    : FWindows(std::move(windows)), FMain(FWindows), FTrackList(FWindows, *FWindows.TrackList),
      FMixer(FWindows, *FWindows.Mixer)
{
    Q_ASSERT(FWindows.AttachWindow && FWindows.CreatingForms);
}
