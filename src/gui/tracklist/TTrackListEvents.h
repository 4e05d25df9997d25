// TTrackListEvents: what the Track List window hands to the program.
#pragma once

#include <Qt>

// Implemented by the object that joins the windows; every call comes on the GUI thread.
class TTrackListEvents
{
public:
    virtual ~TTrackListEvents() = default;
    // A double click on a row, or Enter: play the entry of row (the selected row; -1 none).
    virtual void ListBox1DblClick(int row) = 0;
    // A key in the list; true when it was taken, false to let the list move its selection.
    virtual bool ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers) = 0;
    virtual void btnReloadClick() = 0;
};
