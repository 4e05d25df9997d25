// WindowSnapWindowTest: dragging real windows by their background: snapping and attached windows.
#include "TWindowMover.h"
#include "TWindowSnapper.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QMouseEvent>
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

} // namespace
