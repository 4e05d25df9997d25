// TTrackListSink: what reading a track list file asks of the windows.
#pragma once

#include <QString>

// The Track List window keeps one row per entry and draws each from the entry of the same index;
// the main window shows the errors. Tests record the calls.
class TTrackListSink
{
public:
    virtual ~TTrackListSink() = default;
    virtual void ClearRows() = 0;
    // The entry at index was appended to the track list.
    virtual void AddRow(int index) = 0;
    // A modal box with the caption TrackListErrorCaption and the error icon, owned by the main window.
    virtual void ShowListError(const QString& text) = 0;
};
