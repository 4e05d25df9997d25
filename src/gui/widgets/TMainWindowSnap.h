// TMainWindowSnap: the main window's drag: its attached tool windows and its snapping.
#pragma once

#include "IWindowMoveHandler.h"
#include "WindowSnap.h"

class TOwnPlacements;
struct TSnapWindows;

class TMainWindowSnap : public IWindowMoveHandler
{
public:
    TMainWindowSnap(const TSnapWindows& windows, TOwnPlacements& placements);

    void MoveStart() override;
    QRect Moving(const QRect& proposed) override;
    void Moved(QPoint position) override;
    void MoveEnd() override;

    // A move by the window manager (a title-bar drag) began with the main window at `from`: the
    // attachment is decided there, before the window left it.
    void SystemMoveStart(QPoint from);
    // The window manager moved the main window from one place to the next: the attached windows
    // follow.
    void SystemMoved(QPoint from, QPoint to);

    // ListAttached, MixAttached and ChainAttached as the last drag's start decided them.
    const TAttachment& Attachment() const { return FAttachment; }

private:
    void Start(QPoint from);

    const TSnapWindows& FWindows;
    TOwnPlacements& FPlacements;
    TMoveTrack FTrack;
    TAttachment FAttachment;
    QPoint oldForm1; // the main window's place before the current step
};
