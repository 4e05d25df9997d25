// TOwnPlacements: the window moves the program makes itself, told apart from the window manager's.
#pragma once

#include <QPoint>

#include <deque>
#include <map>

class QWidget;

// On X11 a window's move comes back as a move event some time after the program asked for it, so
// the program's own moves are recognised by where they put the window: a drag by the background is
// ours while it runs, and afterwards by the places it left the windows at.
class TOwnPlacements
{
public:
    void DragStarted() { ++FDrags; }
    void DragEnded()
    {
        if (FDrags > 0)
            --FDrags;
    }
    // A drag of ours runs: every move now is the program's.
    bool Dragging() const { return FDrags > 0; }

    // The program is about to put the window at this frame position.
    void Placed(const QWidget* window, QPoint position);
    // Whether a move of the window to this position is one the program made.
    bool IsOurs(const QWidget* window, QPoint position) const;

private:
    // A few places back: the window manager may report the steps of a fast drag late.
    static constexpr std::size_t Remembered = 16;
    int FDrags = 0;
    std::map<const QWidget*, std::deque<QPoint>> FRecent;
};
