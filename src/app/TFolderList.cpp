// TFolderList: the ROM folder list's operations.
#include "TFolderList.h"

// Keeps an ordered list of folders with at most one selected row and one drag under way. Each
// change to the number of folders recomputes the flag behind DeleteEnabled. A drag runs through
// BeginDrag, DragOver and EndDrag, and EndDrag asks DragOver whether the release counts, so the
// cursor and the result agree.
void TFolderList::SetFolders(const QStringList& folders)
{
    FFolders = folders;
    FSelected = -1;
    FDragging = false;
    UpdateDeleteEnabled();
}

void TFolderList::Click(int index)
{
    if (IsRow(index))
        FSelected = index;
    UpdateDeleteEnabled();
}

void TFolderList::Add(const QString& folder)
{
    FFolders.append(folder);
    UpdateDeleteEnabled();
}

void TFolderList::Delete()
{
    // Searching no folder at all would find no ROM set: the last one stays whatever the button.
    if (IsRow(FSelected) && FFolders.size() > 1) {
        FFolders.removeAt(FSelected);
        FSelected = -1;
    }
    UpdateDeleteEnabled();
}

void TFolderList::MoveUp()
{
    if (IsRow(FSelected) && FSelected > 0)
        Move(FSelected, FSelected - 1);
}

void TFolderList::MoveDown()
{
    if (IsRow(FSelected) && FSelected < FFolders.size() - 1)
        Move(FSelected, FSelected + 1);
}

void TFolderList::Move(int from, int to)
{
    FFolders.move(from, to);
    FSelected = to;
}

void TFolderList::BeginDrag(int index)
{
    if (!IsRow(index))
        return;
    FTempStr = FFolders[index];
    FOldIndex = index;
    FDragging = true;
}

TDragCursor TFolderList::DragOver(int index) const
{
    return FDragging && IsRow(index) && index != FOldIndex ? TDragCursor::Drag : TDragCursor::NoDrop;
}

bool TFolderList::EndDrag(int index)
{
    const bool drop = DragOver(index) == TDragCursor::Drag;
    FDragging = false;
    if (!drop)
        return false;
    // The index is the row the folder ends on, in either direction: dragging row 0 of A, B, C to
    // row 2 leaves B, C, and A then goes in at 2.
    FFolders.removeAt(FOldIndex);
    FFolders.insert(index, FTempStr);
    FSelected = index;
    FOldIndex = index;
    return true;
}

int TFolderList::ScrollExtent(int clientWidth, const QStringList& folders,
                              const std::function<int(const QString&)>& textWidth, int padding)
{
    int extent = clientWidth;
    for (const QString& folder : folders) {
        const int width = textWidth(folder);
        // The extent compared here may already include padding: from 100 with padding 4, widths
        // 120 and 122 give 124, as 122 no longer exceeds it.
        if (width > extent)
            extent = width + padding;
    }
    return extent;
}
