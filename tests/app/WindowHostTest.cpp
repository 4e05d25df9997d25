// Window tests of the program's start, run and end as the six windows see them: the order of the
// first showing, the display's clicks, minimising, and what the settings file keeps.
#include "PanelLayout.h"
#include "ProgramUnderTest.h"
#include "SettingsFile.h"
#include "TFakeEngine.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TMainButton.h"
#include "TOstrelApp.h"
#include "TOwnerDrawListBox.h"
#include "TPaintBox.h"
#include "TSpeedButton.h"
#include "TWindowHost.h"
#include "TestWait.h"
#include "TrackListLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The program as main() builds it, over a folder of the test's own.
class WindowHostTest : public ::testing::Test
{
protected:
    void Start(const QByteArray& ini)
    {
        FAppDir = FDir.path() + QStringLiteral("/");
        if (!ini.isNull())
            WriteFile(FAppDir + QStringLiteral("ostrel.ini"), ini);
        FProgram.emplace(FEngine, FAppDir, PreReadAllowMultiInstance(FAppDir, TCodePage::Western));
    }

    // Shows the main window and waits until the first showing has run to its end.
    void Show()
    {
        FProgram->Form1.show();
        ASSERT_TRUE(WaitUntil([this] { return FProgram->Host->Timer1().isActive(); }));
    }

    // A user's restore comes after the window manager's reports of the minimise have settled.
    void Settle()
    {
        ASSERT_TRUE(WaitUntil([this] { return !FProgram->Host->Main().MinimizeSettling(); }));
    }

    QByteArray SavedIni() const
    {
        QFile file(FAppDir + QStringLiteral("ostrel.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A click on the display at a point of the panel's own coordinates.
    void ClickPanel(const TPanelRect& rect)
    {
        TPaintBox* box = FProgram->Form1.Panel();
        const QPoint at(ScaleX((rect.Left + rect.Right) / 2, box->width()),
                        ScaleY((rect.Top + rect.Bottom) / 2, box->height()));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    }

    QTemporaryDir FDir;
    QString FAppDir;
    TFakeEngine FEngine;
    // Declared in creation order, so they go in reverse: the host first, the application last.
    std::optional<TProgramUnderTest> FProgram;
};

// What the program looked like while a modal box was up.
struct TBoxMoment
{
    QString Caption;
    QString Text;
    bool TrackListVisible = false;
    bool MixerVisible = false;
    bool TimerActive = false;
    bool IdleThreadOn = false;
    bool MainVisible = false;
};

} // namespace

TEST_F(WindowHostTest, ShowStartsTheServiceAndCloseEndsItInOrder)
{
    Start("REFRESH_RATE:=1\r\nLIST:=ON\r\nMIXING:=OFF\r\nALWAYS_ON_TOP:=ON\r\n");
    EXPECT_TRUE(FProgram->Form1.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(FProgram->Form1.windowTitle(), InstanceName);

    Show();
    EXPECT_EQ(FProgram->Host->Timer1().interval(), 30);
    EXPECT_TRUE(FProgram->Form2.isVisible());
    EXPECT_FALSE(FProgram->Form6.isVisible());
    EXPECT_TRUE(FProgram->App.ThreadOn());
    EXPECT_TRUE(WaitUntil([this] { return FEngine.Count(QStringLiteral("Idle")) > 0; }));

    FProgram->Form1.close();
    EXPECT_FALSE(FProgram->Host->Timer1().isActive());
    EXPECT_FALSE(FProgram->App.ThreadOn());
    EXPECT_EQ(FEngine.Calls().back().Op, "Shutdown");
    const QByteArray saved = SavedIni();
    EXPECT_TRUE(saved.contains("REFRESH_RATE:=1\r\n"));
    EXPECT_TRUE(saved.contains("MIXING:=OFF\r\n"));
}

// The theme comes first; its error box, and the box about unreadable settings lines, must be
// dismissed with the main window on screen and before the tool windows appear and the timer and
// the idle service start.
TEST_F(WindowHostTest, StartUpBoxesComeBeforeTheToolWindowsAndTheTimer)
{
    WriteFile(FDir.path() + QStringLiteral("/themes/broken/colors.ini"), "MW_FRAMECOLOR:=zz\r\n");
    Start("THEME:=broken\r\nLIST:=ON\r\nMIXING:=ON\r\nMAIN_X:=abc\r\n");

    QList<TBoxMoment> moments;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        moments.append(TBoxMoment{box->windowTitle(), box->text(), FProgram->Form2.isVisible(),
                                  FProgram->Form6.isVisible(), FProgram->Host->Timer1().isActive(),
                                  FProgram->App.ThreadOn(), FProgram->Form1.isVisible()});
        box->accept();
    });
    watch.start(5);
    Show();
    watch.stop();

    ASSERT_EQ(moments.size(), 2);
    EXPECT_EQ(moments[0].Caption, QStringLiteral("Theme Load Error"));
    EXPECT_TRUE(moments[0].Text.contains(QStringLiteral("invalid color value in line 1")));
    EXPECT_EQ(moments[1].Caption, ApplicationTitle);
    EXPECT_TRUE(moments[1].Text.contains(QStringLiteral("MAIN_X")));
    for (const TBoxMoment& m : moments) {
        EXPECT_TRUE(m.MainVisible);
        EXPECT_FALSE(m.TrackListVisible);
        EXPECT_FALSE(m.MixerVisible);
        EXPECT_FALSE(m.TimerActive);
        EXPECT_FALSE(m.IdleThreadOn);
    }
    // After the boxes: the built-in theme, the tool windows, the timer.
    EXPECT_TRUE(FProgram->App.Settings.ThemeName.isEmpty());
    EXPECT_TRUE(FProgram->Form2.isVisible());
    EXPECT_TRUE(FProgram->Form6.isVisible());
    FProgram->Form1.close();
}

// Each click on the display changes a setting that the file keeps after exit.
TEST_F(WindowHostTest, DisplayClicksChangeTheSettingsThatAreSaved)
{
    Start("NORMALIZE:=ON\r\nHEXADECIMAL:=OFF\r\nAUTO_MOVE_ON:=ON\r\nPEAKS:=ON\r\n");
    Show();
    ASSERT_TRUE(FProgram->App.Player.NormalizeActive);

    ClickPanel(PanelLayout::NormIconRect);
    EXPECT_FALSE(FProgram->App.Player.NormalizeActive);
    EXPECT_EQ(FEngine.OptionCalls().back(), (TEngineCall{"SetNormalize", 0, 0, 0, {}}));
    ClickPanel(PanelLayout::NumberRect);
    EXPECT_TRUE(FProgram->App.Settings.Hexadecimal);
    ClickPanel(PanelLayout::NextIconRect);
    ClickPanel(PanelLayout::MeterRect);

    // The list icon acts only with a track list; list mode belongs to the loaded game, not to
    // the settings.
    ClickPanel(PanelLayout::ListIconRect);
    EXPECT_FALSE(FProgram->App.Player.ListMode);
    FProgram->App.Player.HasList = true;
    ClickPanel(PanelLayout::ListIconRect);
    EXPECT_TRUE(FProgram->App.Player.ListMode);

    FProgram->Form1.close();
    const QByteArray saved = SavedIni();
    for (const char* line :
         {"NORMALIZE:=OFF\r\n", "HEXADECIMAL:=ON\r\n", "AUTO_MOVE_ON:=OFF\r\n", "PEAKS:=OFF\r\n"})
        EXPECT_TRUE(saved.contains(line)) << line;
}

// Values no window changes during the run, and the key only the entry point reads, go back to the
// file as they were read; NORMALIZE decides the engine's state at start.
TEST_F(WindowHostTest, SettingsNotOwnedByAWindowYetSurviveARun)
{
    const QByteArray kept[] = {"SELECT:=demo\r\n", "ALLOW_MULTI_INSTANCE:=ON\r\n", "NORMALIZE:=OFF\r\n"};
    QByteArray ini;
    for (const QByteArray& line : kept)
        ini += line;
    // The ROM Browser keeps SELECT only for a game the catalogue knows.
    FEngine.SetNumGames(1);
    FEngine.Game(0).RomName = QStringLiteral("demo");
    Start(ini);
    // Normalisation ends up off in the engine, and the NORM icon shows it off.
    EXPECT_EQ(FEngine.OptionCalls().back(), (TEngineCall{"SetNormalize", 0, 0, 0, {}}));
    EXPECT_FALSE(FProgram->App.Player.NormalizeActive);
    Show();
    FProgram->Form1.close();
    const QByteArray saved = SavedIni();
    for (const QByteArray& line : kept)
        EXPECT_TRUE(saved.contains(line)) << line.constData();
}

// The load key shows the ROM Browser modally and OK leaves the chosen game in CurGame; the ROM
// status file read at the start is written again when the windows go.
TEST_F(WindowHostTest, TheLoadKeyPicksAGameAndTheRomStatesSurviveARestart)
{
    FEngine.SetNumGames(2);
    FEngine.Game(0).RomName = QStringLiteral("alpha");
    FEngine.Game(1).RomName = QStringLiteral("beta");
    WriteFile(FDir.path() + QStringLiteral("/romstatus.ini"), "alpha:=31\r\nbeta:=2\r\n");
    Start("SELECT:=beta\r\n");
    EXPECT_EQ(FProgram->App.Catalog.RomList[0].NumPlay, 3);
    EXPECT_EQ(FProgram->App.Catalog.RomList[1].Rom_State, 2);
    Show();

    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [this] {
        if (QApplication::activeModalWidget() == &FProgram->Form3)
            QTest::mouseClick(FProgram->Form3.findChild<QPushButton*>(QStringLiteral("btnOK")),
                              Qt::LeftButton);
    });
    ok.start(10);
    FProgram->Host->FormKeyDown(Qt::Key_O, Qt::NoModifier);
    ok.stop();
    EXPECT_EQ(FProgram->App.Player.CurGame, 1);
    // The choice is loaded: the display names the game and the engine was asked for it.
    EXPECT_EQ(FProgram->App.Player.Texts.InfoFile, QStringLiteral("beta"));
    EXPECT_EQ(FEngine.Count(QStringLiteral("LoadGame")), 1);

    FProgram->App.Catalog.RomList[1].NumPlay = 5;
    FProgram->Form1.close();
    FProgram->Host.reset();
    QFile status(FAppDir + QStringLiteral("romstatus.ini"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    EXPECT_TRUE(text.contains("alpha:=31\r\nbeta:=52\r\n")) << text.constData();
    EXPECT_TRUE(SavedIni().contains("SELECT:=beta\r\n"));
}

// A command line import reports that the catalogue files changed. The report may come inside any
// dialog's event loop: the ROM Browser alone lists the new games at once, any other dialog holds
// the reload back until it closes, and after the program's end nothing is read.
TEST_F(WindowHostTest, AReportedCatalogueChangeWaitsForDialogsButNotForTheBrowser)
{
    FEngine.SetNumGames(1);
    FEngine.Game(0).RomName = QStringLiteral("alpha");
    Start(QByteArray());
    Show();
    FEngine.SetNumGames(2);
    FEngine.Game(1).RomName = QStringLiteral("beta");

    QMessageBox box(QMessageBox::Information, QStringLiteral("Box"), QStringLiteral("A box"), QMessageBox::Ok,
                    &FProgram->Form1);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    FProgram->Host->Catalogue().CatalogueFilesChanged();
    EXPECT_EQ(FProgram->App.Catalog.NumGames, 1);
    EXPECT_EQ(FEngine.Count(QStringLiteral("ReloadCatalogue")), 0);
    box.hide();
    ASSERT_TRUE(WaitUntil([this] { return FProgram->App.Catalog.NumGames == 2; }));
    EXPECT_GE(FProgram->Form3.Browser().FindRomName(QStringLiteral("beta")), 0);
    EXPECT_EQ(FEngine.Count(QStringLiteral("ReloadCatalogue")), 1);

    FEngine.SetNumGames(3);
    FEngine.Game(2).RomName = QStringLiteral("gamma");
    FProgram->Form3.setWindowModality(Qt::ApplicationModal);
    FProgram->Form3.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &FProgram->Form3);
    FProgram->Host->Catalogue().CatalogueFilesChanged();
    EXPECT_EQ(FProgram->App.Catalog.NumGames, 3);
    EXPECT_GE(FProgram->Form3.Browser().FindRomName(QStringLiteral("gamma")), 0);
    FProgram->Form3.hide();

    FProgram->Form1.close();
    FProgram->Host->Catalogue().CatalogueFilesChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(FEngine.Count(QStringLiteral("ReloadCatalogue")), 2);
}

TEST_F(WindowHostTest, CtrlWMinimisesTheApplicationWithItsToolWindows)
{
    Start("LIST:=ON\r\nMIXING:=ON\r\n");
    Show();
    ASSERT_TRUE(FProgram->Form2.isVisible());
    ASSERT_TRUE(FProgram->Form6.isVisible());

    QTest::keyClick(&FProgram->Form1, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(FProgram->Form1.isMinimized());
    EXPECT_FALSE(FProgram->Form2.isVisible());
    EXPECT_FALSE(FProgram->Form6.isVisible());
    EXPECT_TRUE(FProgram->Form1.DisplayPanel().AppMinimized);

    Settle();
    FProgram->Form1.showNormal();
    EXPECT_TRUE(FProgram->Form2.isVisible());
    EXPECT_TRUE(FProgram->Form6.isVisible());
    EXPECT_FALSE(FProgram->Form1.DisplayPanel().AppMinimized);
    FProgram->Form1.close();
}

// The transport buttons follow the game; Rec follows logging, Repeat the REPEAT_ONE setting.
TEST_F(WindowHostTest, ButtonsFollowThePlayerAndActOnIt)
{
    Start("REPEAT_ONE:=ON\r\n");
    Show();
    TMainButton* rec = FProgram->Form1.Button(TMainButtonId::Rec);
    TMainButton* repeat = FProgram->Form1.Button(TMainButtonId::Repeat);
    EXPECT_TRUE(repeat->isChecked());
    for (TMainButtonId id : TransportButtons)
        EXPECT_FALSE(FProgram->Form1.Button(id)->isEnabled());
    EXPECT_FALSE(FProgram->Host->TrayMenuState().Transport);

    FProgram->Host->Main().SetTransportEnabled(true);
    for (TMainButtonId id : TransportButtons)
        EXPECT_TRUE(FProgram->Form1.Button(id)->isEnabled());
    EXPECT_TRUE(FProgram->Host->TrayMenuState().Transport);

    rec->click();
    EXPECT_TRUE(rec->isChecked());
    EXPECT_TRUE(FProgram->App.Player.WavLogging);
    EXPECT_EQ(FProgram->Form1.windowTitle(), InstanceName + QStringLiteral(" - [Wave Logging]"));
    EXPECT_EQ(FEngine.OptionCalls().back(), (TEngineCall{"SetWavLog", 1, 0, 0, {}}));
    // A load raises the button with logging off.
    FProgram->Host->Main().ShowWavLogging(false);
    EXPECT_FALSE(rec->isChecked());
    EXPECT_EQ(FProgram->Form1.windowTitle(), InstanceName);

    repeat->click();
    EXPECT_FALSE(FProgram->App.Settings.RepeatOne);
    FProgram->Host->Tools().SetLoadEnabled(false);
    EXPECT_FALSE(FProgram->Form1.Button(TMainButtonId::Load)->isEnabled());
    FProgram->Host->Tools().SetLoadEnabled(true);

    // The arrow keys step the volume like the wheel.
    const int before = FProgram->Form1.Volume().Volume();
    FProgram->Host->FormKeyDown(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(FProgram->Form1.Volume().Volume(), before + 2048);
    FProgram->Host->FormKeyDown(Qt::Key_Down, Qt::NoModifier);
    FProgram->Host->FormKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(FProgram->Form1.Volume().Volume(), 0);
    FProgram->Form1.close();
    EXPECT_TRUE(SavedIni().contains("REPEAT_ONE:=OFF\r\n"));
}

TEST_F(WindowHostTest, MixerButtonShowsAndHidesTheMixer)
{
    Start("MIXING:=ON\r\n");
    Show();
    ASSERT_TRUE(FProgram->Form6.isVisible());
    FProgram->Form1.Button(TMainButtonId::Mixer)->click();
    EXPECT_FALSE(FProgram->Form6.isVisible());
    EXPECT_FALSE(FProgram->App.Settings.ShowMixer);
    FProgram->Form1.Button(TMainButtonId::Mixer)->click();
    EXPECT_TRUE(FProgram->Form6.isVisible());
    EXPECT_TRUE(FProgram->App.Settings.ShowMixer);
    FProgram->Form1.close();
}

// Each item of the context menu changes what the settings file keeps; always on top puts the
// three player windows into the topmost band and takes them out again.
TEST_F(WindowHostTest, ContextMenuItemsChangeTheSettingsThatAreSaved)
{
    Start("NORMALIZE:=ON\r\nHEXADECIMAL:=OFF\r\nAUTO_MOVE_ON:=ON\r\nALWAYS_ON_TOP:=OFF\r\nLIST:=ON\r\n"
          "MIXING:=ON\r\n");
    Show();
    for (const char* name : {"popNormalize", "popHexNumber", "popAutoMove", "Alwaysontop1"})
        FProgram->Form1.MenuItem(QLatin1String(name))->trigger();
    EXPECT_FALSE(FProgram->App.Player.NormalizeActive);
    for (QWidget* window : {static_cast<QWidget*>(&FProgram->Form1), static_cast<QWidget*>(&FProgram->Form2),
                            static_cast<QWidget*>(&FProgram->Form6)}) {
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint) << window->objectName().toStdString();
        EXPECT_TRUE(window->isVisible()); // the band changed without hiding anything
    }
    EXPECT_TRUE(FProgram->Form1.MenuItem(QStringLiteral("Alwaysontop1"))->isChecked());

    // List mode belongs to a loaded track list: without one the item does nothing.
    FProgram->Form1.MenuItem(QStringLiteral("popListMode"))->trigger();
    EXPECT_FALSE(FProgram->App.Player.ListMode);
    FProgram->App.Player.HasList = true;
    FProgram->Form1.MenuItem(QStringLiteral("popListMode"))->trigger();
    EXPECT_TRUE(FProgram->App.Player.ListMode);

    FProgram->Form1.close();
    const QByteArray saved = SavedIni();
    for (const char* line :
         {"NORMALIZE:=OFF\r\n", "HEXADECIMAL:=ON\r\n", "AUTO_MOVE_ON:=OFF\r\n", "ALWAYS_ON_TOP:=ON\r\n"})
        EXPECT_TRUE(saved.contains(line)) << line;
}

TEST_F(WindowHostTest, AlwaysOnTopComesOffAgain)
{
    Start("ALWAYS_ON_TOP:=ON\r\nLIST:=ON\r\n");
    Show();
    EXPECT_TRUE(FProgram->Form2.windowFlags() & Qt::WindowStaysOnTopHint);
    FProgram->Form1.MenuItem(QStringLiteral("Alwaysontop1"))->trigger();
    EXPECT_FALSE(FProgram->Form1.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(FProgram->Form2.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(FProgram->Form1.MenuItem(QStringLiteral("Alwaysontop1"))->isChecked());
    EXPECT_TRUE(FProgram->Form1.isVisible());
    FProgram->Form1.close();
}

// The tip of a shown icon follows the song line, cut; a double click restores the program unless
// the ROM Browser is open.
TEST_F(WindowHostTest, TrayIconTipAndDoubleClick)
{
    Start(QByteArray());
    Show();
    FProgram->Form1.MakeTrayIcon(QStringLiteral("OstrelM1"), FProgram->Form2.windowIcon());
    EXPECT_FALSE(FProgram->Form2.windowIcon().isNull());
    const QString line = QStringLiteral("sf2: ") + QString(65, QLatin1Char('x'));
    FProgram->Host->Main().ModifyTrayIcon(line);
    EXPECT_EQ(FProgram->Host->Main().TrayTip(), line);
    EXPECT_EQ(FProgram->Form1.TrayIconTip(), line.left(60) + QStringLiteral("..."));

    FProgram->Form3.show();
    FProgram->Host->TrayIconClick();
    EXPECT_TRUE(FProgram->Form1.TrayIconShown());
    FProgram->Form3.hide();
    FProgram->Host->TrayIconClick();
    EXPECT_FALSE(FProgram->Form1.TrayIconShown());
    EXPECT_TRUE(FProgram->Form1.isVisible());
    FProgram->Form1.close();
}

// Without a notification area minimising keeps the main window (the only way back) and hides the
// tool windows; restoring brings back only those the settings show.
TEST_F(WindowHostTest, MinimisingWithoutATrayKeepsTheMainWindow)
{
    ASSERT_FALSE(TForm1::TrayAvailable());
    Start("MINIMIZE_TO_SYSTRAY:=ON\r\nLIST:=ON\r\nMIXING:=OFF\r\n");
    Show();
    FProgram->Form1.showMinimized();
    EXPECT_TRUE(FProgram->Form1.isVisible());
    EXPECT_FALSE(FProgram->Form1.TrayIconShown());
    EXPECT_FALSE(FProgram->Form2.isVisible());
    Settle();
    FProgram->Form1.showNormal();
    EXPECT_TRUE(FProgram->Form2.isVisible());
    EXPECT_FALSE(FProgram->Form6.isVisible());
    FProgram->Form1.close();
}

// The Options dialog switching the tray off while the program sits there: the window comes back to
// the task bar, still minimised, so that there is always a way back.
TEST_F(WindowHostTest, RemovingTheIconGivesTheWindowBackToTheTaskBar)
{
    Start(QByteArray());
    Show();
    FProgram->Form1.showMinimized();
    FProgram->Form1.MakeTrayIcon(QStringLiteral("OstrelM1"), FProgram->Form2.windowIcon());
    FProgram->Form1.hide(); // as minimising to a tray leaves it
    FProgram->Host->Main().DeleteTrayIcon();
    EXPECT_FALSE(FProgram->Host->Main().TrayIconShown());
    EXPECT_TRUE(FProgram->Form1.isVisible());
    EXPECT_TRUE(FProgram->Form1.isMinimized());
    FProgram->Form1.close();
}

// A second start brings back a main window that is minimised, hidden for the tray, or hidden with
// its state normal (as a storm of the window manager's reports could leave it), always with its
// tool windows; while the first logs WAV its caption is not the instance name and nothing moves.
TEST_F(WindowHostTest, SecondStartBringsTheMainWindowBackWithItsToolWindows)
{
    Start("LIST:=ON\r\nMIXING:=ON\r\n");
    Show();
    const struct
    {
        const char* Name;
        std::function<void()> Leave;
    } cases[] = {
        {"minimised", [this] { FProgram->Form1.showMinimized(); }},
        {"in the tray",
         [this] {
             FProgram->Form1.showMinimized();
             FProgram->Form1.MakeTrayIcon(QStringLiteral("OstrelM1"), FProgram->Form2.windowIcon());
             FProgram->Form1.hide();
         }},
        {"hidden and normal",
         [this] {
             FProgram->Form1.hide();
             FProgram->Form2.hide();
             FProgram->Form6.hide();
         }},
    };
    for (const auto& c : cases) {
        c.Leave();
        Settle();
        ASSERT_FALSE(FProgram->Form1.isVisible() && !FProgram->Form1.isMinimized()) << c.Name;
        ASSERT_FALSE(FProgram->Form2.isVisible()) << c.Name;
        FProgram->Host->Main().ComeForward();
        ASSERT_TRUE(WaitUntil([this] { return !FProgram->Host->Main().MinimizeSettling(); }));
        EXPECT_TRUE(FProgram->Form1.isVisible()) << c.Name;
        EXPECT_FALSE(FProgram->Form1.isMinimized()) << c.Name;
        EXPECT_FALSE(FProgram->Form1.TrayIconShown()) << c.Name;
        EXPECT_TRUE(FProgram->Form2.isVisible()) << c.Name;
        EXPECT_TRUE(FProgram->Form6.isVisible()) << c.Name;
    }

    FProgram->Host->Main().ShowWavLogging(true);
    FProgram->Form1.showMinimized();
    Settle();
    FProgram->Host->Main().ComeForward();
    EXPECT_TRUE(FProgram->Form1.isMinimized());
    EXPECT_FALSE(FProgram->Form2.isVisible());
    FProgram->Form1.close();
}

TEST_F(WindowHostTest, TrayExitEndsTheProgram)
{
    Start(QByteArray());
    Show();
    FProgram->Form1.MenuItem(QStringLiteral("popExit"))->trigger();
    EXPECT_FALSE(FProgram->Form1.isVisible());
    EXPECT_FALSE(FProgram->App.ThreadOn());
    EXPECT_EQ(FEngine.Calls().back().Op, "Shutdown");
}

// The Track List takes its place and size from the settings and gives them back at exit, in
// design units.
TEST_F(WindowHostTest, TrackListPlaceAndSizeGoBackToTheSettings)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint stored = screen.topLeft() + QPoint(123, 45);
    Start(QStringLiteral("LIST:=ON\r\nLIST_X:=%1\r\nLIST_Y:=%2\r\nLIST_W:=450\r\nLIST_H:=260\r\n")
              .arg(stored.x())
              .arg(stored.y())
              .toLatin1());
    Show();
    EXPECT_EQ(FProgram->Form2.pos(), stored);
    EXPECT_EQ(FProgram->Form2.size(), QSize(450, 260));
    FProgram->Form2.move(stored + QPoint(10, 20));
    FProgram->Form2.resize(480, 300);
    FProgram->Form1.close();
    const QByteArray saved = SavedIni();
    const QString expected = QStringLiteral("LIST_X:=%1\r\nLIST_Y:=%2\r\nLIST_W:=480\r\nLIST_H:=300\r\n")
                                 .arg(stored.x() + 10)
                                 .arg(stored.y() + 20);
    EXPECT_TRUE(saved.contains(expected.toLatin1())) << saved.constData();
}

// A game with a track list, as a load leaves it, without the engine's load.
class TrackListHostTest : public WindowHostTest
{
protected:
    void SetUp() override
    {
        FEngine.SetNumGames(1);
        FEngine.Game(0).RomName = QStringLiteral("demo");
        Start("LIST:=ON\r\n");
        Show();
        WriteList("$main\r\nStage 1\r\n#001 Opening\r\n#2 Boss\r\n#7 Seven\r\n$end\r\n");
        TPlayerState& p = FProgram->App.Player;
        p.CurGame = 0;
        p.GameReady = true;
        p.HasList = FProgram->Host->Tools().LoadTrackList(QStringLiteral("demo"));
        p.ListMode = p.HasList;
        FProgram->Host->Main().SetTransportEnabled(true);
        FEngine.Clear();
    }
    void TearDown() override
    {
        if (FProgram->Form1.isVisible())
            FProgram->Form1.close();
    }
    void WriteList(const QByteArray& text) { WriteFile(FAppDir + QStringLiteral("lists/en/demo.lst"), text); }
    TOwnerDrawListBox* List() const { return FProgram->Form2.ListBox(); }
    QPoint RowPoint(int row) const
    {
        return QPoint(30, (row - List()->TopIndex()) * List()->ItemHeight() + List()->ItemHeight() / 2);
    }
    std::vector<int> SongsStarted() const
    {
        std::vector<int> songs;
        for (const TEngineCall& call : FEngine.CallsOf(QStringLiteral("StartSong")))
            songs.push_back(call.A);
        return songs;
    }
};

TEST_F(TrackListHostTest, DoubleClickAndEnterPlaySongsButNotTextLines)
{
    ASSERT_EQ(List()->Count(), 4);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_TRUE(SongsStarted().empty());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(SongsStarted(), std::vector<int>{2});
    EXPECT_EQ(FProgram->App.Player.CurListIndex, 2);
    EXPECT_EQ(FProgram->App.Player.SongLine, QStringLiteral("#2 Boss"));

    FProgram->Form2.SelectRow(1);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(SongsStarted(), (std::vector<int>{2, 1}));
    EXPECT_EQ(FProgram->App.Player.CurListIndex, 1);
}

TEST_F(TrackListHostTest, ReloadReadsTheEditedFileAndKeepsThePlayingRow)
{
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(3));
    ASSERT_EQ(FProgram->App.Player.CurSong, 7);
    FEngine.Clear();
    WriteList("$main\r\nStage 1\r\n#001 Opening\r\n#2 Boss\r\n#9 Nine\r\nStage 2\r\n$end\r\n");
    QTest::mouseClick(FProgram->Form2.findChild<TSpeedButton*>(QStringLiteral("btnReload")), Qt::LeftButton);
    EXPECT_EQ(List()->Count(), 5);
    EXPECT_EQ(List()->ItemIndex(), 3);
    EXPECT_EQ(FProgram->App.Player.CurSong, 9);
    EXPECT_TRUE(SongsStarted().empty()); // song 7 plays on
}

TEST_F(TrackListHostTest, QInTheListEndsTheProgram)
{
    QTest::keyClick(List(), Qt::Key_Q);
    EXPECT_FALSE(FProgram->Form1.isVisible());
    EXPECT_FALSE(FProgram->Host->Timer1().isActive());
    EXPECT_FALSE(SavedIni().isEmpty());
}

TEST_F(TrackListHostTest, CtrlWInTheListMinimisesAndWAloneDoesNothing)
{
    QTest::keyClick(List(), Qt::Key_W);
    EXPECT_FALSE(FProgram->Form1.isMinimized());
    EXPECT_TRUE(FProgram->Form2.isVisible());
    QTest::keyClick(List(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(FProgram->Form1.isMinimized());
    EXPECT_FALSE(FProgram->Form2.isVisible());
    Settle();
    FProgram->Form1.showNormal();
    EXPECT_TRUE(FProgram->Form2.isVisible());
}

TEST_F(TrackListHostTest, TheThemesColoursReachTheList)
{
    QWidget* panel = FProgram->Form2.findChild<QWidget*>(QStringLiteral("Panel1"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), ThemeColor(TThemeValues().MW_FRAMECOLOR));
    TThemeValues values;
    values.MW_FRAMECOLOR = 0x123456;
    values.LW_BGCOLOR = 0x0000FF;
    FProgram->Host->Tools().ApplyTrackListTheme(values);
    EXPECT_EQ(panel->palette().color(QPalette::Window), ThemeColor(0x123456));
    // Below the rows the list shows its own colour.
    const QImage image = List()->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(2, image.height() - 2)), QColor(Qt::red));
}

TEST_F(WindowHostTest, MixerFileErrorsShowABoxOverTheMainWindow)
{
    Start(QByteArray());
    QString caption, text;
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            parent = box->parentWidget();
            box->accept();
        }
    });
    FProgram->App.ShowMixerFileError("The mixer file could not be written:\nm1cfg/sf2.cfg\n\nDisk full");
    EXPECT_EQ(caption, "Mixer file error");
    EXPECT_EQ(text, "The mixer file could not be written:\nm1cfg/sf2.cfg\n\nDisk full");
    EXPECT_EQ(parent, &FProgram->Form1);
}

// The reader's messages reach the user in order, over the main window, with the list's caption.
TEST_F(WindowHostTest, TrackListMessagesAreShownInOrder)
{
    Start(QByteArray());
    WriteFile(FAppDir + QStringLiteral("lists/en/broken.lst"), "$main\r\n0x01 Title\r\n");
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown.append(box->windowTitle() + QStringLiteral(" | ") + box->text());
            EXPECT_EQ(box->parentWidget(), &FProgram->Form1);
            box->accept();
        }
    });
    watch.start(5);
    FProgram->Host->Tools().LoadTrackList(QStringLiteral("broken"));
    FProgram->Host->Tools().LoadTrackList(QStringLiteral("missing")); // no file, no message
    watch.stop();
    TTrackListEntries entries;
    int defaultSong = 0, songMax = 0, fixedVolume = 0;
    const TTrackListResult read =
        LoadTrackListFile(FAppDir + QStringLiteral("lists/en/"), QStringLiteral("broken"),
                          {entries, defaultSong, songMax, fixedVolume}, TCodePage::Western);
    ASSERT_FALSE(read.Messages.isEmpty());
    QStringList expected;
    for (const QString& message : read.Messages)
        expected.append(QStringLiteral("OstrelM1 : Error | ") + message);
    EXPECT_EQ(shown, expected);
}

namespace {

// With nothing to show the display timer slows down; the next key brings its rate back at once.
TEST_F(WindowHostTest, TheDisplayTimerRestsWhileNothingMoves)
{
    Start(QByteArray());
    Show();
    const int rate = FProgram->Host->Timer1().interval();
    ASSERT_LT(rate, 100);
    ASSERT_TRUE(
        WaitUntil([this] { return FProgram->Host->Timer1().interval() == Timer1RestInterval; }, 3000));
    QTest::keyClick(&FProgram->Form1, Qt::Key_H);
    EXPECT_EQ(FProgram->Host->Timer1().interval(), rate);
    // A game that starts playing keeps it at full rate.
    FProgram->App.Player.IsPlaying = true;
    QTest::qWait(3 * rate);
    EXPECT_EQ(FProgram->Host->Timer1().interval(), rate);
    FProgram->App.Player.IsPlaying = false;
    FProgram->Form1.close();
}

} // namespace
