// TWindowManagerMoves: the player windows' moves and resizes made through the window manager.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <array>

class TMainWindowSnap;
class TOwnPlacements;
class TToolWindowSnap;
struct TSnapWindows;

// On X11 a drag by a window's title bar or a resize by its border belongs to the window manager:
// the program only hears where the window went, after the fact, and cannot change the rectangle
// the drag proposes. So the main window's attached tool windows follow each reported step, and
// the snapping happens once the window has stayed put for a moment: the window (and the Track List
// window's dragged edges) then jump to the snapped place. A drag that goes on after such a pause
// starts afresh from there.
class TWindowManagerMoves : public QObject
{
public:
    // How long a window must stay put before a move or resize by the window manager counts as done.
    static constexpr int QuietMs = 250;
    // How long after a window is shown its moves are the window manager placing it.
    static constexpr int MappingMs = 500;

    TWindowManagerMoves(const TSnapWindows& windows, TOwnPlacements& placements, TMainWindowSnap& main,
                        TToolWindowSnap& trackList, TToolWindowSnap& mixer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TWatched
    {
        QWidget* Window = nullptr;
        QRect Known;          // the window's frame rectangle as last seen
        bool Following = false;
        QRect Start;          // the frame rectangle when the window manager's move began
        bool Resized = false; // the window's size changed during it
        QTimer Quiet;
        QElapsedTimer Shown; // since the window was last shown
    };

    void Changed(TWatched& w);
    void Settle(TWatched& w);
    void Place(QWidget& window, const QRect& frame);

    const TSnapWindows& FWindows;
    TOwnPlacements& FPlacements;
    TMainWindowSnap& FMain;
    TToolWindowSnap& FTrackList;
    TToolWindowSnap& FMixer;
    std::array<TWatched, 3> FWatched; // main window, Track List, Mixer
    bool FPlacing = false;            // a placement of ours is under way
};
