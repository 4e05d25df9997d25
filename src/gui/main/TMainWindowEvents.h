// TMainWindowEvents: what the main window's own events hand to the program.
#pragma once

#include "MainButtons.h"
#include "MainMenus.h"
#include "TCommand.h"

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

// The command of a button of the main window and of an item of the tray menu.
constexpr TCommand CommandOf(TMainButtonId button)
{
    switch (button) {
    case TMainButtonId::Rec:
        return TCommand::Rec;
    case TMainButtonId::Prev:
        return TCommand::Previous;
    case TMainButtonId::Play:
        return TCommand::Play;
    case TMainButtonId::Pause:
        return TCommand::Pause;
    case TMainButtonId::Stop:
        return TCommand::Stop;
    case TMainButtonId::Next:
        return TCommand::Next;
    case TMainButtonId::Load:
        return TCommand::Load;
    case TMainButtonId::Repeat:
        return TCommand::Repeat;
    case TMainButtonId::List:
        return TCommand::List;
    case TMainButtonId::Mixer:
        return TCommand::Mixer;
    }
    return TCommand::Stop;
}

constexpr TCommand CommandOf(TTrayItem item)
{
    switch (item) {
    case TTrayItem::Previous:
        return TCommand::Previous;
    case TTrayItem::Play:
        return TCommand::Play;
    case TTrayItem::Pause:
        return TCommand::Pause;
    case TTrayItem::Stop:
        return TCommand::Stop;
    case TTrayItem::Next:
        return TCommand::Next;
    case TTrayItem::Load:
        return TCommand::Load;
    case TTrayItem::Options:
        return TCommand::Options;
    case TTrayItem::Exit:
        return TCommand::Exit;
    }
    return TCommand::Stop;
}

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
