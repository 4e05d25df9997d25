// WindowSnapWindowTest: dragging real windows by their background: snapping and attached windows.
#include "TWindowManagerMoves.h"
#include "TWindowMover.h"
#include "TWindowSnapper.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A top-level window dragged by its background, the way the player windows route the mouse.
class TDragWindow : public QWidget
{
public:
    TDragWindow(QPoint position, QSize size)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(QRect(position, size));
    }

    TWindowMover Mover{*this};

protected:
    void mousePressEvent(QMouseEvent* event) override { Mover.Begin(event->globalPosition().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override { Mover.Move(event->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { Mover.End(); }
};

void SendMouse(QWidget& window, QEvent::Type type, QPoint global)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(window.mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

// Presses on the window's background, moves the pointer by each step in turn and lets go.
void Drag(QWidget& window, std::initializer_list<QPoint> steps)
{
    QPoint mouse = window.pos() + QPoint(20, 20);
    SendMouse(window, QEvent::MouseButtonPress, mouse);
    for (const QPoint& step : steps) {
        mouse += step;
        SendMouse(window, QEvent::MouseMove, mouse);
    }
    SendMouse(window, QEvent::MouseButtonRelease, mouse);
}

// The main window with the Track List below it and the Mixer right of the Track List, placed
// relative to the screen's work area.
class WindowSnapWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        Work = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint o = Work.topLeft() + QPoint(100, 100);
        Main = std::make_unique<TDragWindow>(o, QSize(388, 198));
        List = std::make_unique<TDragWindow>(o + QPoint(-50, 198), QSize(300, 150));
        // Right of the list and lower, so that it touches the list but not the main window.
        Mixer = std::make_unique<TDragWindow>(o + QPoint(250, 230), QSize(200, 150));
        Other = std::make_unique<TDragWindow>(o + QPoint(500, 0), QSize(100, 100));
        Snapper =
            std::make_unique<TWindowSnapper>(TSnapWindows{Main.get(),
                                                          List.get(),
                                                          Mixer.get(),
                                                          {Main.get(), List.get(), Other.get(), Mixer.get()},
                                                          [this] { return AttachWindow; },
                                                          [this] { return CreatingForms; }});
        Main->Mover.SetHandler(&Snapper->MainHandler());
        List->Mover.SetHandler(&Snapper->TrackListHandler());
        Mixer->Mover.SetHandler(&Snapper->MixerHandler());
        for (QWidget* w : {Main.get(), List.get(), Mixer.get(), Other.get()})
            w->show();
        ASSERT_TRUE(WaitUntil([this] { return Main->isVisible() && Mixer->isVisible(); }));
    }

    QRect Work;
    bool AttachWindow = true;
    bool CreatingForms = false;
    std::unique_ptr<TDragWindow> Main, List, Mixer, Other;
    std::unique_ptr<TWindowSnapper> Snapper;
};

TEST_F(WindowSnapWindows, ToolWindowsFollowEveryStepOfTheMainWindow)
{
    const QPoint list = List->pos();
    const QPoint mixer = Mixer->pos();
    Drag(*Main, {{15, 0}, {0, 12}, {7, 3}});
    EXPECT_EQ(Main->pos(), Work.topLeft() + QPoint(122, 115));
    EXPECT_EQ(List->pos(), list + QPoint(22, 15));
    EXPECT_EQ(Mixer->pos(), mixer + QPoint(22, 15)) << "the Mixer follows through the Track List";
    const TAttachment chain{true, false, true};
    EXPECT_EQ(Snapper->MainHandler().Attachment(), chain);
}

TEST_F(WindowSnapWindows, AttachmentOffLeavesTheToolWindowsButStillSnapsToThem)
{
    AttachWindow = false;
    const QPoint list = List->pos();
    const QPoint mixer = Mixer->pos();
    // The main window's bottom comes 5 pixels below the list's top: it snaps back onto it.
    Drag(*Main, {{30, 5}});
    EXPECT_EQ(Main->pos(), Work.topLeft() + QPoint(130, 100));
    EXPECT_EQ(List->pos(), list);
    EXPECT_EQ(Mixer->pos(), mixer);
}

TEST_F(WindowSnapWindows, GroupSnapsToTheWorkAreaByItsOuterEdge)
{
    // The list sticks out 50 pixels left of the main window: the group stops with the list's left
    // edge on the work area's edge.
    Drag(*Main, {{-45, 0}});
    EXPECT_EQ(List->x(), Work.left());
    EXPECT_EQ(Main->x(), Work.left() + 50);
}

TEST_F(WindowSnapWindows, SnapsAt9PixelsAndComesFreeAsTheMouseGoesOn)
{
    AttachWindow = false;
    List->hide();
    Mixer->hide();
    // From 100 pixels off the work area's left edge: 91 left leaves 9 and snaps; 1 more back stays
    // snapped; 5 more frees it at 10.
    QPoint mouse = Main->pos() + QPoint(20, 20);
    SendMouse(*Main, QEvent::MouseButtonPress, mouse);
    SendMouse(*Main, QEvent::MouseMove, mouse += QPoint(-91, 0));
    EXPECT_EQ(Main->x(), Work.left());
    SendMouse(*Main, QEvent::MouseMove, mouse += QPoint(0, 1));
    EXPECT_EQ(Main->x(), Work.left());
    SendMouse(*Main, QEvent::MouseMove, mouse += QPoint(1, 0));
    EXPECT_EQ(Main->x(), Work.left() + 10);
    SendMouse(*Main, QEvent::MouseButtonRelease, mouse);
}

TEST_F(WindowSnapWindows, AttachmentIsDecidedAtTheStartOfEachDrag)
{
    // Hidden at the start, the Mixer stays behind even when shown again during the drag.
    Mixer->hide();
    const QPoint mixer = Mixer->pos();
    QPoint mouse = Main->pos() + QPoint(20, 20);
    SendMouse(*Main, QEvent::MouseButtonPress, mouse);
    Mixer->show();
    SendMouse(*Main, QEvent::MouseMove, mouse += QPoint(20, 20));
    SendMouse(*Main, QEvent::MouseButtonRelease, mouse);
    EXPECT_EQ(Mixer->pos(), mixer);
    EXPECT_EQ(Snapper->MainHandler().Attachment(), (TAttachment{true, false, false}));
}

TEST_F(WindowSnapWindows, NothingIsCarriedWhileTheWindowsAreBeingCreated)
{
    CreatingForms = true;
    const QPoint list = List->pos();
    Drag(*Main, {{20, 20}});
    EXPECT_EQ(List->pos(), list);
}

TEST_F(WindowSnapWindows, ToolWindowSnapsToAnotherWindowAndTakesNothingAlong)
{
    const QPoint main = Main->pos();
    // The Mixer's left edge 6 pixels right of the other window's right edge, their tops 4 apart.
    const QPoint target = Other->pos() + QPoint(106, 4);
    Drag(*Mixer, {target - Mixer->pos()});
    EXPECT_EQ(Mixer->pos(), Other->pos() + QPoint(100, 0));
    EXPECT_EQ(Main->pos(), main);
}

// Moves and resizes the window manager makes (title-bar drags, border resizes) reach the program
// only as reports of where the window went; here the test moves the windows as it would.

// Lets the window manager's drag come to rest, so that the snapping can take place.
void Rest()
{
    WaitUntil([] { return false; }, TWindowManagerMoves::QuietMs + 150);
}

// Lets the time pass in which the window manager places windows it has just shown.
void Mapped()
{
    WaitUntil([] { return false; }, TWindowManagerMoves::MappingMs + 50);
}

TEST_F(WindowSnapWindows, WindowManagerDragCarriesTheAttachedWindowsAndSnapsWhenItRests)
{
    Mapped();
    const QPoint main = Main->pos();
    const QPoint list = List->pos();
    const QPoint mixer = Mixer->pos();
    Main->move(main + QPoint(15, 0));
    EXPECT_EQ(List->pos(), list + QPoint(15, 0)) << "every reported step is followed";
    Main->move(main + QPoint(30, 12));
    EXPECT_EQ(List->pos(), list + QPoint(30, 12));
    EXPECT_EQ(Mixer->pos(), mixer + QPoint(30, 12));
    Rest();
    EXPECT_EQ(Main->pos(), main + QPoint(30, 12)) << "nothing near enough to snap to";

    // The group brought to 6 pixels off the work area's left edge (the list sticks out 50 pixels
    // left of the main window) snaps there as a whole.
    Main->move(QPoint(Work.left() + 56, Main->y()));
    Rest();
    EXPECT_EQ(List->x(), Work.left());
    EXPECT_EQ(Main->x(), Work.left() + 50);
    EXPECT_EQ(Mixer->pos() - List->pos(), mixer - list);
}

TEST_F(WindowSnapWindows, WindowManagerMovesCarryNothingWhenAttachmentIsOff)
{
    Mapped();
    AttachWindow = false;
    const QPoint list = List->pos();
    Main->move(Main->pos() + QPoint(40, 40));
    Rest();
    EXPECT_EQ(List->pos(), list);
}

TEST_F(WindowSnapWindows, ToolWindowMovedByTheWindowManagerSnapsToAnotherWindow)
{
    Mapped();
    const QPoint main = Main->pos();
    Mixer->move(Other->pos() + QPoint(106, 4));
    Rest();
    EXPECT_EQ(Mixer->pos(), Other->pos() + QPoint(100, 0));
    EXPECT_EQ(Main->pos(), main);
}

TEST_F(WindowSnapWindows, TrackListResizedByTheWindowManagerSnapsOnlyItsDraggedEdge)
{
    Mapped();
    // The list's right edge touches the Mixer's left edge; narrowed by 60 pixels, nothing snaps.
    const QRect start = List->frameGeometry();
    List->resize(List->width() - 60, List->height());
    Rest();
    EXPECT_EQ(List->frameGeometry(), start.adjusted(0, 0, -60, 0));
    // Widened back to 4 pixels short of the Mixer: the right edge snaps onto it, the left stays.
    List->resize(List->width() + 56, List->height());
    Rest();
    EXPECT_EQ(List->frameGeometry(), start);
}

TEST_F(WindowSnapWindows, DragsOfOurOwnLeaveNothingForTheWindowManagersFollower)
{
    Mapped();
    Drag(*Main, {{15, 0}, {0, 12}});
    const QPoint main = Main->pos();
    const QPoint list = List->pos();
    Rest();
    EXPECT_EQ(Main->pos(), main);
    EXPECT_EQ(List->pos(), list);
}

TEST_F(WindowSnapWindows, ADragWhoseReleaseNeverCameEndsWithTheWindowsNextDrag)
{
    Mapped();
    // A press whose release went elsewhere (a grab lost to a dialog), then a whole drag.
    SendMouse(*Main, QEvent::MouseButtonPress, Main->pos() + QPoint(20, 20));
    Drag(*Main, {{5, 0}});
    const QPoint list = List->pos();
    Main->move(Main->pos() + QPoint(30, 30));
    EXPECT_EQ(List->pos(), list + QPoint(30, 30)) << "the window manager's moves are followed again";
}

// With a real window manager (the run under Xvfb with openbox), the user drags the main window by
// its title bar with the real pointer: the attached Track List goes along.
TEST(WindowManagerDrag, TitleBarDragOfTheMainWindowCarriesTheAttachedTrackList)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (qEnvironmentVariableIsEmpty("OSTREL_TEST_WINDOW_MANAGER") || xdotool.isEmpty())
        GTEST_SKIP() << "needs a window manager and xdotool (the run under Xvfb with openbox)";

    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main, list, mixer;
    for (QWidget* w : {&main, &list, &mixer})
        w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    main.setGeometry(work.left() + 200, work.top() + 150, 380, 160);
    list.setGeometry(work.left() + 600, work.top() + 600, 380, 150);
    main.show();
    list.show();
    ASSERT_TRUE(WaitUntil([&] { return main.frameGeometry() != main.geometry(); })) << "no frame from the window manager";
    // The list right below the main window's frame, touching it. The window manager has the last
    // word on where a window goes (its frame, its gravity): correct until it stays there.
    const auto touching = [&] { return list.frameGeometry().topLeft() == main.frameGeometry().bottomLeft() + QPoint(0, 1); };
    for (int attempt = 0; attempt < 5 && !touching(); ++attempt) {
        list.move(list.pos() + (main.frameGeometry().bottomLeft() + QPoint(0, 1) - list.frameGeometry().topLeft()));
        WaitUntil([] { return false; }, 300);
    }
    ASSERT_TRUE(touching());
    bool creatingForms = false;
    TWindowSnapper snapper(TSnapWindows{&main, &list, &mixer, {&main, &list, &mixer}, [] { return true; },
                                        [&creatingForms] { return creatingForms; }});
    WaitUntil([] { return false; }, 200);

    const QPoint listBefore = list.pos();
    const QPoint mainBefore = main.pos();
    // The middle of the title bar, then 80 right and 60 down in small steps, and let go.
    const QRect frame = main.frameGeometry();
    const QPoint grab(frame.center().x(), (frame.top() + main.geometry().top()) / 2);
    QStringList args{QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step)
        args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
             << QString::number(grab.x() + step * 10) << QString::number(grab.y() + step * 60 / 8);
    args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess drag;
    drag.start(xdotool, args);
    ASSERT_TRUE(WaitUntil([&drag] { return drag.state() == QProcess::NotRunning; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return main.pos() != mainBefore; })) << "the window manager did not move the window";
    WaitUntil([] { return false; }, TWindowManagerMoves::QuietMs + 300);
    const QPoint moved = main.pos() - mainBefore;
    EXPECT_GT(moved.manhattanLength(), 40);
    EXPECT_EQ(list.pos(), listBefore + moved);
}

} // namespace
