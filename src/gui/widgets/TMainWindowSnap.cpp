// TMainWindowSnap: the main window's drag: its attached tool windows and its snapping.
#include "TMainWindowSnap.h"

#include "OstrelAssert.h"
#include "SnapGeometry.h"
#include "TOwnPlacements.h"
#include "TSnapWindows.h"

#include <QWidget>

#include <optional>

namespace {

// Moves the main window and carries its attached tool windows along. Start decides the attachment
// once, and it holds until the next start. In the program's own drag, Moving then answers with the
// snapped rectangle and Moved shifts the attached windows by the step just made. A move by the
// window manager enters through SystemMoveStart and SystemMoved and gets no snapping.
std::optional<TSnapRect> ShownRect(const QWidget* window)
{
    if (!IsShown(window))
        return std::nullopt;
    return GetVisibleRect(*window);
}

} // namespace

TMainWindowSnap::TMainWindowSnap(const TSnapWindows& windows, TOwnPlacements& placements)
    : FWindows(windows), FPlacements(placements)
{
    OSTREL_ASSERT(windows.Main && windows.TrackList && windows.Mixer, "snapping without its three windows");
}

void TMainWindowSnap::MoveStart()
{
    FPlacements.DragStarted(FWindows.Main);
    Start(FWindows.Main->pos());
}

void TMainWindowSnap::MoveEnd()
{
    FPlacements.DragEnded(FWindows.Main);
}

void TMainWindowSnap::SystemMoveStart(QPoint from)
{
    Start(from);
}

void TMainWindowSnap::SystemMoved(QPoint from, QPoint to)
{
    // Moving, which otherwise records the previous place, does not run for these moves, so it
    // comes from the caller.
    oldForm1 = from;
    Moved(to);
}

void TMainWindowSnap::Start(QPoint from)
{
    const QWidget& main = *FWindows.Main;
    FTrack.Start({from.x(), from.y()});
    oldForm1 = from;
    // The window may already have left its starting place. If it began at x = 100 and is now at
    // 110, the shift of -10 puts its rectangle back where the attachment must be judged.
    const QPoint shift = from - main.pos();
    FAttachment =
        DecideAttachment(FWindows.AttachWindow(), GetVisibleRect(main).Translated(shift.x(), shift.y()),
                         ShownRect(FWindows.TrackList), ShownRect(FWindows.Mixer));
}

QRect TMainWindowSnap::Moving(const QRect& proposed)
{
    const QWidget& main = *FWindows.Main;
    // Read before the window is placed, so that Moved can work out the offset of this step.
    oldForm1 = main.pos();
    const TSnapRect r = FTrack.FollowMouse(ToSnapRect(proposed));
    const TFrameMargins margins = VisibleMargins(main);

    TMainSnapScene scene{
        WorkAreaOf(main), GetVisibleRect(main), ShownRect(FWindows.TrackList), ShownRect(FWindows.Mixer), {}};
    for (const QWidget* w : SnapTargets(FWindows, main)) {
        TSnapWindowKind kind = TSnapWindowKind::Other;
        if (w == FWindows.TrackList)
            kind = TSnapWindowKind::TrackList;
        else if (w == FWindows.Mixer)
            kind = TSnapWindowKind::Mixer;
        scene.Targets.push_back({GetVisibleRect(*w), kind});
    }

    // Snapping compares edges as the user sees them, so the margins are applied before it and
    // taken off again for the rectangle that gets placed.
    const TSnapRect placed = ToWindow(SnapMainWindow(ToVisible(r, margins), scene, FAttachment), margins);
    FTrack.Fitted(placed);
    return ToQRect(placed);
}

void TMainWindowSnap::Moved(QPoint position)
{
    if (FWindows.CreatingForms())
        return;
    const QPoint offset = position - oldForm1;
    if (offset.isNull())
        return;
    FPlacements.Placed(FWindows.Main, position);
    for (QWidget* tool : {FAttachment.ListFollows() ? FWindows.TrackList : nullptr,
                          FAttachment.MixFollows() ? FWindows.Mixer : nullptr}) {
        if (!tool)
            continue;
        // Recorded before the move, so that IsOurs already knows the place when the move event
        // arrives.
        FPlacements.Placed(tool, tool->pos() + offset);
        tool->move(tool->pos() + offset);
    }
}
