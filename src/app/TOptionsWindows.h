// TOptionsWindows: what confirming the Options dialog asks of the other windows.
#pragma once

#include <QString>

// Implemented by the object that joins the windows to the logic; every call comes on the GUI thread.
class TOptionsWindows
{
public:
    virtual ~TOptionsWindows() = default;
    // Normalisation on or off in the engine, with the Track List's gain label (SetNormalize).
    virtual void SetNormalize(bool on) = 0;
    // Sets Hexadecimal and redraws the song numbers (SetHexNumber).
    virtual void SetHexNumber(bool on) = 0;
    // Both scrolling rows of the display stop at their start (Offset 0, Wait 0, Done).
    virtual void StopScrolling() = 0;
    virtual bool TrayIconShown() const = 0;
    // Removes the tray icon and shows the program's task bar entry again.
    virtual void DeleteTrayIcon() = 0;
    // The display timer's interval, in ms.
    virtual void SetTimerInterval(int ms) = 0;
    // The box, owned by the dialog, that lists the changes waiting for a restart.
    virtual void ShowRestartNotice(const QString& text) = 0;
    // The confirmed settings go to the settings file as soon as the dialog has closed (and keeps
    // its page), not only at exit.
    virtual void SaveConfirmedSettings() = 0;
};
