// TForm1: the main player window: the display panel in its frame, the buttons, the volume wedge,
// the context menu and the tray icon with its menu.
#pragma once

#include "ButtonImages.h"
#include "DisplayPanel.h"
#include "DisplayTexts.h"
#include "IDisplayActions.h"
#include "IThemeHost.h"
#include "ITrackListTheme.h"
#include "MeterLevels.h"
#include "PanelMouse.h"
#include "TMainWindowEvents.h"
#include "TWindowMover.h"
#include "ThemeData.h"
#include "ThemeLoader.h"
#include "VolumeControl.h"

#include "PlayerState.h"
#include "Settings.h"
#include "TPlayerDisplay.h"

#include <QIcon>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class TMainButton;
class TPaintBox;
class TVolumeBox;

class TForm1 : public QWidget, public IThemeHost, public TPlayerDisplay
{
    Q_OBJECT

public:
    // On its own the window keeps a private set of settings and player state (for tools and tests);
    // the application hands its program-wide state to the second form.
    explicit TForm1(QWidget* parent = nullptr);
    TForm1(TSettings& settings, TPlayerState& player, TDisplayTexts& texts, TMeterLevels& levels,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // The executable's folder with a trailing "/"; themes are found under it.
    void SetAppDir(const QString& appDir);
    // The program's side of the window, given once before the first showing. The window is
    // useless without it: its show, close, keys and display clicks all go there.
    void AttachEvents(TMainWindowEvents& events, IDisplayActions& actions, ITrackListTheme& trackList);
    // The system's output volume; until it is given the window has none (reads never answer).
    void AttachOutputVolume(IOutputVolume& output);
    // The output volume goes before the window: from then on the window has none.
    void DetachOutputVolume();

    // Applies a theme by name; empty for the built-in one.
    void Theme(const QString& name);
    // The same without showing anything: the messages come back for the caller to show later.
    [[nodiscard]] QList<TThemeMessage> LoadTheme(const QString& name);
    // The display tick: the meter step, then the composition with every row moving.
    void StepMeter() override;
    void DrawDisplay(bool advance) override;
    // The song row scrolls again from its beginning.
    void RestartSongRow() override;
    // The Options dialog switched continuous scrolling off.
    void StopScrolling();
    // After a change of the window's DPI: the view frame takes the new size and both rows restart.
    void ChangeDisplayScale();
    // Set while the application is minimised; the panel is then not composed.
    void SetAppMinimized(bool minimized);

    TDisplayPanel& DisplayPanel() { return *FPanel; }
    const TThemeData& ThemeData() const { return FThemeData; }
    TSettings& Settings() { return FSettings; }
    TPlayerState& Player() { return FPlayer; }
    TDisplayTexts& DisplayTexts() { return FTexts; }
    TMeterLevels& MeterLevels() { return FLevels; }
    QMenu* ContextMenu() const { return PopupMenu1; }
    QMenu* ThemeMenu() const { return popTheme; }
    QWidget* FrameShape() const { return Shape1; }
    TPaintBox* Panel() const { return PaintBox1; }

    // A modal error box of a theme that failed to load.
    virtual void ShowThemeError(const QString& text, const QString& caption);
    void ApplyThemeColors(const TThemeValues& values) override;

    // The ticks of the context menu and the theme submenu; run on every opening of the menu.
    void PopupMenu1Popup();
    // The tray menu's enabled items; run on every opening of it.
    void PopupMenu2Popup();

    // The ten buttons' pictures at the window's DPI, from their kept design strips.
    void BuildButtonImages();
    TMainButton* Button(TMainButtonId id) const { return FButtons[std::size_t(id)]; }
    // btnPrev, btnPlay, btnPause, btnNext, btnStop and btnRec.
    void SetTransportEnabled(bool enabled);
    void SetLoadEnabled(bool enabled);
    // The Rec and Repeat buttons' held-down state, set by the program (no click).
    void SetRecDown(bool down);
    void SetRepeatDown(bool down);

    // The output volume: read from the system (the answer comes later), set, changed by a step.
    void ReadSystemVolume();
    void SetVolume(int volume);
    void ChangeVolume(int delta);
    TVolumeControl& Volume() { return FVolume; }
    TVolumeBox* VolumeBox() const { return pbVolume; }

    // The Alwaysontop1 tick; the windows' band is the program's.
    void SetAlwaysOnTopTick(bool on);

    // The tray icon: false when the desktop has no notification area.
    static bool TrayAvailable();
    void MakeTrayIcon(const QString& tip, const QIcon& icon);
    void DeleteTrayIcon();
    bool TrayIconShown() const { return NotifyIcon != nullptr; }
    void SetTrayTip(const QString& tip);
    QString TrayIconTip() const;
    // Where the notification area shows the icon, in screen pixels; empty without an icon.
    QRect TrayIconGeometry() const;
    QMenu* TrayMenu() const { return PopupMenu2; }
    QAction* MenuItem(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private slots:
    void rackListFont1Click();
    void SystemTrayEvent(int reason);

private:
    struct TStandaloneState;
    class TNoOutputVolume;

    void CreateWidgets();
    void CreateButtons();
    void CreateMenus();
    void ConnectWidgets();
    void PrepareButtonImages();
    void PopupThemeClick(const QString& name);
    // After a change of the screen's pixel ratio: buttons, knob and display at the new scale.
    void ChangeScale();
    // A minimise the desktop did not carry out (no window manager) is undone, so the window
    // never stays frozen as if minimised.
    void CheckMinimized();
    TMainWindowEvents& Events() const;

    // Declared first: the references below may point into it.
    std::unique_ptr<TStandaloneState> FOwnState;
    TSettings& FSettings;
    TPlayerState& FPlayer;
    TDisplayTexts& FTexts;
    TMeterLevels& FLevels;

    TThemeData FThemeData;
    QString FAppDir;
    TMainWindowEvents* FEvents = nullptr;
    ITrackListTheme* FTrackListTheme = nullptr;
    bool FShown = false;
    bool FClosed = false;

    QWidget* Shape1 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    QWidget* Bevel1 = nullptr;
    std::array<TMainButton*, MainButtonCount> FButtons{};
    TVolumeBox* pbVolume = nullptr;
    QLabel* Image10 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* popTheme = nullptr;
    QAction* actHexNumber = nullptr;
    QAction* actAlwaysTop = nullptr;
    QAction* popNormalize = nullptr;
    QAction* popListMode = nullptr;
    QAction* popImportMusic = nullptr;
    QAction* popAutoMove = nullptr;
    QMenu* PopupMenu2 = nullptr;
    std::array<QAction*, 5> FTrayTransport{}; // popPrevious, popPlay, popPause, popStop, popNext
    QAction* popLoad = nullptr;
    QAction* popOptions = nullptr;
    QSystemTrayIcon* NotifyIcon = nullptr;

    // Each button's design strip, its state count and its pictures at the current DPI.
    std::array<QImage, MainButtonCount> FMainButtonGlyphs;
    std::array<int, MainButtonCount> FMainButtonStateCounts{};
    std::array<TButtonImageList, MainButtonCount> FMainButtonImages;

    std::unique_ptr<TNoOutputVolume> FNoOutput;
    IOutputVolume* FOutput = nullptr;
    TVolumeControl FVolume;
    int FWheelAngle = 0; // a partial wheel step, kept for the next event
    TWindowMover FMover{*this};

    std::unique_ptr<TDisplayPanel> FPanel;
    std::unique_ptr<TPanelMouse> FMouse;
};
