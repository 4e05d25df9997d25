// TToolWindowSnap: a tool window's drag: it snaps to the work area and the other windows.
#include "TToolWindowSnap.h"

#include "SnapGeometry.h"
#include "TSnapWindows.h"

#include <QWidget>

TToolWindowSnap::TToolWindowSnap(const TSnapWindows& windows, QWidget& window)
    : FWindows(windows), FWindow(window)
{
}

void TToolWindowSnap::MoveStart()
{
    FTrack.Start({FWindow.x(), FWindow.y()});
}

QRect TToolWindowSnap::Moving(const QRect& proposed)
{
    const TSnapRect r = FTrack.FollowMouse(ToSnapRect(proposed));
    const TFrameMargins margins = VisibleMargins(FWindow);
    // Gathered anew on every step, so the window snaps to where the others stand now, not where
    // they stood when the drag began.
    std::vector<TSnapRect> targets;
    for (const QWidget* w : SnapTargets(FWindows, FWindow))
        targets.push_back(GetVisibleRect(*w));
    const TSnapRect placed =
        ToWindow(SnapToolWindow(ToVisible(r, margins), WorkAreaOf(FWindow), targets), margins);
    // The track is given the place after snapping, which can differ from the one FollowMouse
    // returned for this step.
    FTrack.Fitted(placed);
    return ToQRect(placed);
}
