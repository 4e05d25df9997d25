// WindowPlace: a window's frame put at a place, and a window brought onto its screen as it shows.
#include "WindowPlace.h"

#include "ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace {

// The margins of the window's frame as the window system reports them (on X11 the window manager's
// frame extents); none while the window is not framed. Unlike the frame's rectangle, they are
// right as soon as they are reported, before the window's own place has caught up.
std::optional<QMargins> ReportedFrameMargins(const QWidget& window)
{
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle())
        return std::nullopt;
    const QMargins m = window.windowHandle()->frameMargins();
    if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return std::nullopt;
    return m;
}

// A window not framed yet will most likely get the frame that the program's other windows have.
QMargins LikelyFrameMargins(const QWidget& window)
{
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible())
            if (const std::optional<QMargins> known = ReportedFrameMargins(*other))
                return *known;
    return QMargins();
}

// The screen under the frame's centre; for a frame off every screen, the nearest screen.
const QScreen* ScreenFor(const QRect& frame)
{
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center()))
        return screen;
    const QScreen* nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 dx = std::max({g.left() - frame.center().x(), 0, frame.center().x() - g.right()});
        const qint64 dy = std::max({g.top() - frame.center().y(), 0, frame.center().y() - g.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

// The frame, lying around the window by the margins, brought inside its screen; returns where the
// frame's corner is to be. A framed window is placed by its client area, whose offset from the
// frame is known; one not framed yet by its frame's corner, where the window manager will put it.
QPoint FitFrame(QWidget& window, const QRect& frame, const QMargins& margins, bool framed)
{
    const QScreen* screen = ScreenFor(frame);
    if (!screen)
        return frame.topLeft();
    const QRect fitted =
        FitIntoScreen(frame, screen->availableGeometry(), window.minimumSize().grownBy(margins));
    if (fitted == frame)
        return frame.topLeft();
    const QSize size = fitted.size() == frame.size() ? window.size() : fitted.size().shrunkBy(margins);
    if (framed) {
        window.setGeometry(QRect(fitted.topLeft() + QPoint(margins.left(), margins.top()), size));
    } else {
        window.resize(size);
        PlaceFrameAt(window, fitted.topLeft());
    }
    return fitted.topLeft();
}

// Until the window manager has framed a window, its frame's size is a guess: the first window of
// the program to show has no other frame to take it from. Once the frame's margins are reported
// (a window manager frames a window within some tens of milliseconds) the frame that stands at the
// corner asked for is fitted once more; a window never framed (no window manager, the offscreen
// platform) is left as it is.
void FitAgainWhenFramed(QWidget& window, QPoint frameTopLeft)
{
    constexpr int LookEveryMs = 25, GiveUpAfterMs = 3000;
    auto* timer = new QTimer(&window);
    timer->setInterval(LookEveryMs);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, frameTopLeft, looks = 0]() mutable {
        const std::optional<QMargins> margins =
            window.isVisible() ? ReportedFrameMargins(window) : std::nullopt;
        if (margins)
            FitFrame(window, QRect(frameTopLeft, window.size().grownBy(*margins)), *margins, true);
        if (margins || !window.isVisible() || ++looks * LookEveryMs >= GiveUpAfterMs)
            timer->deleteLater();
    });
    timer->start();
}

} // namespace

std::optional<QMargins> KnownFrameMargins(const QWidget& window)
{
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle())
        return std::nullopt;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client)
        return std::nullopt;
    return FrameMarginsOf(frame, client);
}

void PlaceFrameAt(QWidget& window, QPoint frameTopLeft)
{
    const TPlaceRequest request = PlaceRequestFor(frameTopLeft, KnownFrameMargins(window));
    if (!request.FrameInclusive) {
        window.setGeometry(QRect(request.Position, window.size()));
        return;
    }
    window.move(request.Position);
    // Qt takes the move of a window that has its native window but no frame yet as the client's
    // place; its native window is told that the point is the frame's, and the window manager puts
    // the frame there as it frames the window.
    if (window.testAttribute(Qt::WA_WState_Created))
        if (QWindow* handle = window.windowHandle())
            handle->setFramePosition(request.Position);
}

void FitOnScreen(QWidget& window)
{
    if (const std::optional<QMargins> margins = ReportedFrameMargins(window)) {
        const QPoint corner = window.geometry().topLeft() - QPoint(margins->left(), margins->top());
        FitFrame(window, QRect(corner, window.size().grownBy(*margins)), *margins, true);
        return;
    }
    // Before it is framed, a window's place is its frame's corner (PlaceFrameAt).
    const QMargins likely = LikelyFrameMargins(window);
    const QPoint corner = FitFrame(window, QRect(window.pos(), window.size().grownBy(likely)), likely, false);
    FitAgainWhenFramed(window, corner);
}
