// TMainWindowAdapter: the main window's side of the program: what the player asks of it, the
// clicks on its display, the tray icon and the application's minimised state.
#pragma once

#include "IDisplayActions.h"
#include "IMinimizeWindows.h"
#include "MainMenus.h"
#include "TAppMinimize.h"
#include "TCommand.h"
#include "TForms.h"
#include "TPlayerWindow.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TOstrelApp;
class TPlayerCore;
class TDisplayTimer;
class QWidget;

// How long after a minimise or a restore further reports of the window manager only mark the
// state as unsettled (see TAppMinimize).
inline constexpr int MinimizeQuietMs = 250;

class TMainWindowAdapter : public QObject,
                           public TPlayerWindow,
                           public IDisplayActions,
                           public IMinimizeWindows,
                           public TCommandWindows
{
    Q_OBJECT

public:
    // core is only used once the windows run: it may be built after this object.
    TMainWindowAdapter(TOstrelApp& app, const TForms& forms, TPlayerCore& core, TDisplayTimer& timer);

    // From the first showing to the end, the tool windows follow the main window's minimise and
    // restore.
    void StartFollowingMinimize();
    void StopFollowingMinimize();
    void MainStateChanged() { FMinimize.MainStateChanged(); }
    // The main window, the Track List and the Mixer into the topmost band (on) or out of it, then
    // each to the top of its band; nothing is moved, resized or activated.
    void ApplyAlwaysOnTop(bool on);
    // A click on the tray icon: the program comes back unless a dialog is up.
    void TrayIconClick();
    TTrayMenuState TrayMenuState() const;
    // A second start asked this one to come forward: the window the rule picks is raised, and a
    // main window minimised or hidden for the tray comes back with its tool windows.
    void ComeForward();
    bool TrayIconShown() const;
    // The icon goes; a main window hidden for the tray takes its place in the task bar again.
    void DeleteTrayIcon();

    const TAppMinimize& AppMinimize() const { return FMinimize; }
    // True while reports of the window manager wait for the end of the quiet period.
    bool MinimizeSettling() const { return FMinimizeQuiet.isActive(); }
    const QString& TrayTip() const { return FTrayTip; }

    // What the player asks of the main window.
    void ModifyTrayIcon(const QString& tip) override;
    void ProcessMessages() override;
    void SetTransportEnabled(bool enabled) override;
    bool IsPlayEnabled() const override { return FTransportEnabled; }
    void StartTimer1() override;
    void ShowCoreError(const QString& text) override;
    void CloseMainWindow() override;
    void MinimizeApplication() override;
    void ChangeVolume(int delta) override;
    void ShowWavLogging(bool on) override;

    // Clicks on the display.
    void ToggleNormalize() override;
    void ToggleListMode() override;
    void ToggleHexNumber() override;

    // The commands only windows carry out.
    void ToggleMixer() override;
    void ShowOptionsNonModal() override;
    void ExitProgram() override;

private:
    // What following the application's minimised state asks of the windows.
    bool MainMinimized() const override;
    bool MainVisible() const override;
    void SetAppMinimized(bool minimized) override;
    bool ToolWindowVisible(TToolWindow window) const override;
    void SetToolWindowVisible(TToolWindow window, bool visible) override;
    bool TrayAvailable() const override;
    void AddTrayIcon() override;
    void RemoveTrayIcon() override;
    void HideMainWindow() override;
    void ShowMainWindow() override;
    void FocusMainWindow() override;
    void StartQuietPeriod() override;
    QWidget& ToolWindow(TToolWindow window) const;

    TOstrelApp& FApp;
    TForms FForms;
    TPlayerCore& FCore;
    TDisplayTimer& FTimer;
    QTimer FMinimizeQuiet;
    TAppMinimize FMinimize;
    QString FTrayTip;
    bool FTransportEnabled = false;
};
