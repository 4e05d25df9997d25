// TWindowMover: the one way a window of ours is dragged by its background.
#include "TWindowMover.h"

#include <QWidget>

TWindowMover::TWindowMover(QWidget& window) : FWindow(window) {}

void TWindowMover::Begin(QPoint globalPosition)
{
    FDragging = true;
    FGrab = globalPosition - FWindow.pos();
}

bool TWindowMover::Move(QPoint globalPosition)
{
    if (!FDragging)
        return false;
    FWindow.move(globalPosition - FGrab);
    return true;
}

bool TWindowMover::End()
{
    const bool wasDragging = FDragging;
    FDragging = false;
    return wasDragging;
}
