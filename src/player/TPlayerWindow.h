// TPlayerWindow: what the player logic asks of the main window.
#pragma once

#include <QString>

// Implemented by the main window; every call comes on the GUI thread.
class TPlayerWindow
{
public:
    virtual ~TPlayerWindow() = default;
    // Tip of the notification-area icon.
    virtual void ModifyTrayIcon(const QString& tip) = 0;
    // Lets the GUI process its pending window messages.
    virtual void ProcessMessages() = 0;
    // Enables (and repaints) or disables btnPrev, btnPlay, btnPause, btnNext, btnStop and btnRec.
    virtual void SetTransportEnabled(bool enabled) = 0;
    virtual bool IsPlayEnabled() const = 0;
    // Starts the play timer Timer1.
    virtual void StartTimer1() = 0;
    // Modal box with the error icon and the caption CoreErrorCaption.
    virtual void ShowCoreError(const QString& text) = 0;
    // Closes the main window, which ends the program.
    virtual void CloseMainWindow() = 0;
    virtual void MinimizeApplication() = 0;
    // Output volume by delta, kept within 0..65535.
    virtual void ChangeVolume(int delta) = 0;
    // The Rec button's state and the main window caption that goes with it.
    virtual void ShowWavLogging(bool on) = 0;
};
