// TWindowMover: moves a top-level window while the user drags it by its background.
#pragma once

#include <QPoint>

class IWindowMoveHandler;
class QWidget;

// The program moves the window itself rather than handing the drag to the window manager, so that
// every step of the move is ours to follow (windows attached to it, snapping to edges).
class TWindowMover
{
public:
    explicit TWindowMover(QWidget& window);

    // Who snaps the window and moves others along with it; none lets the window follow the mouse.
    void SetHandler(IWindowMoveHandler* handler) { FHandler = handler; }

    // A press of the left button on the background at a global position.
    void Begin(QPoint globalPosition);
    // The pointer moved; true when a drag is running and the window followed.
    bool Move(QPoint globalPosition);
    // The button was released; true when it ended a drag.
    bool End();

    bool Dragging() const { return FDragging; }

private:
    QWidget& FWindow;
    IWindowMoveHandler* FHandler = nullptr;
    bool FDragging = false;
    QPoint FMouse;  // where the pointer was at the last step
    QPoint FPlaced; // where the last step put the window
};
