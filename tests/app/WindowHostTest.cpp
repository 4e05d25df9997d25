// Window tests of the program's start, run and end as the six windows see them: the order of the
// first showing, the display's clicks, minimising, and what the settings file keeps.
#include "PanelLayout.h"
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
#include "m1snd.h"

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
        FApp.emplace(FEngine, FAppDir, PreReadAllowMultiInstance(FAppDir, TCodePage::Western));
        FForm1.emplace(FApp->Settings, FApp->Player, FApp->Player.Texts, FApp->Meter);
        FForm2.emplace(&*FForm1);
        FForm3.emplace(FApp->Catalog, FApp->Settings, FEngine, &*FForm1);
        FForm4.emplace(&*FForm1);
        FForm5.emplace(FEngine, FApp->Catalog, FApp->Settings, *FForm3, &*FForm1);
        FForm6.emplace(&*FForm1);
        FHost.emplace(*FApp, TForms{*FForm1, *FForm2, *FForm3, *FForm4, *FForm5, *FForm6});
    }

    // Shows the main window and waits until the first showing has run to its end.
    void Show()
    {
        FForm1->show();
        ASSERT_TRUE(WaitUntil([this] { return FHost->Timer1().isActive(); }));
    }

    // A user's restore comes after the window manager's reports of the minimise have settled.
    void Settle()
    {
        ASSERT_TRUE(WaitUntil([this] { return !FHost->MinimizeSettling(); }));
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
        TPaintBox* box = FForm1->Panel();
        const QPoint at(ScaleX((rect.Left + rect.Right) / 2, box->width()),
                        ScaleY((rect.Top + rect.Bottom) / 2, box->height()));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    }

    QTemporaryDir FDir;
    QString FAppDir;
    TFakeEngine FEngine;
    // Declared in creation order, so they go in reverse: the host first, the application last.
    std::optional<TOstrelApp> FApp;
    std::optional<TForm1> FForm1;
    std::optional<TForm2> FForm2;
    std::optional<TForm3> FForm3;
    std::optional<TForm4> FForm4;
    std::optional<TForm5> FForm5;
    std::optional<TForm6> FForm6;
    std::optional<TWindowHost> FHost;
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
    EXPECT_TRUE(FForm1->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(FForm1->windowTitle(), InstanceName);

    Show();
    EXPECT_EQ(FHost->Timer1().interval(), 30);
    EXPECT_TRUE(FForm2->isVisible());
    EXPECT_FALSE(FForm6->isVisible());
    EXPECT_TRUE(FApp->ThreadOn());
    EXPECT_TRUE(WaitUntil([this] { return FEngine.CountRun(M1_CMD_IDLE) > 0; }));

    FForm1->close();
    EXPECT_FALSE(FHost->Timer1().isActive());
    EXPECT_FALSE(FApp->ThreadOn());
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
        moments.append(TBoxMoment{box->windowTitle(), box->text(), FForm2->isVisible(), FForm6->isVisible(),
                                  FHost->Timer1().isActive(), FApp->ThreadOn(), FForm1->isVisible()});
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
    EXPECT_TRUE(FApp->Settings.ThemeName.isEmpty());
    EXPECT_TRUE(FForm2->isVisible());
    EXPECT_TRUE(FForm6->isVisible());
    FForm1->close();
}

// Each click on the display changes a setting that the file keeps after exit.
TEST_F(WindowHostTest, DisplayClicksChangeTheSettingsThatAreSaved)
{
    Start("NORMALIZE:=ON\r\nHEXADECIMAL:=OFF\r\nAUTO_MOVE_ON:=ON\r\nPEAKS:=ON\r\n");
    Show();
    ASSERT_TRUE(FApp->Player.NormalizeActive);

    ClickPanel(PanelLayout::NormIconRect);
    EXPECT_FALSE(FApp->Player.NormalizeActive);
    EXPECT_EQ(FEngine.CallsOf(QStringLiteral("SetOption")).back(),
              (TEngineCall{"SetOption", M1_OPT_NORMALIZE, 0, 0, 0, {}}));
    ClickPanel(PanelLayout::NumberRect);
    EXPECT_TRUE(FApp->Settings.Hexadecimal);
    ClickPanel(PanelLayout::NextIconRect);
    ClickPanel(PanelLayout::MeterRect);

    // The list icon acts only with a track list; list mode belongs to the loaded game, not to
    // the settings.
    ClickPanel(PanelLayout::ListIconRect);
    EXPECT_FALSE(FApp->Player.ListMode);
    FApp->Player.HasList = true;
    ClickPanel(PanelLayout::ListIconRect);
    EXPECT_TRUE(FApp->Player.ListMode);

    FForm1->close();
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
    FEngine.SetInt(M1_INT_NUM_GAMES, 0, 1);
    FEngine.SetStr(M1_STR_ROM_NAME, 0, QStringLiteral("demo"));
    Start(ini);
    // Normalisation ends up off in the engine, and the NORM icon shows it off.
    EXPECT_EQ(FEngine.CallsOf(QStringLiteral("SetOption")).back(),
              (TEngineCall{"SetOption", M1_OPT_NORMALIZE, 0, 0, 0, {}}));
    EXPECT_FALSE(FApp->Player.NormalizeActive);
    Show();
    FForm1->close();
    const QByteArray saved = SavedIni();
    for (const QByteArray& line : kept)
        EXPECT_TRUE(saved.contains(line)) << line.constData();
}

// The load key shows the ROM Browser modally and OK leaves the chosen game in CurGame; the ROM
// status file read at the start is written again when the windows go.
TEST_F(WindowHostTest, TheLoadKeyPicksAGameAndTheRomStatesSurviveARestart)
{
    FEngine.SetInt(M1_INT_NUM_GAMES, 0, 2);
    FEngine.SetStr(M1_STR_ROM_NAME, 0, QStringLiteral("alpha"));
    FEngine.SetStr(M1_STR_ROM_NAME, 1, QStringLiteral("beta"));
    WriteFile(FDir.path() + QStringLiteral("/romstatus.ini"), "alpha:=31\r\nbeta:=2\r\n");
    Start("SELECT:=beta\r\n");
    EXPECT_EQ(FApp->Catalog.RomList[0].NumPlay, 3);
    EXPECT_EQ(FApp->Catalog.RomList[1].Rom_State, 2);
    Show();

    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [this] {
        if (QApplication::activeModalWidget() == &*FForm3)
            QTest::mouseClick(FForm3->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    ok.start(10);
    FHost->FormKeyDown(Qt::Key_O, Qt::NoModifier);
    ok.stop();
    EXPECT_EQ(FApp->Player.CurGame, 1);
    // The choice is loaded: the display names the game and the engine was asked for it.
    EXPECT_EQ(FApp->Player.Texts.InfoFile, QStringLiteral("beta"));
    EXPECT_EQ(FEngine.CountRun(M1_CMD_LOAD_GAME), 1);

    FApp->Catalog.RomList[1].NumPlay = 5;
    FForm1->close();
    FHost.reset();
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
    FEngine.SetInt(M1_INT_NUM_GAMES, 0, 1);
    FEngine.SetStr(M1_STR_ROM_NAME, 0, QStringLiteral("alpha"));
    Start(QByteArray());
    Show();
    FEngine.SetInt(M1_INT_NUM_GAMES, 0, 2);
    FEngine.SetStr(M1_STR_ROM_NAME, 1, QStringLiteral("beta"));

    QMessageBox box(QMessageBox::Information, QStringLiteral("Box"), QStringLiteral("A box"), QMessageBox::Ok,
                    &*FForm1);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    FHost->CatalogueFilesChanged();
    EXPECT_EQ(FApp->Catalog.NumGames, 1);
    EXPECT_EQ(FEngine.CountRun(M1_CMD_RELOAD_CATALOGUE), 0);
    box.hide();
    ASSERT_TRUE(WaitUntil([this] { return FApp->Catalog.NumGames == 2; }));
    EXPECT_GE(FForm3->Browser().FindRomName(QStringLiteral("beta")), 0);
    EXPECT_EQ(FEngine.CountRun(M1_CMD_RELOAD_CATALOGUE), 1);

    FEngine.SetInt(M1_INT_NUM_GAMES, 0, 3);
    FEngine.SetStr(M1_STR_ROM_NAME, 2, QStringLiteral("gamma"));
    FForm3->setWindowModality(Qt::ApplicationModal);
    FForm3->show();
    ASSERT_EQ(QApplication::activeModalWidget(), &*FForm3);
    FHost->CatalogueFilesChanged();
    EXPECT_EQ(FApp->Catalog.NumGames, 3);
    EXPECT_GE(FForm3->Browser().FindRomName(QStringLiteral("gamma")), 0);
    FForm3->hide();

    FForm1->close();
    FHost->CatalogueFilesChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(FEngine.CountRun(M1_CMD_RELOAD_CATALOGUE), 2);
}

TEST_F(WindowHostTest, CtrlWMinimisesTheApplicationWithItsToolWindows)
{
    Start("LIST:=ON\r\nMIXING:=ON\r\n");
    Show();
    ASSERT_TRUE(FForm2->isVisible());
    ASSERT_TRUE(FForm6->isVisible());

    QTest::keyClick(&*FForm1, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(FForm1->isMinimized());
    EXPECT_FALSE(FForm2->isVisible());
    EXPECT_FALSE(FForm6->isVisible());
    EXPECT_TRUE(FForm1->DisplayPanel().AppMinimized);

    Settle();
    FForm1->showNormal();
    EXPECT_TRUE(FForm2->isVisible());
    EXPECT_TRUE(FForm6->isVisible());
    EXPECT_FALSE(FForm1->DisplayPanel().AppMinimized);
    FForm1->close();
}

// The transport buttons follow the game; Rec follows logging, Repeat the REPEAT_ONE setting.
TEST_F(WindowHostTest, ButtonsFollowThePlayerAndActOnIt)
{
    Start("REPEAT_ONE:=ON\r\n");
    Show();
    TMainButton* rec = FForm1->Button(TMainButtonId::Rec);
    TMainButton* repeat = FForm1->Button(TMainButtonId::Repeat);
    EXPECT_TRUE(repeat->isChecked());
    for (TMainButtonId id : TransportButtons)
        EXPECT_FALSE(FForm1->Button(id)->isEnabled());
    EXPECT_FALSE(FHost->TrayMenuState().Transport);

    FHost->SetTransportEnabled(true);
    for (TMainButtonId id : TransportButtons)
        EXPECT_TRUE(FForm1->Button(id)->isEnabled());
    EXPECT_TRUE(FHost->TrayMenuState().Transport);

    rec->click();
    EXPECT_TRUE(rec->isChecked());
    EXPECT_TRUE(FApp->Player.WavLogging);
    EXPECT_EQ(FForm1->windowTitle(), InstanceName + QStringLiteral(" - [Wave Logging]"));
    EXPECT_EQ(FEngine.CallsOf(QStringLiteral("SetOption")).back(),
              (TEngineCall{"SetOption", M1_OPT_WAV_LOG, 1, 0, 0, {}}));
    // A load raises the button with logging off.
    FHost->ShowWavLogging(false);
    EXPECT_FALSE(rec->isChecked());
    EXPECT_EQ(FForm1->windowTitle(), InstanceName);

    repeat->click();
    EXPECT_FALSE(FApp->Settings.RepeatOne);
    FHost->SetLoadEnabled(false);
    EXPECT_FALSE(FForm1->Button(TMainButtonId::Load)->isEnabled());
    FHost->SetLoadEnabled(true);

    // The arrow keys step the volume like the wheel.
    const int before = FForm1->Volume().Volume();
    FHost->FormKeyDown(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(FForm1->Volume().Volume(), before + 2048);
    FHost->FormKeyDown(Qt::Key_Down, Qt::NoModifier);
    FHost->FormKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(FForm1->Volume().Volume(), 0);
    FForm1->close();
    EXPECT_TRUE(SavedIni().contains("REPEAT_ONE:=OFF\r\n"));
}

TEST_F(WindowHostTest, MixerButtonShowsAndHidesTheMixer)
{
    Start("MIXING:=ON\r\n");
    Show();
    ASSERT_TRUE(FForm6->isVisible());
    FForm1->Button(TMainButtonId::Mixer)->click();
    EXPECT_FALSE(FForm6->isVisible());
    EXPECT_FALSE(FApp->Settings.ShowMixer);
    FForm1->Button(TMainButtonId::Mixer)->click();
    EXPECT_TRUE(FForm6->isVisible());
    EXPECT_TRUE(FApp->Settings.ShowMixer);
    FForm1->close();
}

// Each item of the context menu changes what the settings file keeps; always on top puts the
// three player windows into the topmost band and takes them out again.
TEST_F(WindowHostTest, ContextMenuItemsChangeTheSettingsThatAreSaved)
{
    Start("NORMALIZE:=ON\r\nHEXADECIMAL:=OFF\r\nAUTO_MOVE_ON:=ON\r\nALWAYS_ON_TOP:=OFF\r\nLIST:=ON\r\n"
          "MIXING:=ON\r\n");
    Show();
    for (const char* name : {"popNormalize", "popHexNumber", "popAutoMove", "Alwaysontop1"})
        FForm1->MenuItem(QLatin1String(name))->trigger();
    EXPECT_FALSE(FApp->Player.NormalizeActive);
    for (QWidget* window : {static_cast<QWidget*>(&*FForm1), static_cast<QWidget*>(&*FForm2),
                            static_cast<QWidget*>(&*FForm6)}) {
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint) << window->objectName().toStdString();
        EXPECT_TRUE(window->isVisible()); // the band changed without hiding anything
    }
    EXPECT_TRUE(FForm1->MenuItem(QStringLiteral("Alwaysontop1"))->isChecked());

    // List mode belongs to a loaded track list: without one the item does nothing.
    FForm1->MenuItem(QStringLiteral("popListMode"))->trigger();
    EXPECT_FALSE(FApp->Player.ListMode);
    FApp->Player.HasList = true;
    FForm1->MenuItem(QStringLiteral("popListMode"))->trigger();
    EXPECT_TRUE(FApp->Player.ListMode);

    FForm1->close();
    const QByteArray saved = SavedIni();
    for (const char* line :
         {"NORMALIZE:=OFF\r\n", "HEXADECIMAL:=ON\r\n", "AUTO_MOVE_ON:=OFF\r\n", "ALWAYS_ON_TOP:=ON\r\n"})
        EXPECT_TRUE(saved.contains(line)) << line;
}

TEST_F(WindowHostTest, AlwaysOnTopComesOffAgain)
{
    Start("ALWAYS_ON_TOP:=ON\r\nLIST:=ON\r\n");
    Show();
    EXPECT_TRUE(FForm2->windowFlags() & Qt::WindowStaysOnTopHint);
    FForm1->MenuItem(QStringLiteral("Alwaysontop1"))->trigger();
    EXPECT_FALSE(FForm1->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(FForm2->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(FForm1->MenuItem(QStringLiteral("Alwaysontop1"))->isChecked());
    EXPECT_TRUE(FForm1->isVisible());
    FForm1->close();
}

// The tip of a shown icon follows the song line, cut; a double click restores the program unless
// the ROM Browser is open.
TEST_F(WindowHostTest, TrayIconTipAndDoubleClick)
{
    Start(QByteArray());
    Show();
    FForm1->MakeTrayIcon(QStringLiteral("OstrelM1"), FForm2->windowIcon());
    EXPECT_FALSE(FForm2->windowIcon().isNull());
    const QString line = QStringLiteral("sf2: ") + QString(65, QLatin1Char('x'));
    FHost->ModifyTrayIcon(line);
    EXPECT_EQ(FHost->TrayTip(), line);
    EXPECT_EQ(FForm1->TrayIconTip(), line.left(60) + QStringLiteral("..."));

    FForm3->show();
    FHost->TrayIconClick();
    EXPECT_TRUE(FForm1->TrayIconShown());
    FForm3->hide();
    FHost->TrayIconClick();
    EXPECT_FALSE(FForm1->TrayIconShown());
    EXPECT_TRUE(FForm1->isVisible());
    FForm1->close();
}

// Without a notification area minimising keeps the main window (the only way back) and hides the
// tool windows; restoring brings back only those the settings show.
TEST_F(WindowHostTest, MinimisingWithoutATrayKeepsTheMainWindow)
{
    ASSERT_FALSE(TForm1::TrayAvailable());
    Start("MINIMIZE_TO_SYSTRAY:=ON\r\nLIST:=ON\r\nMIXING:=OFF\r\n");
    Show();
    FForm1->showMinimized();
    EXPECT_TRUE(FForm1->isVisible());
    EXPECT_FALSE(FForm1->TrayIconShown());
    EXPECT_FALSE(FForm2->isVisible());
    Settle();
    FForm1->showNormal();
    EXPECT_TRUE(FForm2->isVisible());
    EXPECT_FALSE(FForm6->isVisible());
    FForm1->close();
}

// The Options dialog switching the tray off while the program sits there: the window comes back to
// the task bar, still minimised, so that there is always a way back.
TEST_F(WindowHostTest, RemovingTheIconGivesTheWindowBackToTheTaskBar)
{
    Start(QByteArray());
    Show();
    FForm1->showMinimized();
    FForm1->MakeTrayIcon(QStringLiteral("OstrelM1"), FForm2->windowIcon());
    FForm1->hide(); // as minimising to a tray leaves it
    FHost->DeleteTrayIcon();
    EXPECT_FALSE(FHost->TrayIconShown());
    EXPECT_TRUE(FForm1->isVisible());
    EXPECT_TRUE(FForm1->isMinimized());
    FForm1->close();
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
        {"minimised", [this] { FForm1->showMinimized(); }},
        {"in the tray",
         [this] {
             FForm1->showMinimized();
             FForm1->MakeTrayIcon(QStringLiteral("OstrelM1"), FForm2->windowIcon());
             FForm1->hide();
         }},
        {"hidden and normal",
         [this] {
             FForm1->hide();
             FForm2->hide();
             FForm6->hide();
         }},
    };
    for (const auto& c : cases) {
        c.Leave();
        Settle();
        ASSERT_FALSE(FForm1->isVisible() && !FForm1->isMinimized()) << c.Name;
        ASSERT_FALSE(FForm2->isVisible()) << c.Name;
        FHost->ComeForward();
        ASSERT_TRUE(WaitUntil([this] { return !FHost->MinimizeSettling(); }));
        EXPECT_TRUE(FForm1->isVisible()) << c.Name;
        EXPECT_FALSE(FForm1->isMinimized()) << c.Name;
        EXPECT_FALSE(FForm1->TrayIconShown()) << c.Name;
        EXPECT_TRUE(FForm2->isVisible()) << c.Name;
        EXPECT_TRUE(FForm6->isVisible()) << c.Name;
    }

    FHost->ShowWavLogging(true);
    FForm1->showMinimized();
    Settle();
    FHost->ComeForward();
    EXPECT_TRUE(FForm1->isMinimized());
    EXPECT_FALSE(FForm2->isVisible());
    FForm1->close();
}

TEST_F(WindowHostTest, TrayExitEndsTheProgram)
{
    Start(QByteArray());
    Show();
    FForm1->MenuItem(QStringLiteral("popExit"))->trigger();
    EXPECT_FALSE(FForm1->isVisible());
    EXPECT_FALSE(FApp->ThreadOn());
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
    EXPECT_EQ(FForm2->pos(), stored);
    EXPECT_EQ(FForm2->size(), QSize(450, 260));
    FForm2->move(stored + QPoint(10, 20));
    FForm2->resize(480, 300);
    FForm1->close();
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
        FEngine.SetInt(M1_INT_NUM_GAMES, 0, 1);
        FEngine.SetStr(M1_STR_ROM_NAME, 0, QStringLiteral("demo"));
        Start("LIST:=ON\r\n");
        Show();
        WriteList("$main\r\nStage 1\r\n#001 Opening\r\n#2 Boss\r\n#7 Seven\r\n$end\r\n");
        TPlayerState& p = FApp->Player;
        p.CurGame = 0;
        p.GameReady = true;
        p.HasList = FHost->LoadTrackList(QStringLiteral("demo"));
        p.ListMode = p.HasList;
        FHost->SetTransportEnabled(true);
        FEngine.Clear();
    }
    void TearDown() override
    {
        if (FForm1->isVisible())
            FForm1->close();
    }
    void WriteList(const QByteArray& text) { WriteFile(FAppDir + QStringLiteral("lists/en/demo.lst"), text); }
    TOwnerDrawListBox* List() const { return FForm2->ListBox(); }
    QPoint RowPoint(int row) const
    {
        return QPoint(30, (row - List()->TopIndex()) * List()->ItemHeight() + List()->ItemHeight() / 2);
    }
    std::vector<int> SongsStarted() const
    {
        std::vector<int> songs;
        for (const TEngineCall& call : FEngine.CallsOf(QStringLiteral("Run")))
            if (call.A == M1_CMD_START_SONG)
                songs.push_back(call.B);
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
    EXPECT_EQ(FApp->Player.CurListIndex, 2);
    EXPECT_EQ(FApp->Player.SongLine, QStringLiteral("#2 Boss"));

    FForm2->SelectRow(1);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(SongsStarted(), (std::vector<int>{2, 1}));
    EXPECT_EQ(FApp->Player.CurListIndex, 1);
}

TEST_F(TrackListHostTest, ReloadReadsTheEditedFileAndKeepsThePlayingRow)
{
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(3));
    ASSERT_EQ(FApp->Player.CurSong, 7);
    FEngine.Clear();
    WriteList("$main\r\nStage 1\r\n#001 Opening\r\n#2 Boss\r\n#9 Nine\r\nStage 2\r\n$end\r\n");
    QTest::mouseClick(FForm2->findChild<TSpeedButton*>(QStringLiteral("btnReload")), Qt::LeftButton);
    EXPECT_EQ(List()->Count(), 5);
    EXPECT_EQ(List()->ItemIndex(), 3);
    EXPECT_EQ(FApp->Player.CurSong, 9);
    EXPECT_TRUE(SongsStarted().empty()); // song 7 plays on
}

TEST_F(TrackListHostTest, QInTheListEndsTheProgram)
{
    QTest::keyClick(List(), Qt::Key_Q);
    EXPECT_FALSE(FForm1->isVisible());
    EXPECT_FALSE(FHost->Timer1().isActive());
    EXPECT_FALSE(SavedIni().isEmpty());
}

TEST_F(TrackListHostTest, CtrlWInTheListMinimisesAndWAloneDoesNothing)
{
    QTest::keyClick(List(), Qt::Key_W);
    EXPECT_FALSE(FForm1->isMinimized());
    EXPECT_TRUE(FForm2->isVisible());
    QTest::keyClick(List(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(FForm1->isMinimized());
    EXPECT_FALSE(FForm2->isVisible());
    Settle();
    FForm1->showNormal();
    EXPECT_TRUE(FForm2->isVisible());
}

TEST_F(TrackListHostTest, TheThemesColoursReachTheList)
{
    QWidget* panel = FForm2->findChild<QWidget*>(QStringLiteral("Panel1"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), ThemeColor(TThemeValues().MW_FRAMECOLOR));
    TThemeValues values;
    values.MW_FRAMECOLOR = 0x123456;
    values.LW_BGCOLOR = 0x0000FF;
    FHost->ApplyTrackListTheme(values);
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
    FApp->ShowMixerFileError("The mixer file could not be written:\nm1cfg/sf2.cfg\n\nDisk full");
    EXPECT_EQ(caption, "Mixer file error");
    EXPECT_EQ(text, "The mixer file could not be written:\nm1cfg/sf2.cfg\n\nDisk full");
    EXPECT_EQ(parent, &*FForm1);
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
            EXPECT_EQ(box->parentWidget(), &*FForm1);
            box->accept();
        }
    });
    watch.start(5);
    FHost->LoadTrackList(QStringLiteral("broken"));
    FHost->LoadTrackList(QStringLiteral("missing")); // no file, no message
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
    const int rate = FHost->Timer1().interval();
    ASSERT_LT(rate, 100);
    ASSERT_TRUE(WaitUntil([this] { return FHost->Timer1().interval() == Timer1RestInterval; }, 3000));
    QTest::keyClick(&*FForm1, Qt::Key_H);
    EXPECT_EQ(FHost->Timer1().interval(), rate);
    // A game that starts playing keeps it at full rate.
    FApp->Player.IsPlaying = true;
    QTest::qWait(3 * rate);
    EXPECT_EQ(FHost->Timer1().interval(), rate);
    FApp->Player.IsPlaying = false;
    FForm1->close();
}

} // namespace
