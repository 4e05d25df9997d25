// IMinimizeWindows: what following the application's minimised state asks of the windows.
#pragma once

// The two tool windows that come and go with the main window.
enum class TToolWindow
{
    TrackList,
    Mixer
};

// Implemented by the object that joins the windows; every call comes on the GUI thread.
class IMinimizeWindows
{
public:
    virtual ~IMinimizeWindows() = default;
    // The main window as it is now: an event about its state may already be out of date.
    virtual bool MainMinimized() const = 0;
    virtual bool MainVisible() const = 0;
    // The display stops composing while the application is minimised.
    virtual void SetAppMinimized(bool minimized) = 0;
    virtual bool ToolWindowVisible(TToolWindow window) const = 0;
    virtual void SetToolWindowVisible(TToolWindow window, bool visible) = 0;
    // False when the desktop has no notification area.
    virtual bool TrayAvailable() const = 0;
    virtual bool TrayIconShown() const = 0;
    virtual void AddTrayIcon() = 0;
    virtual void RemoveTrayIcon() = 0;
    // Hidden for the tray, the main window leaves the task bar.
    virtual void HideMainWindow() = 0;
    // Normal, raised and focused.
    virtual void ShowMainWindow() = 0;
    virtual void FocusMainWindow() = 0;
    // Starts (or starts again) the quiet period; TAppMinimize::QuietPeriodEnded follows once.
    virtual void StartQuietPeriod() = 0;
};
