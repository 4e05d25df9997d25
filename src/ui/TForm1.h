// TForm1: the main player window: the display panel in its frame and the context menu.
#pragma once

#include "DisplayPanel.h"
#include "DisplayTexts.h"
#include "IDisplayActions.h"
#include "IThemeHost.h"
#include "ITrackListTheme.h"
#include "MeterLevels.h"
#include "PanelMouse.h"
#include "TMainWindowEvents.h"
#include "ThemeData.h"
#include "ThemeLoader.h"

#include "PlayerState.h"
#include "Settings.h"
#include "TPlayerDisplay.h"

#include <QWidget>

#include <memory>

class QMenu;
class TPaintBox;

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

    // Rebuilds the theme submenu; run on every opening of the context menu.
    void PopupMenu1Popup();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct TStandaloneState;

    void CreateWidgets();
    void ConnectWidgets();
    void PopupThemeClick(const QString& name);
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
    QMenu* PopupMenu1 = nullptr;
    QMenu* popTheme = nullptr;

    std::unique_ptr<TDisplayPanel> FPanel;
    std::unique_ptr<TPanelMouse> FMouse;
};
