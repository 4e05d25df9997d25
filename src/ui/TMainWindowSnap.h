// TMainWindowSnap: the main window's drag: its attached tool windows and its snapping.
#pragma once

#include "IWindowMoveHandler.h"
#include "WindowSnap.h"

struct TSnapWindows;

class TMainWindowSnap : public IWindowMoveHandler
{
public:
    explicit TMainWindowSnap(const TSnapWindows& windows);

    void MoveStart() override;
    QRect Moving(const QRect& proposed) override;
    void Moved(QPoint position) override;

    // ListAttached, MixAttached and ChainAttached as the last drag's start decided them.
    const TAttachment& Attachment() const { return FAttachment; }

private:
    const TSnapWindows& FWindows;
    TMoveTrack FTrack;
    TAttachment FAttachment;
    QPoint oldForm1; // the main window's place before the current step
};
