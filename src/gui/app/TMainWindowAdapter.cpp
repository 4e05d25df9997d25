// TMainWindowAdapter: the main window, the tray icon and minimising, for the logic.
#include "TMainWindowAdapter.h"

#include "EngineEventTexts.h"
#include "SettingsFile.h"
#include "TDisplayTimer.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TOstrelApp.h"
#include "TPlayerCore.h"
#include "TSingleInstance.h"
#include "TrayTip.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWindow>

namespace {

// Into the topmost band or out of it. A window already on screen changes its band where it is:
// setting a widget's flags would hide it and show it again, moved and activated.
void SetTopmost(QWidget& window, bool on)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window.windowFlags())
        return;
    if (QWindow* handle = window.windowHandle()) {
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

} // namespace

TMainWindowAdapter::TMainWindowAdapter(TOstrelApp& app, const TForms& forms, TPlayerCore& core,
                                       TDisplayTimer& timer)
    : FApp(app), FForms(forms), FCore(core), FTimer(timer), FMinimize(app.Settings, *this)
{
    FMinimizeQuiet.setSingleShot(true);
    FMinimizeQuiet.setInterval(MinimizeQuietMs);
    connect(&FMinimizeQuiet, &QTimer::timeout, this, [this] { FMinimize.QuietPeriodEnded(); });
}

void TMainWindowAdapter::StartFollowingMinimize()
{
    FMinimize.Start();
}

void TMainWindowAdapter::StopFollowingMinimize()
{
    FMinimize.Stop();
    FMinimizeQuiet.stop();
}

void TMainWindowAdapter::ApplyAlwaysOnTop(bool on)
{
    FForms.Main.SetAlwaysOnTopTick(on);
    QWidget* const windows[] = {&FForms.Main, &FForms.TrackList, &FForms.Mixer};
    for (QWidget* window : windows)
        SetTopmost(*window, on);
    for (QWidget* window : windows)
        if (window->isVisible())
            window->raise();
}

void TMainWindowAdapter::TrayIconClick()
{
    if (FForms.RomBrowser.isVisible() || FForms.Options.isVisible())
        return;
    FMinimize.Restore();
}

TTrayMenuState TMainWindowAdapter::TrayMenuState() const
{
    return ::TrayMenuState(FTransportEnabled, FForms.Options.isVisible(), FForms.RomBrowser.isVisible());
}

void TMainWindowAdapter::ComeForward()
{
    TForm1& main = FForms.Main;
    QWidget* window = nullptr;
    switch (ChooseWindowToRaise(main.windowTitle() == InstanceName, FForms.RomBrowser.isVisible(),
                                FForms.Options.isVisible(), FForms.RomInfo.isVisible())) {
    case TRaiseTarget::None:
        return;
    case TRaiseTarget::Main:
        window = &main;
        break;
    case TRaiseTarget::Browser:
        window = &FForms.RomBrowser;
        break;
    case TRaiseTarget::Options:
        window = &FForms.Options;
        break;
    case TRaiseTarget::Info:
        window = &FForms.RomInfo;
        break;
    }
    // Every window here is owned by the main window: it is the one restored, with its tool
    // windows, as from the tray icon (a window hidden for the tray counts as minimised).
    if (main.isMinimized() || !main.isVisible())
        FMinimize.Restore();
    window->raise();
    window->activateWindow();
}

bool TMainWindowAdapter::TrayIconShown() const
{
    return FForms.Main.TrayIconShown();
}

void TMainWindowAdapter::DeleteTrayIcon()
{
    TForm1& main = FForms.Main;
    main.DeleteTrayIcon();
    // The icon was the way back to a window hidden for the tray: the window takes its place in the
    // task bar again, still minimised.
    if (!main.isVisible())
        main.showMinimized();
}

void TMainWindowAdapter::ModifyTrayIcon(const QString& tip)
{
    FTrayTip = tip;
    if (FForms.Main.TrayIconShown())
        FForms.Main.SetTrayTip(ShownTrayTip(tip));
}

void TMainWindowAdapter::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TMainWindowAdapter::SetTransportEnabled(bool enabled)
{
    FTransportEnabled = enabled;
    FForms.Main.SetTransportEnabled(enabled);
}

void TMainWindowAdapter::StartTimer1()
{
    FTimer.Start();
}

void TMainWindowAdapter::ShowCoreError(const QString& text)
{
    QMessageBox::critical(&FForms.Main, CoreErrorCaption, text);
}

void TMainWindowAdapter::CloseMainWindow()
{
    FForms.Main.close();
}

void TMainWindowAdapter::MinimizeApplication()
{
    // The window's state change hides the tool windows with it.
    FForms.Main.showMinimized();
}

void TMainWindowAdapter::ChangeVolume(int delta)
{
    FForms.Main.ChangeVolume(delta);
}

void TMainWindowAdapter::ShowWavLogging(bool on)
{
    FForms.Main.SetRecDown(on);
    FForms.Main.setWindowTitle(on ? InstanceName + QStringLiteral(" - [Wave Logging]") : InstanceName);
}

void TMainWindowAdapter::ToggleNormalize()
{
    FCore.Player.SetNormalize(!FApp.Player.NormalizeActive);
}

void TMainWindowAdapter::ToggleListMode()
{
    FCore.Player.SetListMode(!FApp.Player.ListMode);
    FCore.Player.ShowSongName(FApp.Player.CurSong);
}

void TMainWindowAdapter::ToggleHexNumber()
{
    FCore.Player.SetHexNumber(!FApp.Settings.Hexadecimal);
}

void TMainWindowAdapter::ToggleMixer()
{
    if (FForms.Mixer.isVisible())
        FForms.Mixer.close();
    else
        FForms.Mixer.show();
}

void TMainWindowAdapter::ShowOptionsNonModal()
{
    FForms.Options.ShowNonModal();
}

void TMainWindowAdapter::ExitProgram()
{
    FForms.Main.DeleteTrayIcon();
    FForms.Main.raise();
    // The window's closing runs the program's end and asks the application to quit.
    FForms.Main.close();
}

bool TMainWindowAdapter::MainMinimized() const
{
    return FForms.Main.isMinimized();
}

bool TMainWindowAdapter::MainVisible() const
{
    return FForms.Main.isVisible();
}

void TMainWindowAdapter::SetAppMinimized(bool minimized)
{
    FForms.Main.SetAppMinimized(minimized);
}

QWidget& TMainWindowAdapter::ToolWindow(TToolWindow window) const
{
    if (window == TToolWindow::TrackList)
        return FForms.TrackList;
    return FForms.Mixer;
}

bool TMainWindowAdapter::ToolWindowVisible(TToolWindow window) const
{
    return ToolWindow(window).isVisible();
}

void TMainWindowAdapter::SetToolWindowVisible(TToolWindow window, bool visible)
{
    // hide() and show(), not close(): the settings keep saying the window is shown.
    ToolWindow(window).setVisible(visible);
}

bool TMainWindowAdapter::TrayAvailable() const
{
    return TForm1::TrayAvailable();
}

void TMainWindowAdapter::AddTrayIcon()
{
    FTrayTip = TrayTipForNewIcon(FTrayTip);
    FForms.Main.MakeTrayIcon(ShownTrayTip(FTrayTip), FForms.TrackList.windowIcon());
}

void TMainWindowAdapter::RemoveTrayIcon()
{
    FForms.Main.DeleteTrayIcon();
}

void TMainWindowAdapter::HideMainWindow()
{
    FForms.Main.hide();
}

void TMainWindowAdapter::ShowMainWindow()
{
    TForm1& main = FForms.Main;
    main.showNormal();
    main.raise();
    main.activateWindow();
}

void TMainWindowAdapter::FocusMainWindow()
{
    FForms.Main.activateWindow();
}

void TMainWindowAdapter::StartQuietPeriod()
{
    FMinimizeQuiet.start();
}
