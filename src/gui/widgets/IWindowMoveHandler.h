// IWindowMoveHandler: what a window's owner does at each step of the user dragging it.
#pragma once

#include <QPoint>
#include <QRect>

class IWindowMoveHandler
{
public:
    virtual ~IWindowMoveHandler() = default;

    // A drag of the window begins.
    virtual void MoveStart() = 0;
    // The rectangle the drag proposes (the window with its frame, screen pixels); the answer is the
    // rectangle the window gets.
    virtual QRect Moving(const QRect& proposed) = 0;
    // The window has been put at this frame position.
    virtual void Moved(QPoint position) = 0;
    // The drag is over (the button was released).
    virtual void MoveEnd() {}
};
