// TToolWindowSnap: a tool window's drag: it snaps to the work area and the other windows.
#pragma once

#include "IWindowMoveHandler.h"
#include "WindowSnap.h"

class QWidget;
class TOwnPlacements;
struct TSnapWindows;

class TToolWindowSnap : public IWindowMoveHandler
{
public:
    TToolWindowSnap(const TSnapWindows& windows, TOwnPlacements& placements, QWidget& window);

    void MoveStart() override;
    QRect Moving(const QRect& proposed) override;
    void Moved(QPoint position) override;
    void MoveEnd() override;

    // A move by the window manager began with the window at `from`.
    void SystemMoveStart(QPoint from);
    // The rectangle a resize by the window manager left (the window with its frame), with the edges
    // it dragged snapped to the work area and the other windows.
    QRect Sized(const QRect& resized, TSizeEdges edges) const;

private:
    const TSnapWindows& FWindows;
    TOwnPlacements& FPlacements;
    QWidget& FWindow;
    TMoveTrack FTrack;
};
