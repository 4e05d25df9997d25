// TToolWindowSnap: a tool window's drag: it snaps to the work area and the other windows.
#include "TToolWindowSnap.h"

#include "SnapGeometry.h"
#include "TOwnPlacements.h"
#include "TSnapWindows.h"

#include <QWidget>

TToolWindowSnap::TToolWindowSnap(const TSnapWindows& windows, TOwnPlacements& placements, QWidget& window)
    : FWindows(windows), FPlacements(placements), FWindow(window)
{
}

void TToolWindowSnap::MoveStart()
{
    FPlacements.DragStarted(&FWindow);
    SystemMoveStart(FWindow.pos());
}

void TToolWindowSnap::Moved(QPoint position)
{
    FPlacements.Placed(&FWindow, position);
}

void TToolWindowSnap::MoveEnd()
{
    FPlacements.DragEnded(&FWindow);
}

void TToolWindowSnap::SystemMoveStart(QPoint from)
{
    FTrack.Start({from.x(), from.y()});
}

QRect TToolWindowSnap::Sized(const QRect& resized, TSizeEdges edges) const
{
    const TFrameMargins margins = VisibleMargins(FWindow);
    std::vector<TSnapRect> targets;
    for (const QWidget* w : SnapTargets(FWindows, FWindow))
        targets.push_back(GetVisibleRect(*w));
    // Qt's logical pixels already are design pixels; the window's logical DPI says how many of
    // them a design pixel is where the desktop scales without Qt.
    const int d = ScaledSnapDistance(FWindow.logicalDpiX());
    return ToQRect(ToWindow(SnapSizing(ToVisible(ToSnapRect(resized), margins), WorkAreaOf(FWindow), targets, d, edges),
                            margins));
}

QRect TToolWindowSnap::Moving(const QRect& proposed)
{
    const TSnapRect r = FTrack.FollowMouse(ToSnapRect(proposed));
    const TFrameMargins margins = VisibleMargins(FWindow);
    std::vector<TSnapRect> targets;
    for (const QWidget* w : SnapTargets(FWindows, FWindow))
        targets.push_back(GetVisibleRect(*w));
    const TSnapRect placed =
        ToWindow(SnapToolWindow(ToVisible(r, margins), WorkAreaOf(FWindow), targets), margins);
    FTrack.Fitted(placed);
    return ToQRect(placed);
}
