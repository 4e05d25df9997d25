// WindowSnap: the rectangle rules by which the player's windows snap to edges and travel together.
#pragma once

#include <optional>
#include <vector>

// Screen pixels; right and bottom lie just outside the rectangle.
struct TSnapRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    TSnapRect Translated(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TSnapRect MovedTo(int left, int top) const { return Translated(left - Left, top - Top); }
    bool operator==(const TSnapRect&) const = default;
};

struct TSnapPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TSnapPoint&) const = default;
};

// How near an edge must come to snap while a window is moved (a distance of at most this snaps).
inline constexpr int SnapDistance = 9;

// Two windows touch when they overlap along one axis and their facing edges are under 10 pixels
// apart along the other.
bool RectsTouch(const TSnapRect& a, const TSnapRect& b);

// The distances between a window's visible rectangle and its ordinary one, edge by edge
// (visible minus ordinary): what a frame adds or an invisible border takes away.
struct TFrameMargins
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
TFrameMargins MarginsBetween(const TSnapRect& visible, const TSnapRect& window);
TSnapRect ToVisible(const TSnapRect& window, const TFrameMargins& margins);
TSnapRect ToWindow(const TSnapRect& visible, const TFrameMargins& margins);

// The window rule aligns edges only with a window V is stacked with or lies beside; the work-area
// rule aligns them always.
enum class TSnapRule
{
    Window,
    WorkArea
};
// Snaps V to one target along one axis; true when one of the rules applied (V may already have
// been in place).
bool SnapHorizontally(TSnapRect& v, const TSnapRect& target, TSnapRule rule);
bool SnapVertically(TSnapRect& v, const TSnapRect& target, TSnapRule rule);

// Which tool windows travel with the main window during one drag of it.
struct TAttachment
{
    bool ListAttached = false;
    bool MixAttached = false;
    bool ChainAttached = false; // both, the second through the first

    bool ListFollows() const { return ListAttached || ChainAttached; }
    bool MixFollows() const { return MixAttached || ChainAttached; }
    bool operator==(const TAttachment&) const = default;
};
// Decided at the start of each drag of the main window from the visible rectangles; a tool window
// that is not shown is given as nullopt.
TAttachment DecideAttachment(bool attachWindow, const TSnapRect& main, const std::optional<TSnapRect>& list,
                             const std::optional<TSnapRect>& mixer);

// The two positions a window keeps during a drag: where the mouse alone would have put it, and
// where it was last placed after snapping.
struct TMoveTrack
{
    TSnapPoint FpntMoveOrg;
    TSnapPoint FpntMoveFit;

    void Start(TSnapPoint position);
    // The proposed rectangle's offset from the last placed position is the mouse's travel; it moves
    // the unsnapped position, and the rectangle goes there. So a snap never drags that position along
    // and the window comes free once the mouse has gone past the snap distance.
    TSnapRect FollowMouse(const TSnapRect& proposed);
    void Fitted(const TSnapRect& placed) { FpntMoveFit = {placed.Left, placed.Top}; }
};

enum class TSnapWindowKind
{
    TrackList,
    Mixer,
    Other
};

struct TSnapTarget
{
    TSnapRect Rect; // visible
    TSnapWindowKind Kind = TSnapWindowKind::Other;
};

// What the main window's snapping looks at: all rectangles visible ones.
struct TMainSnapScene
{
    TSnapRect WorkArea;
    TSnapRect Main;                     // where the main window is now
    std::optional<TSnapRect> TrackList; // when shown
    std::optional<TSnapRect> Mixer;     // when shown
    std::vector<TSnapTarget> Targets;   // the other shown windows, in the order they are tried
};

// The main window's proposed visible rectangle, snapped as a group to the work area and alone to
// the windows that do not travel with it.
TSnapRect SnapMainWindow(TSnapRect v, const TMainSnapScene& scene, const TAttachment& attachment);

// A tool window's proposed visible rectangle, snapped to the work area and then to the first
// window that takes it, along each axis.
TSnapRect SnapToolWindow(TSnapRect v, const TSnapRect& workArea, const std::vector<TSnapRect>& targets);

// The snap distance while the Track List is resized: 9 design pixels at the window's DPI.
int ScaledSnapDistance(double dpi);

// The edges a resize drags: a side handle one, a corner two.
struct TSizeEdges
{
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
};
// The resized visible rectangle with its dragged edges snapped to the work area and then to every
// target in turn, within distance d.
TSnapRect SnapSizing(const TSnapRect& v, const TSnapRect& workArea, const std::vector<TSnapRect>& targets,
                     int d, TSizeEdges edges);
