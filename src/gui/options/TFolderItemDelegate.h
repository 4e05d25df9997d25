// TFolderItemDelegate: draws the rows of the Options dialog's ROM folder list.
#pragma once

#include <QStyledItemDelegate>

class TFolderList;

class TFolderItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TFolderItemDelegate(const TFolderList& folders, QObject* parent);

    // The width every row takes, so that the list scrolls over it.
    void SetExtent(int extent);
    int Extent() const { return FExtent; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TFolderList& FFolders;
    int FExtent = 0;
};
