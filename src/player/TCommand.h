// TCommand: what a button, a key or the tray menu asks the program to do, in one list; TCommands
// carries every one of them out, whichever trigger asked.
#pragma once

enum class TCommand
{
    Play,
    Pause,
    Stop,
    Next,
    Previous,
    Repeat, // with the toggle button's state after the click
    Rec,    // with the toggle button's state after the click
    List,
    Load,
    PlaySelected, // the Track List's selected entry
    Mixer,        // shows or hides the Mixer
    Options,      // the Options dialog without modality
    Exit,         // the tray menu's Exit: the icon goes, then the main window closes
    Close,        // closes the main window, which ends the program
    Minimize,
    VolumeUp,
    VolumeDown
};

// The one place that runs commands; every trigger (buttons, keys, the tray menu) goes through it.
class TCommandSink
{
public:
    virtual ~TCommandSink() = default;
    // down: the toggle button's state after the click, for Repeat and Rec.
    virtual void Execute(TCommand command, bool down = false) = 0;
};

// What game loading offers the commands.
class TLoadRequest
{
public:
    virtual ~TLoadRequest() = default;
    // Nothing while a load is already under way.
    virtual void btnLoadClick() = 0;
};

// The commands that only windows carry out; every call comes on the GUI thread.
class TCommandWindows
{
public:
    virtual ~TCommandWindows() = default;
    // Closing only hides the Mixer; its close and show keep MIXING.
    virtual void ToggleMixer() = 0;
    virtual void ShowOptionsNonModal() = 0;
    virtual void ExitProgram() = 0;
};
