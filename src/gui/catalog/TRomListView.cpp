// TRomListView: the game list with title type-ahead.
#include "TRomListView.h"

#include "TRomHeaderView.h"

#include <QApplication>
#include <QHeaderView>

TRomListView::TRomListView(QWidget* parent) : QTreeView(parent)
{
    setHeader(new TRomHeaderView(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Stored widths come back as they were saved, however narrow.
    header()->setMinimumSectionSize(0);
}

void TRomListView::keyboardSearch(const QString& search)
{
    if (!FindPrefix || search.isEmpty())
        return;
    // Keys typed in quick succession extend the text, as in any list; a pause starts anew.
    const bool continuing =
        FSinceLastKey.isValid() && FSinceLastKey.elapsed() < QApplication::keyboardInputInterval();
    FSinceLastKey.start();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int start;
    if (continuing) {
        FTyped += search;
        start = current < 0 ? 0 : current;
    } else {
        FTyped = search;
        start = current + 1;
    }
    const int row = FindPrefix(FTyped, start, true);
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}
