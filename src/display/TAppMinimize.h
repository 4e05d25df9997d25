// TAppMinimize: the application's minimised state, following the main window through whatever
// storm of state changes the window manager sends.
#pragma once

#include "IMinimizeWindows.h"
#include "Settings.h"

// Minimised, the Track List and the Mixer are hidden, and with MinimizeToSysTray the main window
// goes to the tray; restored, the tray icon goes, the main window is shown and the tool windows
// come back as ShowMixer and ShowTrackList say.
//
// Window managers do not report a minimise or a restore once: openbox iconifies and de-iconifies
// the main window again within milliseconds of a restore, and Qt reads the window's state when a
// notification arrives, not as it was when it was sent. Hiding and showing a tool window in such
// quick succession makes the window manager lose it (it stays withdrawn), so the first change acts
// at once and starts a quiet period; changes during it only mark the state as unsettled, and at its
// end the windows follow the main window's state as it is then. Whatever the order and number of
// the reports, the windows end as the main window's last state asks.
class TAppMinimize
{
public:
    TAppMinimize(const TSettings& settings, IMinimizeWindows& windows);

    // The first showing is done and the tool windows are up: from now on changes act.
    void Start();
    // The program is closing: nothing is shown or hidden any more.
    void Stop();
    // The main window reported a change of its state; what it says is read from the window.
    void MainStateChanged();
    // The user asks for the program back (the tray icon, a second start): the main window is
    // restored with its tool windows whatever state the reports left.
    void Restore();
    void QuietPeriodEnded();

    // The state the windows were last brought to.
    bool Minimized() const { return FMinimized; }

private:
    // The windows as the main window's present state asks.
    void Follow();
    void EnterMinimized();
    void EnterRestored(bool focus);
    void BeginQuiet();

    const TSettings& FSettings;
    IMinimizeWindows& FWindows;
    bool FStarted = false;
    bool FMinimized = false;
    bool FQuiet = false;
    bool FUnsettled = false; // a change came during the quiet period
};
