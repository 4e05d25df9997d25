// TWindowManagerMoves: the player windows' moves and resizes made through the window manager.
#include "TWindowManagerMoves.h"

#include "SnapGeometry.h"
#include "TMainWindowSnap.h"
#include "TOwnPlacements.h"
#include "TSnapWindows.h"
#include "TToolWindowSnap.h"

#include <QEvent>
#include <QWidget>

TWindowManagerMoves::TWindowManagerMoves(const TSnapWindows& windows, TOwnPlacements& placements,
                                         TMainWindowSnap& main, TToolWindowSnap& trackList, TToolWindowSnap& mixer)
    : FWindows(windows), FPlacements(placements), FMain(main), FTrackList(trackList), FMixer(mixer)
{
    const std::array<QWidget*, 3> windowsWatched{windows.Main, windows.TrackList, windows.Mixer};
    for (std::size_t i = 0; i < FWatched.size(); ++i) {
        TWatched& w = FWatched[i];
        w.Window = windowsWatched[i];
        w.Known = w.Window->frameGeometry();
        w.Quiet.setSingleShot(true);
        w.Quiet.setInterval(QuietMs);
        connect(&w.Quiet, &QTimer::timeout, this, [this, &w] { Settle(w); });
        w.Window->installEventFilter(this);
    }
}

bool TWindowManagerMoves::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the three windows passes here (the display's paints sixty times a second):
    // only the three kinds that matter are looked at.
    const QEvent::Type type = event->type();
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show)
        return false;
    for (TWatched& w : FWatched) {
        if (w.Window != watched)
            continue;
        if (type == QEvent::Show)
            w.Shown.start();
        else
            Changed(w);
    }
    return false;
}

void TWindowManagerMoves::Changed(TWatched& w)
{
    const QRect now = w.Window->frameGeometry();
    const QRect before = w.Known;
    w.Known = now;
    if (now == before || !IsShown(w.Window))
        return;
    const bool moved = now.topLeft() != before.topLeft();
    const bool resized = now.size() != before.size();
    // Our own drags, the places they left the windows at, and anything while the windows are made.
    // Where the window manager puts a window as it maps it (its frame, its placement policy) is no
    // drag of the user's.
    if (w.Shown.isValid() && w.Shown.elapsed() < MappingMs)
        return;
    const bool ours = FPlacing || FWindows.CreatingForms() || FPlacements.Dragging() ||
                      (moved && !resized && FPlacements.IsOurs(w.Window, now.topLeft()));
    if (ours)
        return;
    // The main window's size is the theme's, and the Mixer's its rows': only the Track List
    // window is resized by the user.
    if (resized && w.Window != FWindows.TrackList)
        return;

    if (!w.Following) {
        w.Following = true;
        w.Start = before;
        w.Resized = false;
        if (w.Window == FWindows.Main)
            FMain.SystemMoveStart(before.topLeft() - (w.Window->frameGeometry().topLeft() - w.Window->pos()));
        else
            (w.Window == FWindows.TrackList ? FTrackList : FMixer).SystemMoveStart(w.Window->pos());
    }
    w.Resized = w.Resized || resized;
    if (w.Window == FWindows.Main && moved)
        FMain.SystemMoved(w.Window->pos() - (now.topLeft() - before.topLeft()), w.Window->pos());
    w.Quiet.start();
}

void TWindowManagerMoves::Settle(TWatched& w)
{
    if (!w.Following)
        return;
    w.Following = false;
    if (!IsShown(w.Window))
        return;
    const QRect frame = w.Window->frameGeometry();
    if (w.Resized) {
        const TSizeEdges edges{frame.left() != w.Start.left(), frame.top() != w.Start.top(),
                               frame.right() != w.Start.right(), frame.bottom() != w.Start.bottom()};
        Place(*w.Window, FTrackList.Sized(QRect(w.Window->pos(), frame.size()), edges));
        return;
    }
    const QRect proposed(w.Window->pos(), frame.size());
    if (w.Window == FWindows.Main) {
        const QPoint from = w.Window->pos();
        const QRect placed = FMain.Moving(proposed);
        if (placed.topLeft() == from)
            return;
        Place(*w.Window, placed);
        FMain.SystemMoved(from, placed.topLeft());
        return;
    }
    Place(*w.Window, (w.Window == FWindows.TrackList ? FTrackList : FMixer).Moving(proposed));
}

void TWindowManagerMoves::Place(QWidget& window, const QRect& frame)
{
    // `frame` is the window's own rectangle with its frame's size; a window's size is set without
    // the frame.
    const QSize decoration = window.frameGeometry().size() - window.size();
    if (frame.topLeft() == window.pos() && frame.size() == window.frameGeometry().size())
        return;
    FPlacements.Placed(&window, frame.topLeft());
    FPlacing = true;
    if (frame.size() != window.frameGeometry().size())
        window.resize(frame.size() - decoration);
    window.move(frame.topLeft());
    FPlacing = false;
    // What this placement reports is ours: the rectangle is the one now known.
    for (TWatched& w : FWatched)
        if (w.Window == &window)
            w.Known = window.frameGeometry();
}
