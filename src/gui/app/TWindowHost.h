// TWindowHost: joins the six windows to the program's logic. It answers what the logic asks of the
// windows and runs the main window's start-up, showing and closing as one sequence each.
#pragma once

#include "IDisplayActions.h"
#include "IMinimizeWindows.h"
#include "ITrackListTheme.h"
#include "MusicImporter.h"
#include "TAppMinimize.h"
#include "TCommands.h"
#include "TForms.h"
#include "TGameLoader.h"
#include "TGameWindows.h"
#include "TMainWindowEvents.h"
#include "TMixerMessages.h"
#include "TOptions.h"
#include "TOptionsWindows.h"
#include "TPlayerCore.h"
#include "TPlayerKeys.h"
#include "TPlayerWindow.h"
#include "TPulseVolume.h"
#include "TRomBrowserHost.h"
#include "TTrackListControl.h"
#include "TTrackListEvents.h"
#include "TWindowSnapper.h"
#include "ThemeMessages.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TOstrelApp;
struct TMainGeometry;
class QWidget;

// How often the display timer ticks while nothing on the display moves.
inline constexpr int Timer1RestInterval = 1000;
// How long after a minimise or a restore further reports of the window manager only mark the
// state as unsettled (see TAppMinimize).
inline constexpr int MinimizeQuietMs = 250;

class TWindowHost : public QObject,
                    public TMainWindowEvents,
                    public TPlayerWindow,
                    public IDisplayActions,
                    public ITrackListTheme,
                    public TMixerMessages,
                    public TRomBrowserHost,
                    public TGameWindows,
                    public TTrackListEvents,
                    public TOptionsWindows,
                    public IMinimizeWindows,
                    public TCommandWindows
{
    Q_OBJECT

public:
    // Built once, right after the windows: runs the creation steps of every window in order
    // (the main window's starts the engine and reads the settings and the catalogue).
    TWindowHost(TOstrelApp& app, const TForms& forms);
    ~TWindowHost() override;

    // The main window's geometry as the settings' defaults derive from it.
    static TMainGeometry GeometryOf(const QWidget& window);

    // The main window's events.
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void MainWindowStateChanged() override;
    void FormActivate() override;
    void ApplicationActivated() override;
    void MainButtonClick(TMainButtonId button, bool down) override;

    // The main window's context menu.
    void popNormalizeClick() override;
    void popListModeClick() override;
    void popAutoMoveClick() override;
    void actHexNumberExecute() override;
    void actAlwaysTopExecute() override;
    void Options1Click() override;
    void TrackListFontChanged() override;
    // Asks for a folder, then ImportMusicFolder.
    void popImportMusicClick() override;
    // Imports the rips under folder behind a progress dialog; when games were added, stops
    // playback, has the engine read its catalogue again and rebuilds the catalogue and the ROM
    // Browser's view; then shows the report. Returns the report.
    TImportReport ImportMusicFolder(const QString& folder);
    // Another process of the user (an import from the command line) changed the catalogue files:
    // the catalogue is brought up to date as after an import from the menu, at once, or as soon as
    // a dialog other than the ROM Browser, a game load, a rescan or an import has ended.
    void CatalogueFilesChanged();

    // The tray icon and its menu.
    void TrayIconClick() override;
    TTrayMenuState TrayMenuState() override;
    void TrayMenuClick(TTrayItem item) override;

    // The main window, the Track List and the Mixer into the topmost band (on) or out of it, then
    // each to the top of its band; nothing is moved, resized or activated.
    void ApplyAlwaysOnTop(bool on);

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

    // Clicks on the display.
    void ToggleNormalize() override;
    void ToggleListMode() override;
    void ToggleHexNumber() override;

    void ApplyTrackListTheme(const TThemeValues& values) override;

    // What game loading asks of the windows.
    std::optional<int> ShowRomBrowser() override;
    void SetLoadEnabled(bool enabled) override;
    void DisableMixer() override;
    void ResetMixer(const TMixerGame& game) override;
    void ClearWarning() override;
    // Reads the game's track list file into the player's track list and shows the reader's
    // messages, in order, over the main window. True when a list was read.
    bool LoadTrackList(const QString& romName) override;
    void SelectTrackListRow(int index) override;
    void ShowWavLogging(bool on) override;
    void StopTimer1() override;
    void RaiseWindows() override;
    void ShowMixerFileError(const QString& text) override;

    // The Track List's own actions.
    void ListBox1DblClick(int row) override;
    bool ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void btnReloadClick() override;

    // What the ROM Browser asks for.
    void ShowRomInfo(int game) override;
    // Shown modally from the ROM Browser and the main window's context menu; true when OK closed it.
    bool ShowOptions() override;
    // Shown without modality from the tray menu; OK applies and closes it as well.
    void ShowOptionsNonModal() override;
    void ToggleMixer() override;
    void ExitProgram() override;
    // A second start asked this one to come forward: the window the rule picks is raised, and a
    // main window minimised or hidden for the tray comes back with its tool windows.
    void ComeForward();

    // What confirming the Options dialog asks of the other windows.
    void SetNormalize(bool on) override;
    void SetHexNumber(bool on) override;
    void StopScrolling() override;
    bool TrayIconShown() const override;
    void DeleteTrayIcon() override;
    void SetTimerInterval(int ms) override;
    void ShowRestartNotice(const QString& text) override;
    void SaveConfirmedSettings() override;

    QTimer& Timer1() { return FTimer1; }
    const TAppMinimize& AppMinimize() const { return FMinimize; }
    // True while reports of the window manager wait for the end of the quiet period.
    bool MinimizeSettling() const { return FMinimizeQuiet.isActive(); }
    TPlayerCore& Core() { return FCore; }
    const QString& TrayTip() const { return FTrayTip; }
    // True while the windows are being created: moves of the main window then carry nothing along.
    bool CreatingForms() const { return FCreatingForms; }

private:
    // The second half of the first showing, once the main window is on screen.
    void FormShown();
    void Timer1Timer();
    // The periodic check that keeps the program's files up to date while it runs.
    void KeepFiles();
    void SetTimer1Rate(int interval);
    // Any key or click brings the display timer back to its full rate.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void StoreWindowGeometry();
    // The one way both imports bring the catalogue up to date: the engine and the catalogue read
    // the files again, the new sets are audited, and the ROM Browser follows.
    void ReloadCatalogue();
    void ReloadWaitingCatalogue();
    // The loaded game left the catalogue: the player is as before the first load.
    void ForgetLoadedGame();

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
    TPlayerCore FCore;
    TGameLoader FLoader;
    TCommands FCommands;
    TPlayerKeys FKeys;
    TPulseVolume FOutputVolume;
    TTrackListControl FTrackListControl;
    TOptions FOptions;
    QTimer FTimer1;
    QTimer FKeepFilesTimer;
    QTimer FMinimizeQuiet;
    TAppMinimize FMinimize;
    QString FTrayTip;
    QList<TThemeMessage> FThemeMessages; // shown once the main window is on screen
    bool FTransportEnabled = false;
    bool FCreatingForms = true;
    bool FImporting = false;      // an import's thread runs
    bool FClosing = false;        // the program's end has begun: the engine is going
    bool FCatalogueWaits = false; // the catalogue files changed and are not read yet
    QTimer FCatalogueRetry;       // runs while they wait for a dialog, a load or a rescan
    // Declared last: it asks the settings and FCreatingForms at every drag.
    TWindowSnapper FSnapper;
};
