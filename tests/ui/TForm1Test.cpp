// TForm1: the frame around the panel, the controls at their places, the menus, the volume wedge,
// the theme submenu, and review pictures of the panel.
#include "TForm1.h"
#include "DpiScale.h"
#include "TMainButton.h"
#include "TPaintBox.h"
#include "TVolumeBox.h"
#include "TestImages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Puts the window into one fixed playing state without a player behind it. It only sets values and
// steps the meter; nothing reaches the panel until the caller runs DrawDisplay.
void FillDemoState(TForm1& form)
{
    form.DisplayTexts().GameTitle =
        QStringLiteral("Thunder Harbor Racing Championship Edition (World, revision B)");
    form.Player().SongLine = QStringLiteral("#12 Night Drive on the Coastal Highway");
    form.DisplayTexts().InfoMaker = QStringLiteral("Ostrel Test Works");
    form.DisplayTexts().InfoSystem = QStringLiteral("Arcade system board");
    form.DisplayTexts().InfoHardware = QStringLiteral("FM synthesis, PCM");
    form.DisplayTexts().InfoFile = QStringLiteral("thunderh.zip");
    form.DisplayTexts().InfoParent = QStringLiteral("thunder");
    form.Player().CurSong = 12;
    form.Player().StatusIcon = siPlaying;
    form.Player().IsPlaying = true;
    form.Player().TimeMinText = QStringLiteral("01");
    form.Player().TimeSecText = QStringLiteral("27");
    form.Player().NormalizeActive = true;
    form.Player().HasList = true;
    form.Player().ListMode = true;
    form.Settings().AutoMoveOn = false;
    // A loud moment: a peak pushed up a few ticks ago, bars falling back.
    const int levels[][2] = {{44, 38}, {20, 16}, {36, 41}, {30, 33}};
    // With bars that jump up and fall by 2, the left one goes 44, 42, 40, 38 and the right one 38,
    // 36, 41, 39, so both end below their peaks.
    for (const auto& l : levels) {
        form.MeterLevels().VULevelL = l[0];
        form.MeterLevels().VULevelR = l[1];
        form.StepMeter();
    }
}

// A complete theme of tiny bitmaps with a blue frame.
void WriteThemeFolder(const QString& appDir, const QString& name)
{
    // The parts are simply joined, so appDir must end with a slash.
    const QString folder = appDir + QStringLiteral("themes/") + name + QLatin1Char('/');
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("colors.ini"));
    // A failed ASSERT leaves only this helper, not the test that called it; it also needs the
    // function to return void.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The value is read as blue, green, red: FF0000 gives the pure blue that the theme submenu
    // test expects on the frame.
    ini.write("MW_FRAMECOLOR:=FF0000\r\n");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // There is no alpha.bmp among these, and the theme still loads without an error, as the
    // submenu test shows.
    for (const char* file : {"back.bmp", "digits.bmp", "icons.bmp", "level.bmp"})
        ASSERT_TRUE(image.save(folder + QLatin1String(file), "BMP"));
}

// The window with its error boxes recorded instead of shown.
class TQuietForm1 : public TForm1
{
public:
    // Nothing opens here that would wait for a click, and a test can tell from an empty Errors
    // that the theme was applied without complaint.
    void ShowThemeError(const QString& text, const QString&) override { Errors.append(text); }
    QStringList Errors;
};

// The program's side of the window, recording what it is asked: the window shows on its own.
class TQuietEvents : public TMainWindowEvents, public IDisplayActions, public ITrackListTheme
{
public:
    // The window's own life events leave no entry in Calls, so showing or activating the form
    // cannot disturb a comparison of the list.
    void FormShow() override {}
    void FormClose() override {}
    bool FormKeyDown(int, Qt::KeyboardModifiers) override { return false; }
    void MainWindowStateChanged() override {}
    void FormActivate() override {}
    void ApplicationActivated() override {}
    void MainButtonClick(TMainButtonId button, bool down) override
    {
        // The entry holds the button's number and its state, so a press that holds Rec down reads
        // "button 0 1".
        Calls << QStringLiteral("button %1 %2").arg(int(button)).arg(down);
    }
    void popNormalizeClick() override { Calls << QStringLiteral("popNormalize"); }
    void popListModeClick() override { Calls << QStringLiteral("popListMode"); }
    void popAutoMoveClick() override { Calls << QStringLiteral("popAutoMove"); }
    void actHexNumberExecute() override { Calls << QStringLiteral("actHexNumber"); }
    void actAlwaysTopExecute() override { Calls << QStringLiteral("actAlwaysTop"); }
    void Options1Click() override { Calls << QStringLiteral("Options1"); }
    void TrackListFontChanged() override { Calls << QStringLiteral("font"); }
    void popImportMusicClick() override { Calls << QStringLiteral("import"); }
    void TrayIconClick() override { Calls << QStringLiteral("tray icon click"); }
    // Hands out whatever the test put in Tray; the window asks for it when the tray menu opens.
    TTrayMenuState TrayMenuState() override { return Tray; }
    void TrayMenuClick(TTrayItem item) override { Calls << QStringLiteral("tray %1").arg(int(item)); }
    void ToggleNormalize() override {}
    void ToggleListMode() override {}
    void ToggleHexNumber() override {}
    void ApplyTrackListTheme(const TThemeValues&) override {}

    QStringList Calls;
    TTrayMenuState Tray;
};

// The menu items' names and captions, in order.
QStringList ItemsOf(const QMenu* menu)
{
    // One "name=caption" entry for each action, with "-" as the caption of a separator. The object
    // names count as much as the captions, because MenuItem finds its items by them.
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->objectName() + QLatin1Char('=') +
                     (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

} // namespace

TEST(TForm1Test, PanelSitsInItsFrameAtTheDesignPlaces)
{
    TForm1 form;
    EXPECT_EQ(form.size(), QSize(388, 198));
    // The frame is wider than the window on purpose of its design: it runs from x = -24 to 396
    // while the window ends at 387, so its left and right edges are cut off.
    EXPECT_EQ(form.FrameShape()->geometry(), QRect(-24, -1, 421, 167));
    EXPECT_EQ(form.Panel()->geometry(), QRect(6, 3, 376, 159));
    EXPECT_EQ(form.Panel()->objectName(), QStringLiteral("PaintBox1"));
    // The frame lies behind the panel.
    const QObjectList& children = form.children();
    // Children are painted in the order of this list, so the one with the lower index lies
    // underneath. Creating the panel first would let the frame cover it.
    EXPECT_LT(children.indexOf(form.FrameShape()), children.indexOf(form.Panel()));
}

TEST(TForm1Test, ControlsSitAtTheirDesignPlaces)
{
    TForm1 form;
    // The expected values come from the design table itself, so a button added there is checked
    // here without a new line.
    for (const TMainButtonDesign& design : MainButtonDesigns) {
        const TMainButton* button = form.Button(design.Id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QLatin1String(design.Name));
        EXPECT_EQ(button->geometry(), design.Geometry) << design.Name;
        EXPECT_EQ(button->toolTip(), QLatin1String(design.Hint));
        EXPECT_EQ(button->isCheckable(), design.Toggle) << design.Name;
        // Only Load, Repeat, List and Mixer work before a game runs.
        EXPECT_EQ(button->isEnabled(), design.Enabled) << design.Name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form.VolumeBox()->geometry(), QRect(324, 172, 57, 20));
    const auto* knob = form.findChild<QLabel*>(QStringLiteral("Image10"));
    ASSERT_NE(knob, nullptr);
    // The knob label keeps its design place but stays hidden; its width of 10 is the same as the
    // KnobWidth checked below.
    EXPECT_EQ(knob->geometry(), QRect(342, 172, 10, 20));
    EXPECT_TRUE(knob->isHidden());
    const auto* bevel = form.findChild<QWidget*>(QStringLiteral("Bevel1"));
    ASSERT_NE(bevel, nullptr);
    // The line starts left of the window and ends beyond its right edge, so it crosses the whole
    // width of 388.
    EXPECT_EQ(bevel->geometry(), QRect(-2, 165, 430, 2));
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.font().pixelSize(), 12);
    EXPECT_EQ(form.Volume().KnobWidth(), 10);
    EXPECT_EQ(form.Volume().Volume(), TVolumeControl::InitialVolume);
}

// Each look of a button shows its own picture: disabled 1, pressed 2, held down 3, else 0.
TEST(TForm1Test, ButtonsShowThePictureOfTheirLook)
{
    TForm1 form;
    TMainButton* rec = form.Button(TMainButtonId::Rec);
    TMainButton* play = form.Button(TMainButtonId::Play);
    TMainButton* list = form.Button(TMainButtonId::List);
    ASSERT_EQ(rec->Images().size(), 4u);
    ASSERT_EQ(play->Images().size(), 3u);
    // Measured in device-independent units, because on a scaled screen the pixmap itself may have
    // more pixels than 12 x 12.
    EXPECT_EQ(rec->Images()[0].deviceIndependentSize(), QSizeF(12, 12));
    EXPECT_EQ(rec->ImageIndex(), 1);
    // Until this call Rec is disabled and shows picture 1; enabling the transport buttons takes it
    // and Play to picture 0.
    form.SetTransportEnabled(true);
    EXPECT_EQ(rec->ImageIndex(), 0);
    EXPECT_EQ(play->ImageIndex(), 0);
    form.SetRecDown(true);
    EXPECT_EQ(rec->ImageIndex(), 3);
    // Sets the pressed look without a click, so no event goes out. List needs no enabling first,
    // as it works from the start.
    list->setDown(true);
    EXPECT_EQ(list->ImageIndex(), 2);
    // A three-state button held down shows its normal picture (it has no fourth).
    form.SetTransportEnabled(false);
    EXPECT_EQ(play->ImageIndex(), 1);
    EXPECT_FALSE(form.Button(TMainButtonId::Next)->isEnabled());
    EXPECT_TRUE(form.Button(TMainButtonId::Load)->isEnabled());
    // Load has its own switch: turning the transport buttons off above left it enabled.
    form.SetLoadEnabled(false);
    EXPECT_FALSE(form.Button(TMainButtonId::Load)->isEnabled());
}

TEST(TForm1Test, ClicksAndMenuItemsGoToTheProgram)
{
    TForm1 form;
    TQuietEvents events;
    // The same object is given three times, once for each of the interfaces it implements, so all
    // calls land in one list in the order they were made.
    form.AttachEvents(events, events, events);
    // Rec and Play start disabled, and click() on a disabled button does nothing.
    form.SetTransportEnabled(true);
    // Rec is a toggle: the first click reports it down with 1, the second one up with 0. Play and
    // Mixer do not stay down and report 0.
    form.Button(TMainButtonId::Rec)->click();
    form.Button(TMainButtonId::Rec)->click();
    form.Button(TMainButtonId::Play)->click();
    form.Button(TMainButtonId::Mixer)->click();
    for (const char* name :
         {"Options1", "popHexNumber", "popNormalize", "popListMode", "popAutoMove", "Alwaysontop1",
          "popImportMusic", "popPrevious", "popNext", "popLoad", "popOptions", "popExit"})
        form.MenuItem(QLatin1String(name))->trigger();
    // The tray items are told apart by their number alone: Previous is 0, Next 4, Load 5, Options
    // 6 and Exit 7. popHexNumber and Alwaysontop1 arrive under the names of their actions instead
    // of their own.
    EXPECT_EQ(events.Calls,
              QStringList({"button 0 1", "button 0 0", "button 2 0", "button 9 0", "Options1", "actHexNumber",
                           "popNormalize", "popListMode", "popAutoMove", "actAlwaysTop", "import", "tray 0",
                           "tray 4", "tray 5", "tray 6", "tray 7"}));
}

TEST(TForm1Test, MenusHoldTheirItemsInOrder)
{
    TForm1 form;
    // The order is part of the comparison, so a new item has to be entered here at its place,
    // separators included.
    EXPECT_EQ(
        ItemsOf(form.ContextMenu()),
        QStringList({"popTheme=&Theme", "Options1=&Options...", "N1=-", "popHexNumber=&Hex number", "N2=-",
                     "popNormalize=&Normalize output", "popListMode=&List Mode", "popAutoMove=Auto &move on",
                     "N5=-", "Alwaysontop1=&Always on Top", "rackListFont1=Track List Font...", "N6=-",
                     "popImportMusic=Import Music Folder..."}));
    EXPECT_EQ(ItemsOf(form.TrayMenu()),
              QStringList({"popPrevious=P&revious", "popPlay=P&lay", "popPause=P&ause", "popStop=&Stop",
                           "popNext=&Next", "N3=-", "popLoad=&Load", "popOptions=&Options...", "N4=-",
                           "popExit=E&xit"}));
    // The first five tray items show the transport pictures.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(form.TrayMenu()->actions()[i]->icon().isNull()) << i;
}

TEST(TForm1Test, MenusTickAndEnableOnOpening)
{
    TForm1 form;
    TQuietEvents events;
    form.AttachEvents(events, events, events);
    form.Settings().AutoMoveOn = true;
    form.Settings().Hexadecimal = true;
    form.Player().NormalizeActive = false;
    form.Player().ListMode = true;
    form.Player().HasList = false;
    // Called directly, as the opening of the menu would; ticks and enabled states are taken from
    // the settings and the player at this moment, not when the values change.
    form.PopupMenu1Popup();
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popAutoMove"))->isChecked());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popHexNumber"))->isChecked());
    EXPECT_FALSE(form.MenuItem(QStringLiteral("popNormalize"))->isChecked());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popListMode"))->isChecked());
    // The tick follows ListMode and the enabling follows HasList, so an item can be ticked and
    // greyed at once.
    EXPECT_FALSE(form.MenuItem(QStringLiteral("popListMode"))->isEnabled());
    form.Player().HasList = true;
    form.PopupMenu1Popup();
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popListMode"))->isEnabled());

    // The three flags stand for the five transport items, Load and Options, in this order; here
    // only Load is left enabled.
    events.Tray = {false, true, false};
    form.PopupMenu2Popup();
    for (const char* name : {"popPrevious", "popPlay", "popPause", "popStop", "popNext"})
        EXPECT_FALSE(form.MenuItem(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popLoad"))->isEnabled());
    EXPECT_FALSE(form.MenuItem(QStringLiteral("popOptions"))->isEnabled());
    // The opposite of the state before, so that each item is seen to change both ways and none
    // just keeps its first value.
    events.Tray = {true, false, true};
    form.PopupMenu2Popup();
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popPlay"))->isEnabled());
    EXPECT_FALSE(form.MenuItem(QStringLiteral("popLoad"))->isEnabled());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("popOptions"))->isEnabled());
}

// Notification areas that speak StatusNotifier report a click on the icon as Trigger and never as
// DoubleClick: either brings the program back, so that no user is left without a way back.
TEST(TForm1Test, SingleAndDoubleClicksOnTheTrayIconRestore)
{
    TForm1 form;
    TQuietEvents events;
    form.AttachEvents(events, events, events);
    form.MakeTrayIcon(QStringLiteral("OstrelM1"), QIcon(QStringLiteral(":/controls/tracklist_icon.png")));
    // The icon is found as a child of the form by its object name, so MakeTrayIcon must have run
    // and given it that name.
    auto* icon = form.findChild<QSystemTrayIcon*>(QStringLiteral("NotifyIcon"));
    ASSERT_NE(icon, nullptr);
    const struct
    {
        QSystemTrayIcon::ActivationReason Reason;
        QStringList Calls;
    } cases[] = {
        {QSystemTrayIcon::Trigger, {QStringLiteral("tray icon click")}},
        {QSystemTrayIcon::DoubleClick, {QStringLiteral("tray icon click")}},
        {QSystemTrayIcon::MiddleClick, {}},
        {QSystemTrayIcon::Unknown, {}},
    };
    for (const auto& c : cases) {
        events.Calls.clear();
        // The signal is emitted by hand, so the test does not depend on a notification area or on
        // which clicks it reports.
        emit icon->activated(c.Reason);
        EXPECT_EQ(events.Calls, c.Calls) << int(c.Reason);
    }
    form.DeleteTrayIcon();
}

// The wedge at the screen's scale: a press jumps the knob, the wheel steps anywhere on the window,
// and the hint says where the knob is.
TEST(TForm1Test, VolumeFollowsTheMouseAndTheWheel)
{
    TForm1 form;
    TQuietEvents events;
    form.AttachEvents(events, events, events);
    form.show();
    TVolumeBox* box = form.VolumeBox();
    const qreal ratio = box->devicePixelRatioF();
    const int dpi = DpiOfRatio(ratio);
    // Brings the box to the ratio of the screen it is shown on before anything is measured; the
    // travel below is worked out for that same ratio.
    box->FollowScale();
    // Each width is scaled and rounded on its own before subtracting. Scaling the difference
    // instead could be a pixel off at a fractional ratio. Unscaled, the travel is 57 - 10 = 47.
    const int travel = ScaleToDPI(57, dpi) - ScaleToDPI(10, dpi);

    form.SetVolume(0);
    EXPECT_EQ(box->toolTip(), QStringLiteral("Volume: 0%"));
    // Pressed at the far right: the knob goes to the end of its travel.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(56.5, 10), box->mapToGlobal(QPointF(56.5, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    // The position is 56.5 of 57, more than the knob's left edge can reach, so it is held to the
    // end of the travel, which is volume 65535.
    EXPECT_EQ(form.Volume().KnobLeft(), travel);
    EXPECT_EQ(form.Volume().Volume(), 65535);
    EXPECT_EQ(box->toolTip(), QStringLiteral("Volume: 100%"));

    form.SetVolume(0);
    const QPointF at(200, 100);
    // One notch is an angle of 120 and changes the volume by 2048, so ten of them give 20480. The
    // events go to the form itself, not to the volume box.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(at, form.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&form, &wheel);
    }
    EXPECT_EQ(form.Volume().Volume(), 20480);
    // Half notches add up to one step.
    for (int i = 0; i < 2; ++i) {
        // An angle of -60 is half a notch; the two are summed to -120 and take off one step of
        // 2048.
        QWheelEvent wheel(at, form.mapToGlobal(at), QPoint(), QPoint(0, -60), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&form, &wheel);
    }
    EXPECT_EQ(form.Volume().Volume(), 20480 - 2048);
    // Far more than the scale holds: the volume ends at its top value of 65535.
    form.ChangeVolume(100000);
    EXPECT_EQ(form.Volume().Volume(), 65535);
}

// A press on the window's background, the bevel or the frame drags the window like its caption.
TEST(TForm1Test, BackgroundMovesTheWindow)
{
    TForm1 form;
    TQuietEvents events;
    form.AttachEvents(events, events, events);
    form.move(100, 100);
    form.show();
    // One point below the bevel, one on the bevel at y = 165, and one on the frame left of the
    // panel, which begins at x = 6.
    for (const QPoint grab : {QPoint(225, 182), QPoint(200, 165), QPoint(2, 100)}) {
        // Read anew for each point, since the drag before it has already moved the window.
        const QPoint start = form.pos();
        // The bevel and the frame must let the mouse through. If one of them were found here, the
        // press would go to it and the window would not be dragged.
        ASSERT_EQ(form.childAt(grab), nullptr) << grab.x() << "," << grab.y();
        QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, grab);
        // Built by hand to carry a held left button: during a move Qt reports no button as the
        // cause, but lists the ones still down.
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                         QPointF(form.mapToGlobal(grab + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
        QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, grab + QPoint(30, 20));
        EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    }
}

TEST(TForm1Test, ContextMenuStartsWithTheThemeSubmenu)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    WriteThemeFolder(appDir, QStringLiteral("Alpha"));
    // A folder without theme files must not be offered, which is why the submenu below has two
    // items and not three.
    QDir().mkpath(appDir + QStringLiteral("themes/Empty"));
    TQuietForm1 form;
    form.SetAppDir(appDir);
    ASSERT_FALSE(form.ContextMenu()->actions().isEmpty());
    EXPECT_EQ(form.ContextMenu()->actions().first()->text(), QStringLiteral("&Theme"));
    EXPECT_EQ(form.ContextMenu()->actions().first()->menu(), form.ThemeMenu());

    for (int round = 0; round < 2; ++round) { // rebuilt, not appended to, on every opening
        form.PopupMenu1Popup();
        const QList<QAction*> items = form.ThemeMenu()->actions();
        // Stops the test on a wrong count, because both items are read by index right after.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("<Default>"));
        EXPECT_TRUE(items[0]->isChecked());
        EXPECT_EQ(items[1]->text(), QStringLiteral("Alpha"));
        EXPECT_FALSE(items[1]->isChecked());
    }
    // Picking a theme applies it; the next opening ticks it.
    form.ThemeMenu()->actions()[1]->trigger();
    EXPECT_TRUE(form.Errors.isEmpty());
    EXPECT_EQ(form.Settings().ThemeName, QStringLiteral("Alpha"));
    // The blue written as FF0000 into the theme's colors.ini, which shows that the file was read
    // and the frame recoloured at once.
    EXPECT_EQ(form.FrameShape()->palette().color(QPalette::Window), QColor(0, 0, 255));
    form.PopupMenu1Popup();
    EXPECT_FALSE(form.ThemeMenu()->actions()[0]->isChecked());
    EXPECT_TRUE(form.ThemeMenu()->actions()[1]->isChecked());
}

namespace {

// A theme unlike the built-in one in every bitmap and every text colour.
void WritePatternTheme(const QString& appDir, const QString& name)
{
    // As with the other theme folder, appDir must end with a slash.
    const QString folder = appDir + QStringLiteral("themes/") + name + QLatin1Char('/');
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("colors.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Blue comes first here too: 18100C is red 0C, green 10, blue 18.
    ini.write("MW_FRAMECOLOR:=18100C\r\nTB_DESCCOLOR:=EBFA78\r\nTB_SONGCOLOR:=FFCD96\r\n"
              "IB_LABELCOLOR:=A5AA3C\r\nIB_DESCCOLOR:=F0EBC8\r\n");
    // back.bmp has the size of the panel, 376 x 159. Each bitmap gets a seed of its own, so a
    // picture drawn from the wrong bitmap would not pass for the right one.
    const struct
    {
        const char* File;
        int W, H, Seed;
    } bitmaps[] = {{"back.bmp", 376, 159, 40},
                   {"digits.bmp", 415, 22, 90},
                   {"alpha.bmp", 415, 22, 150},
                   {"icons.bmp", 132, 28, 200},
                   {"level.bmp", 60, 145, 230}};
    for (const auto& b : bitmaps)
        ASSERT_TRUE(Pattern24(b.W, b.H, b.Seed).save(folder + QLatin1String(b.File), "BMP"));
}

} // namespace

// The user picks a theme from the context menu while a song plays, then "<Default>" again: the
// very next tick, which moves only the meter, shows the whole panel in the theme picked, as a
// full redraw of the same moment does.
TEST(TForm1Test, ThemePickedAtRunTimeRedrawsTheWholePanelAtTheNextTick)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    WritePatternTheme(appDir, QStringLiteral("Night"));
    // A new form for each ratio, so both rounds start from the built-in theme and from rows that
    // have not scrolled.
    for (const double ratio : {1.0, 2.0}) {
        TQuietForm1 form;
        TQuietEvents events;
        form.AttachEvents(events, events, events);
        form.SetAppDir(appDir);
        form.show();
        FillDemoState(form);
        // Sets the scale of the drawing alone, so ratio 2 is tested on any screen.
        form.DisplayPanel().ChangeScale(form.Panel()->size(), ratio);
        // Gets the panel fully drawn in the old theme first; otherwise the first tick after the
        // pick would draw everything anyway and prove nothing.
        for (int i = 0; i < 5; ++i)
            form.DrawDisplay(true);
        for (const QString& pick : {QStringLiteral("Night"), QStringLiteral("<Default>")}) {
            // The submenu is rebuilt on opening, so the actions have to be fetched after this
            // call, in each round again.
            form.PopupMenu1Popup();
            QAction* item = nullptr;
            for (QAction* action : form.ThemeMenu()->actions())
                if (action->text() == pick)
                    item = action;
            ASSERT_NE(item, nullptr) << pick.toStdString();
            item->trigger();
            ASSERT_TRUE(form.Errors.isEmpty());
            // Gives the meter something to do, so that the tick has a small change of its own to
            // draw beside the new theme.
            form.MeterLevels().VULevelL = 30;
            form.StepMeter();
            form.DrawDisplay(true);
            // A deep copy, because the next DrawDisplay draws the view again and the two moments
            // could no longer be compared.
            const QImage tick = form.DisplayPanel().PanelView().copy();
            // Without advancing, the scrolling rows keep their positions; one more step would make
            // the pictures differ for a reason that has nothing to do with the theme.
            form.DrawDisplay(false); // everything composed again, nothing moved
            // The pixels are compared one by one, so any part of the panel left in the old theme
            // fails the test.
            EXPECT_TRUE(tick == form.DisplayPanel().PanelView())
                << "after picking " << pick.toStdString() << " at ratio " << ratio;
        }
    }
}

TEST(TForm1Test, ThemeColoursTheFrame)
{
    // The folder stays empty, so the frame's colour checked below cannot come from a theme file.
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    TForm1 form;
    form.SetAppDir(appDir);
    form.Theme(QString());
    EXPECT_EQ(form.FrameShape()->palette().color(QPalette::Window), QColor(0x11, 0x11, 0x11));
}

// Pictures for review: the whole window at 1x, the panel alone at 2x, and the demo theme.
TEST(TForm1Test, RendersReviewPictures)
{
    TQuietForm1 form;
    TQuietEvents events;
    form.AttachEvents(events, events, events);
    // The demo theme is looked for in the folder named by the environment, while the pictures go
    // to a folder fixed when the test is built.
    form.SetAppDir(qEnvironmentVariable("OSTREL_RUN_DIR") + QLatin1Char('/'));
    form.show();
    FillDemoState(form);
    for (int i = 0; i < 130; ++i) // past the title's wait, so both rows are on their way
        form.DrawDisplay(true);
    // This folder must exist already: saving an image does not create it, and the ASSERT below
    // would fail.
    const QString out = QStringLiteral(OSTREL_REVIEW_DIR);
    ASSERT_TRUE(form.grab().save(out + QStringLiteral("/panel_review.png")));

    form.DisplayPanel().ChangeScale(form.Panel()->size(), 2.0);
    // The view has to be drawn again after a change of scale. Nothing advances, so the picture at
    // 2x shows the same moment as the one before it.
    form.DrawDisplay(false);
    ASSERT_TRUE(form.DisplayPanel().PanelView().save(out + QStringLiteral("/panel_review_2x.png")));

    // Back to 1x before the window is grabbed again, so that both window pictures can be laid side
    // by side.
    form.DisplayPanel().ChangeScale(form.Panel()->size(), 1.0);
    form.Theme(QStringLiteral("Nightfall"));
    EXPECT_TRUE(form.Errors.isEmpty());
    // The picture is taken only if the setting shows that the theme was really taken over;
    // otherwise it would show the old look under the new name.
    if (form.Settings().ThemeName == QStringLiteral("Nightfall")) {
        for (int i = 0; i < 130; ++i)
            form.DrawDisplay(true);
        ASSERT_TRUE(form.grab().save(out + QStringLiteral("/panel_review_nightfall.png")));
    }
}
