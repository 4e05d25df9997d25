// DesktopWindowTest: minimising and restoring the program on a real X server with openbox and, where
// the runner starts one, a notification area; the user's clicks and the window manager's requests
// come from outside the program (xdotool), so its reports arrive late, twice and out of step, as on
// a desktop. Run by run_with_wm.sh; elsewhere every test is skipped.
#include "ProgramUnderTest.h"
#include "SettingsFile.h"
#include "TFakeEngine.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TOstrelApp.h"
#include "TWindowHost.h"
#include "TestWait.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The window manager and the tray host answer in their own time; a loaded machine may be slow.
constexpr int DesktopTimeoutMs = 20000;

bool OnDesktop()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb") &&
           qEnvironmentVariableIsSet("OSTREL_TEST_WINDOW_MANAGER");
}

bool WithTray()
{
    return OnDesktop() && qEnvironmentVariableIsSet("OSTREL_TEST_TRAY");
}

// Runs a helper program of the desktop and returns its output; empty when it failed.
QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(DesktopTimeoutMs) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void Xdotool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(process.waitForFinished(DesktopTimeoutMs));
    ASSERT_EQ(process.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString();
}

// The window's ICCCM state as the window manager set it: "Normal", "Iconic", or empty while it
// does not manage the window (withdrawn).
QString WmState(const QWidget& window)
{
    const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                                      QStringLiteral("WM_STATE")});
    const qsizetype at = out.indexOf(QStringLiteral("window state: "));
    return at < 0 ? QString() : out.mid(at + 14).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Shown on screen and managed as a normal window, not merely shown as far as Qt knows.
bool OnScreen(const QWidget& window)
{
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed() &&
           WmState(window) == QStringLiteral("Normal");
}

class DesktopWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs an X server with a window manager (run_with_wm.sh)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty());
    }

    void TearDown() override
    {
        if (FProgram && FProgram->Form1.isVisible())
            FProgram->Form1.close();
    }

    // The program as main() builds it, with a loaded game so that the tray menu's transport acts,
    // its three player windows on screen.
    void Start(const QByteArray& ini)
    {
        FAppDir = FDir.path() + QStringLiteral("/");
        QFile file(FAppDir + QStringLiteral("ostrel.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MAIN_X:=200\r\nMAIN_Y:=120\r\n" + ini);
        file.close();
        FEngine.SetNumGames(1);
        FEngine.Game(0).RomName = QStringLiteral("demo");
        FProgram.emplace(FEngine, FAppDir, PreReadAllowMultiInstance(FAppDir, TCodePage::Western));
        FProgram->Form1.show();
        ASSERT_TRUE(WaitUntil([this] { return FProgram->Host->Timer1().isActive(); }, DesktopTimeoutMs));
        TPlayerState& p = FProgram->App.Player;
        p.CurGame = 0;
        p.CurSong = 1;
        p.GameReady = true;
        FProgram->Host->Main().SetTransportEnabled(true);
        ASSERT_TRUE(WaitUntil([this] { return Restored(); }, DesktopTimeoutMs)) << Describe();
    }

    QString MainId() const { return QString::number(FProgram->Form1.winId()); }

    // The main window with the tool windows the settings show, the window manager agreeing, and
    // nothing left to settle.
    bool Restored() const
    {
        const TSettings& s = FProgram->App.Settings;
        return !FProgram->Host->Main().MinimizeSettling() && !FProgram->Form1.TrayIconShown() &&
               !FProgram->Form1.isMinimized() && FProgram->Form2.isVisible() == s.ShowTrackList &&
               FProgram->Form6.isVisible() == s.ShowMixer && OnScreen(FProgram->Form1) &&
               (!s.ShowTrackList || OnScreen(FProgram->Form2)) && (!s.ShowMixer || OnScreen(FProgram->Form6));
    }

    // Minimised, the tool windows hidden; in the tray (the main window hidden, the icon shown) or
    // in the task bar (iconified by the window manager).
    bool Minimized(bool inTray) const
    {
        if (FProgram->Host->Main().MinimizeSettling() || FProgram->Form2.isVisible() ||
            FProgram->Form6.isVisible() || !FProgram->Form1.isMinimized())
            return false;
        if (inTray)
            return !FProgram->Form1.isVisible() && FProgram->Form1.TrayIconShown() &&
                   !FProgram->Form1.TrayIconGeometry().isEmpty();
        return FProgram->Form1.isVisible() && !FProgram->Form1.TrayIconShown() &&
               WmState(FProgram->Form1) == QStringLiteral("Iconic");
    }

    std::string Describe() const
    {
        auto window = [](const QWidget& w) {
            return QStringLiteral("%1 %2 exposed %3 wm '%4'")
                .arg(w.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                     w.isMinimized() ? QStringLiteral("minimised") : QStringLiteral("normal"))
                .arg(w.windowHandle() && w.windowHandle()->isExposed())
                .arg(w.isVisible() ? WmState(w) : QString());
        };
        return QStringLiteral("main: %1; list: %2; mixer: %3; icon %4; settling %5")
            .arg(window(FProgram->Form1), window(FProgram->Form2), window(FProgram->Form6))
            .arg(FProgram->Form1.TrayIconShown())
            .arg(FProgram->Host->Main().MinimizeSettling())
            .toStdString();
    }

    void ClickTrayIcon(int button, int clicks)
    {
        const QPoint at = FProgram->Form1.TrayIconGeometry().center();
        Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                 QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
    }

    QTemporaryDir FDir;
    QString FAppDir;
    TFakeEngine FEngine;
    std::optional<TProgramUnderTest> FProgram;
};

// Openbox iconifies and de-iconifies the main window again within milliseconds of a restore; the
// Track List and the Mixer must end shown after every restore, managed by the window manager.
TEST_F(DesktopWindowTest, ToolWindowsComeBackAfterEveryRestore)
{
    Start("MINIMIZE_TO_SYSTRAY:=OFF\r\nLIST:=ON\r\nMIXING:=ON\r\n");
    for (int round = 1; round <= 30; ++round) {
        Xdotool({QStringLiteral("windowminimize"), MainId()});
        ASSERT_TRUE(WaitUntil([this] { return Minimized(false); }, DesktopTimeoutMs))
            << "minimise " << round << ": " << Describe();
        Xdotool({QStringLiteral("windowactivate"), MainId()});
        ASSERT_TRUE(WaitUntil([this] { return Restored(); }, DesktopTimeoutMs))
            << "restore " << round << ": " << Describe();
    }
}

// Minimised to the tray, a song started from the tray menu, then the icon double-clicked: the main
// window comes back with its tool windows, each time.
TEST_F(DesktopWindowTest, TrayDoubleClickAfterPlayRestoresEverything)
{
    if (!WithTray())
        GTEST_SKIP() << "needs a notification area (run_with_wm.sh --tray)";
    ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, DesktopTimeoutMs));
    Start("MINIMIZE_TO_SYSTRAY:=ON\r\nLIST:=ON\r\nMIXING:=ON\r\n");
    QMenu* menu = FProgram->Form1.TrayMenu();
    QAction* play = FProgram->Form1.MenuItem(QStringLiteral("popPlay"));
    for (int round = 1; round <= 10; ++round) {
        Xdotool({QStringLiteral("windowminimize"), MainId()});
        ASSERT_TRUE(WaitUntil([this] { return Minimized(true); }, DesktopTimeoutMs))
            << "minimise " << round << ": " << Describe();

        ClickTrayIcon(3, 1);
        ASSERT_TRUE(WaitUntil([&] { return menu->isVisible() && play->isEnabled(); }, DesktopTimeoutMs))
            << "menu " << round << ": " << Describe();
        const int starts = FEngine.Count(QStringLiteral("StartSong"));
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(play).center());
        Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(WaitUntil(
            [&] { return !menu->isVisible() && FEngine.Count(QStringLiteral("StartSong")) > starts; },
            DesktopTimeoutMs))
            << "play " << round << ": " << Describe();
        ASSERT_TRUE(FProgram->Form1.TrayIconShown()) << "round " << round << ": " << Describe();

        ClickTrayIcon(1, 2);
        ASSERT_TRUE(WaitUntil([this] { return Restored(); }, DesktopTimeoutMs))
            << "restore " << round << ": " << Describe();
    }
}

// Notification areas that report only single clicks (StatusNotifier hosts) must still give the
// program back: a single click restores it.
TEST_F(DesktopWindowTest, TraySingleClickRestores)
{
    if (!WithTray())
        GTEST_SKIP() << "needs a notification area (run_with_wm.sh --tray)";
    ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, DesktopTimeoutMs));
    Start("MINIMIZE_TO_SYSTRAY:=ON\r\nLIST:=ON\r\nMIXING:=OFF\r\n");
    for (int round = 1; round <= 5; ++round) {
        Xdotool({QStringLiteral("windowminimize"), MainId()});
        ASSERT_TRUE(WaitUntil([this] { return Minimized(true); }, DesktopTimeoutMs))
            << "minimise " << round << ": " << Describe();
        ClickTrayIcon(1, 1);
        ASSERT_TRUE(WaitUntil([this] { return Restored(); }, DesktopTimeoutMs))
            << "restore " << round << ": " << Describe();
        EXPECT_FALSE(FProgram->Form6.isVisible());
    }
}

// A second start while the program sits in the tray brings the main window back with its tool
// windows, as a click on the icon would.
TEST_F(DesktopWindowTest, SecondStartRestoresFromTheTray)
{
    if (!WithTray())
        GTEST_SKIP() << "needs a notification area (run_with_wm.sh --tray)";
    ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, DesktopTimeoutMs));
    Start("MINIMIZE_TO_SYSTRAY:=ON\r\nLIST:=ON\r\nMIXING:=ON\r\n");
    for (int round = 1; round <= 5; ++round) {
        Xdotool({QStringLiteral("windowminimize"), MainId()});
        ASSERT_TRUE(WaitUntil([this] { return Minimized(true); }, DesktopTimeoutMs))
            << "minimise " << round << ": " << Describe();
        FProgram->Host->Main().ComeForward();
        ASSERT_TRUE(WaitUntil([this] { return Restored(); }, DesktopTimeoutMs))
            << "restore " << round << ": " << Describe();
    }
}

} // namespace
