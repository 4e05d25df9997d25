// TFolderList: the Options dialog's list of ROM folders: the selection, the rule that the last
// folder stays, moves up and down, the reordering by drag and drop, and the horizontal extent.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The cursor over the list while a folder is dragged.
enum class TDragCursor
{
    NoDrop, // over no folder, or over the dragged one
    Drag,   // over another folder: a release moves the dragged one there
};

// Everything runs on the GUI thread. Indexes are rows of the list; -1 is "none".
class TFolderList
{
public:
    // A new list without a selection.
    void SetFolders(const QStringList& folders);
    const QStringList& Folders() const { return FFolders; }
    qsizetype Count() const { return FFolders.size(); }
    int Selected() const { return FSelected; }
    bool DeleteEnabled() const { return FDeleteEnabled; }

    // A click on the row at index, or -1 below the last one (the selection then stays). Delete
    // is enabled only while there is more than one folder.
    void Click(int index);
    // Appended at the end, also when the list has it already.
    void Add(const QString& folder);
    // Removes the selected folder, never the last one; nothing is selected afterwards.
    void Delete();
    // The selected folder one place up or down; it stays selected.
    void MoveUp();
    void MoveDown();

    // A press on the folder at index starts a drag; anywhere else nothing.
    void BeginDrag(int index);
    // The cursor while the mouse is over index (-1: over no folder).
    TDragCursor DragOver(int index) const;
    // The release over index: over another folder the dragged one takes its place and is
    // selected. True when the list changed. The drag ends in any case.
    bool EndDrag(int index);
    bool Dragging() const { return FDragging; }
    int OldIndex() const { return FOldIndex; }
    const QString& TempStr() const { return FTempStr; }

    // The width the list scrolls over: the client width, widened for each folder in order whose
    // text is wider than the extent so far to that text's width plus padding.
    static int ScrollExtent(int clientWidth, const QStringList& folders,
                            const std::function<int(const QString&)>& textWidth, int padding);

private:
    void Move(int from, int to);
    bool IsRow(int index) const { return index >= 0 && index < FFolders.size(); }
    void UpdateDeleteEnabled() { FDeleteEnabled = FFolders.size() > 1; }

    QStringList FFolders;
    int FSelected = -1;
    bool FDeleteEnabled = false;
    bool FDragging = false;
    int FOldIndex = -1;
    QString FTempStr;
};
