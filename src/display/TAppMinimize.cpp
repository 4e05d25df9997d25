// TAppMinimize: minimise and restore of the application, settled against the window manager.
#include "TAppMinimize.h"

TAppMinimize::TAppMinimize(const TSettings& settings, IMinimizeWindows& windows)
    : FSettings(settings), FWindows(windows)
{
}

void TAppMinimize::Start()
{
    FStarted = true;
    // The main window may have been minimised while the first showing waited for its boxes.
    Follow();
}

void TAppMinimize::Stop()
{
    FStarted = false;
}

void TAppMinimize::MainStateChanged()
{
    if (!FStarted)
        return;
    if (FQuiet) {
        FUnsettled = true;
        return;
    }
    Follow();
    BeginQuiet();
}

void TAppMinimize::Restore()
{
    if (!FStarted)
        return;
    // Our own showing makes the window manager report again; those reports wait for the quiet
    // period's end and are then checked against the window.
    BeginQuiet();
    FUnsettled = true;
    FWindows.SetAppMinimized(false);
    if (FWindows.TrayIconShown())
        FWindows.RemoveTrayIcon();
    FWindows.ShowMainWindow();
    EnterRestored(false);
}

void TAppMinimize::QuietPeriodEnded()
{
    FQuiet = false;
    if (!FStarted || !FUnsettled)
        return;
    FUnsettled = false;
    Follow();
    BeginQuiet();
}

void TAppMinimize::Follow()
{
    const bool minimized = FWindows.MainMinimized();
    FWindows.SetAppMinimized(minimized);
    if (minimized)
        EnterMinimized();
    else
        EnterRestored(FMinimized);
}

void TAppMinimize::EnterMinimized()
{
    FMinimized = true;
    for (TToolWindow window : {TToolWindow::TrackList, TToolWindow::Mixer})
        if (FWindows.ToolWindowVisible(window))
            FWindows.SetToolWindowVisible(window, false);
    // Without a notification area the task bar entry stays: it is the only way back.
    if (FSettings.MinimizeToSysTray && FWindows.TrayAvailable() && FWindows.MainVisible()) {
        FWindows.AddTrayIcon();
        FWindows.HideMainWindow();
    }
}

void TAppMinimize::EnterRestored(bool focus)
{
    FMinimized = false;
    if (FWindows.TrayIconShown())
        FWindows.RemoveTrayIcon();
    // Restored but hidden (the window manager restored a window hidden for the tray): shown, so
    // that the user is never left without a window and without an icon.
    if (!FWindows.MainVisible()) {
        FWindows.ShowMainWindow();
        focus = false;
    }
    if (FSettings.ShowMixer && !FWindows.ToolWindowVisible(TToolWindow::Mixer))
        FWindows.SetToolWindowVisible(TToolWindow::Mixer, true);
    if (FSettings.ShowTrackList && !FWindows.ToolWindowVisible(TToolWindow::TrackList))
        FWindows.SetToolWindowVisible(TToolWindow::TrackList, true);
    if (focus)
        FWindows.FocusMainWindow();
}

void TAppMinimize::BeginQuiet()
{
    FQuiet = true;
    FWindows.StartQuietPeriod();
}
