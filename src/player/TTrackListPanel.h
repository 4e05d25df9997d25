// TTrackListPanel: what the player logic asks of the Track List window.
#pragma once

#include <QString>

// Implemented by the Track List window; every call comes on the GUI thread.
class TTrackListPanel
{
public:
    virtual ~TTrackListPanel() = default;
    // Scrolls the row of the entry at index into view; index is never -1.
    virtual void MakeVisible(int index) = 0;
    virtual void RepaintList() = 0;
    // The gain label under the list.
    virtual void SetGainLabel(const QString& text) = 0;
    // The warning label ("Wave Clipped"), shown with a hand cursor until clicked or a game loads.
    virtual void ShowWarning(const QString& text) = 0;
    virtual bool IsWindowVisible() const = 0;
    // Gives the list the keyboard focus.
    virtual void FocusList() = 0;
    // Plays the entry of the selected row.
    virtual void PlaySelectedEntry() = 0;
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;
};
