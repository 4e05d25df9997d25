// TMainWindowEvents: what the main window's own events hand to the program.
#pragma once

#include <Qt>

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
    // The main window was minimised (true) or restored (false): the application with it.
    virtual void ApplicationMinimized(bool minimized) = 0;
};
