// TMainWindowEvents: what the main window's own events hand to the program.
#pragma once

#include "MainButtons.h"
#include "MainMenus.h"

#include <Qt>

// The items of the tray menu that act.
enum class TTrayItem
{
    Previous,
    Play,
    Pause,
    Stop,
    Next,
    Load,
    Options,
    Exit
};

// Implemented by the object that joins the windows to the logic; every call comes on the GUI thread.
class TMainWindowEvents
{
public:
    virtual ~TMainWindowEvents() = default;
    // The window's first showing, before it is on screen.
    virtual void FormShow() = 0;
    // The window is closing: the program ends.
    virtual void FormClose() = 0;
    // Every key reaches the player before any control of the window; true when it was the player's.
    virtual bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) = 0;
    // The main window's state changed (minimised or restored, the application with it). The window
    // manager may report one change several times or out of step: the window tells what it is.
    virtual void MainWindowStateChanged() = 0;
    // The main window was activated (FormActivate), or the application was (ApplicationEvents1Activate).
    virtual void FormActivate() = 0;
    virtual void ApplicationActivated() = 0;

    // A button was clicked; down is a toggle button's state after the click.
    virtual void MainButtonClick(TMainButtonId button, bool down) = 0;

    // The context menu.
    virtual void popNormalizeClick() = 0;
    virtual void popListModeClick() = 0;
    virtual void popAutoMoveClick() = 0;
    virtual void actHexNumberExecute() = 0;
    virtual void actAlwaysTopExecute() = 0;
    virtual void Options1Click() = 0;
    // The font dialog confirmed a new TrackListFont, already in the settings.
    virtual void TrackListFontChanged() = 0;
    // "Import Music Folder...": asks for a folder and imports the rips in it.
    virtual void popImportMusicClick() = 0;

    // The tray icon and its menu. A click on the icon, single or double, brings the program back:
    // some notification areas never report a double click.
    virtual void TrayIconClick() = 0;
    virtual TTrayMenuState TrayMenuState() = 0;
    virtual void TrayMenuClick(TTrayItem item) = 0;
};
