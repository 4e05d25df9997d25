// TMainWindowSnap: the main window's drag: its attached tool windows and its snapping.
#include "TMainWindowSnap.h"

#include "SnapGeometry.h"
#include "TSnapWindows.h"

#include <QWidget>

#include <optional>

namespace {

// A hidden window gives nullopt, so neither the attachment decision nor the snap scene gets a
// rectangle for it.
std::optional<TSnapRect> ShownRect(const QWidget* window)
{
    if (!IsShown(window))
        return std::nullopt;
    return GetVisibleRect(*window);
}

} // namespace

TMainWindowSnap::TMainWindowSnap(const TSnapWindows& windows) : FWindows(windows)
{
    Q_ASSERT(windows.Main && windows.TrackList && windows.Mixer);
}

void TMainWindowSnap::MoveStart()
{
    const QWidget& main = *FWindows.Main;
    FTrack.Start({main.x(), main.y()});
    oldForm1 = main.pos();
    // Decided once per drag, from the places before the first step; Moving and Moved keep to it
    // until the next MoveStart.
    FAttachment = DecideAttachment(FWindows.AttachWindow(), GetVisibleRect(main),
                                   ShownRect(FWindows.TrackList), ShownRect(FWindows.Mixer));
}

QRect TMainWindowSnap::Moving(const QRect& proposed)
{
    const QWidget& main = *FWindows.Main;
    // The window has not taken the proposed place yet, so this is the point Moved measures the
    // step from.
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

    // Snapping works on visible edges; the margins convert the window's rectangle there and back.
    const TSnapRect placed = ToWindow(SnapMainWindow(ToVisible(r, margins), scene, FAttachment), margins);
    FTrack.Fitted(placed);
    return ToQRect(placed);
}

void TMainWindowSnap::Moved(QPoint position)
{
    if (FWindows.CreatingForms())
        return;
    // From (100, 50) to (110, 50) gives (10, 0), taking a following list from (300, 80) to (310,
    // 80). Moving must renew oldForm1 before each step, or earlier offsets are added again.
    const QPoint offset = position - oldForm1;
    if (offset.isNull())
        return;
    if (FAttachment.ListFollows())
        FWindows.TrackList->move(FWindows.TrackList->pos() + offset);
    if (FAttachment.MixFollows())
        FWindows.Mixer->move(FWindows.Mixer->pos() + offset);
}
