// TWindowMover: the one way a window of ours is dragged by its background.
#include "TWindowMover.h"

#include "IWindowMoveHandler.h"

#include <QWidget>

TWindowMover::TWindowMover(QWidget& window) : FWindow(window) {}

void TWindowMover::Begin(QPoint globalPosition)
{
    FDragging = true;
    FMouse = globalPosition;
    FPlaced = FWindow.pos();
    if (FHandler)
        FHandler->MoveStart();
}

bool TWindowMover::Move(QPoint globalPosition)
{
    if (!FDragging)
        return false;
    // Each step proposes the last place moved by the pointer's travel, as a window manager does;
    // the handler keeps the unsnapped place itself. The last place is our own record, not pos(),
    // which a window manager may confirm only later.
    QRect r(FPlaced + (globalPosition - FMouse), FWindow.frameGeometry().size());
    FMouse = globalPosition;
    if (FHandler)
        r = FHandler->Moving(r);
    FPlaced = r.topLeft();
    FWindow.move(FPlaced);
    if (FHandler)
        FHandler->Moved(FPlaced);
    return true;
}

bool TWindowMover::End()
{
    const bool wasDragging = FDragging;
    FDragging = false;
    if (wasDragging && FHandler)
        FHandler->MoveEnd();
    return wasDragging;
}
