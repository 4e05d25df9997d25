// WindowSnap: the rectangle rules by which the player's windows snap to edges and travel together.
#include "WindowSnap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool Near(int a, int b, int d = SnapDistance)
{
    return std::abs(a - b) <= d;
}

// The horizontal and the vertical rules are one rule on swapped axes: a rectangle seen with x and y
// exchanged lets one body serve both.
TSnapRect Swapped(const TSnapRect& r)
{
    return {r.Top, r.Left, r.Bottom, r.Right};
}

// Moves V along x to meet T, trying in order: lefts aligned, rights aligned (each only when
// allowed), V right of T, V left of T.
bool SnapAlongX(TSnapRect& v, const TSnapRect& t, bool alignLeft, bool alignRight)
{
    if (!(v.Bottom + SnapDistance >= t.Top && v.Top - SnapDistance <= t.Bottom))
        return false;
    int dx;
    if (alignLeft && Near(v.Left, t.Left))
        dx = t.Left - v.Left;
    else if (alignRight && Near(v.Right, t.Right))
        dx = t.Right - v.Right;
    else if (Near(v.Left, t.Right))
        dx = t.Right - v.Left;
    else if (Near(v.Right, t.Left))
        dx = t.Left - v.Right;
    else
        return false;
    v = v.Translated(dx, 0);
    return true;
}

// The main window's group against the work area along x: the work area shrinks by what the
// attached windows add to the group on each side.
void SnapGroupAlongX(TSnapRect& v, const TSnapRect& w, int stickOutLeft, int stickOutRight)
{
    if (!(v.Bottom + SnapDistance >= w.Top && v.Top - SnapDistance <= w.Bottom))
        return;
    const int left = w.Left + stickOutLeft;
    const int right = w.Right - stickOutRight;
    if (Near(v.Left, left))
        v = v.Translated(left - v.Left, 0);
    else if (Near(v.Right, right))
        v = v.Translated(right - v.Right, 0);
}

// Snaps each edge of V to the matching or the facing edge of T along x.
void SnapEdgesAlongX(TSnapRect& v, const TSnapRect& t, int d)
{
    if (!(v.Bottom + d >= t.Top && v.Top - d <= t.Bottom))
        return;
    if (Near(v.Left, t.Left, d))
        v.Left = t.Left;
    else if (Near(v.Left, t.Right, d))
        v.Left = t.Right;
    if (Near(v.Right, t.Right, d))
        v.Right = t.Right;
    else if (Near(v.Right, t.Left, d))
        v.Right = t.Left;
}

void SnapEdges(TSnapRect& v, const TSnapRect& t, int d)
{
    SnapEdgesAlongX(v, t, d);
    TSnapRect s = Swapped(v);
    SnapEdgesAlongX(s, Swapped(t), d);
    v = Swapped(s);
}

} // namespace

bool RectsTouch(const TSnapRect& a, const TSnapRect& b)
{
    const bool overlapX = a.Left <= b.Right && b.Left <= a.Right;
    const bool overlapY = a.Top <= b.Bottom && b.Top <= a.Bottom;
    return (overlapX && (std::abs(a.Top - b.Bottom) < 10 || std::abs(a.Bottom - b.Top) < 10)) ||
           (overlapY && (std::abs(a.Left - b.Right) < 10 || std::abs(a.Right - b.Left) < 10));
}

TFrameMargins MarginsBetween(const TSnapRect& visible, const TSnapRect& window)
{
    return {visible.Left - window.Left, visible.Top - window.Top, visible.Right - window.Right,
            visible.Bottom - window.Bottom};
}

TSnapRect ToVisible(const TSnapRect& window, const TFrameMargins& m)
{
    return {window.Left + m.Left, window.Top + m.Top, window.Right + m.Right, window.Bottom + m.Bottom};
}

TSnapRect ToWindow(const TSnapRect& visible, const TFrameMargins& m)
{
    return {visible.Left - m.Left, visible.Top - m.Top, visible.Right - m.Right, visible.Bottom - m.Bottom};
}

bool SnapHorizontally(TSnapRect& v, const TSnapRect& t, TSnapRule rule)
{
    const bool stacked = v.Bottom <= t.Top + SnapDistance || v.Top >= t.Bottom - SnapDistance;
    const bool align = rule == TSnapRule::WorkArea || stacked;
    return SnapAlongX(v, t, align, align);
}

bool SnapVertically(TSnapRect& v, const TSnapRect& t, TSnapRule rule)
{
    // Tops align beside a window within the snap distance, bottoms only strictly beside it.
    const bool workArea = rule == TSnapRule::WorkArea;
    const bool besideNear = v.Right <= t.Left + SnapDistance || v.Left >= t.Right - SnapDistance;
    const bool besideStrictly = v.Right <= t.Left || v.Left >= t.Right;
    TSnapRect s = Swapped(v);
    const bool snapped = SnapAlongX(s, Swapped(t), workArea || besideNear, workArea || besideStrictly);
    v = Swapped(s);
    return snapped;
}

TAttachment DecideAttachment(bool attachWindow, const TSnapRect& main, const std::optional<TSnapRect>& list,
                             const std::optional<TSnapRect>& mixer)
{
    TAttachment a;
    if (!attachWindow)
        return a;
    if (list)
        a.ListAttached = RectsTouch(main, *list);
    if (mixer)
        a.MixAttached = RectsTouch(main, *mixer);
    if (list && mixer && a.ListAttached != a.MixAttached)
        a.ChainAttached = RectsTouch(*list, *mixer);
    return a;
}

void TMoveTrack::Start(TSnapPoint position)
{
    FpntMoveOrg = position;
    FpntMoveFit = position;
}

TSnapRect TMoveTrack::FollowMouse(const TSnapRect& proposed)
{
    FpntMoveOrg.X += proposed.Left - FpntMoveFit.X;
    FpntMoveOrg.Y += proposed.Top - FpntMoveFit.Y;
    return proposed.MovedTo(FpntMoveOrg.X, FpntMoveOrg.Y);
}

TSnapRect SnapMainWindow(TSnapRect v, const TMainSnapScene& scene, const TAttachment& attachment)
{
    // The group: the main window and the tool windows that travel with it.
    TSnapRect group = scene.Main;
    auto widen = [&group](const std::optional<TSnapRect>& r) {
        if (!r)
            return;
        group.Left = std::min(group.Left, r->Left);
        group.Top = std::min(group.Top, r->Top);
        group.Right = std::max(group.Right, r->Right);
        group.Bottom = std::max(group.Bottom, r->Bottom);
    };
    if (attachment.ListFollows())
        widen(scene.TrackList);
    if (attachment.MixFollows())
        widen(scene.Mixer);

    // A window that travels with the group is never a target: snapping to where it stood before
    // this step would only shift the whole group.
    auto isTarget = [&attachment](const TSnapTarget& t) {
        if (t.Kind == TSnapWindowKind::TrackList)
            return !attachment.ListFollows();
        if (t.Kind == TSnapWindowKind::Mixer)
            return !attachment.MixFollows();
        return !attachment.ListAttached && !attachment.MixAttached;
    };

    const TSnapRect& w = scene.WorkArea;
    SnapGroupAlongX(v, w, scene.Main.Left - group.Left, group.Right - scene.Main.Right);
    for (const TSnapTarget& t : scene.Targets)
        if (isTarget(t) && SnapHorizontally(v, t.Rect, TSnapRule::Window))
            break;

    TSnapRect s = Swapped(v);
    SnapGroupAlongX(s, Swapped(w), scene.Main.Top - group.Top, group.Bottom - scene.Main.Bottom);
    v = Swapped(s);
    for (const TSnapTarget& t : scene.Targets)
        if (isTarget(t) && SnapVertically(v, t.Rect, TSnapRule::Window))
            break;
    return v;
}

TSnapRect SnapToolWindow(TSnapRect v, const TSnapRect& workArea, const std::vector<TSnapRect>& targets)
{
    SnapHorizontally(v, workArea, TSnapRule::WorkArea);
    for (const TSnapRect& t : targets)
        if (SnapHorizontally(v, t, TSnapRule::Window))
            break;
    SnapVertically(v, workArea, TSnapRule::WorkArea);
    for (const TSnapRect& t : targets)
        if (SnapVertically(v, t, TSnapRule::Window))
            break;
    return v;
}

int ScaledSnapDistance(double dpi)
{
    return static_cast<int>(std::lround(SnapDistance * dpi / 96.0));
}

TSnapRect SnapSizing(const TSnapRect& v, const TSnapRect& workArea, const std::vector<TSnapRect>& targets,
                     int d, TSizeEdges edges)
{
    TSnapRect snapped = v;
    SnapEdges(snapped, workArea, d);
    for (const TSnapRect& t : targets)
        SnapEdges(snapped, t, d);
    TSnapRect r = v;
    if (edges.Left)
        r.Left = snapped.Left;
    if (edges.Top)
        r.Top = snapped.Top;
    if (edges.Right)
        r.Right = snapped.Right;
    if (edges.Bottom)
        r.Bottom = snapped.Bottom;
    return r;
}
