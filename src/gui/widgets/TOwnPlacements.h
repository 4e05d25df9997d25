// TOwnPlacements: the window moves the program makes itself, told apart from the window manager's.
#pragma once

#include <QPoint>

#include <deque>
#include <map>
#include <set>

class QWidget;

// On X11 a window's move comes back as a move event some time after the program asked for it, so
// the program's own moves are recognised by where they put the window: a drag by the background is
// ours while it runs, and afterwards by the places it left the windows at.
class TOwnPlacements
{
public:
    // A drag of the window by its background begins or ends. Kept per window, so that a drag whose
    // release never came (a grab lost to a dialog) ends with that window's next drag.
    void DragStarted(const QWidget* window) { FDragging.insert(window); }
    void DragEnded(const QWidget* window) { FDragging.erase(window); }
    // A drag of ours runs: every move now is the program's.
    bool Dragging() const { return !FDragging.empty(); }

    // The program is about to put the window at this frame position.
    void Placed(const QWidget* window, QPoint position);
    // Whether a move of the window to this position is one the program made.
    bool IsOurs(const QWidget* window, QPoint position) const;

private:
    // A few places back: the window manager may report the steps of a fast drag late.
    static constexpr std::size_t Remembered = 16;
    std::set<const QWidget*> FDragging;
    std::map<const QWidget*, std::deque<QPoint>> FRecent;
};
