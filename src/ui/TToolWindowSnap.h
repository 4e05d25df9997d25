// TToolWindowSnap: a tool window's drag: it snaps to the work area and the other windows.
#pragma once

#include "IWindowMoveHandler.h"
#include "WindowSnap.h"

class QWidget;
struct TSnapWindows;

class TToolWindowSnap : public IWindowMoveHandler
{
public:
    TToolWindowSnap(const TSnapWindows& windows, QWidget& window);

    void MoveStart() override;
    QRect Moving(const QRect& proposed) override;
    void Moved(QPoint) override {}

private:
    const TSnapWindows& FWindows;
    QWidget& FWindow;
    TMoveTrack FTrack;
};
