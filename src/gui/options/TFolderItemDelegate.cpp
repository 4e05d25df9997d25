// TFolderItemDelegate: one line per folder; while a folder is dragged only it is highlighted.
#include "TFolderItemDelegate.h"

#include "TFolderList.h"

#include <QPainter>

namespace {
// Design pixels between the row's left edge and its text.
constexpr int TextIndent = 2;
} // namespace

TFolderItemDelegate::TFolderItemDelegate(const TFolderList& folders, QObject* parent)
    : QStyledItemDelegate(parent), FFolders(folders)
{
}

void TFolderItemDelegate::SetExtent(int extent)
{
    if (extent == FExtent)
        return;
    FExtent = extent;
    // The view lays its rows out again for the new width.
    emit sizeHintChanged(QModelIndex());
}

void TFolderItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    QColor back = palette.color(QPalette::Base);
    QColor text = palette.color(QPalette::Text);
    // While dragging, the selection would only confuse: the dragged folder alone stands out.
    const bool highlighted = FFolders.Dragging() ? index.row() == FFolders.OldIndex()
                                                 : bool(option.state & QStyle::State_Selected);
    if (highlighted) {
        back = palette.color(QPalette::Highlight);
        text = palette.color(QPalette::HighlightedText);
    } else if (FFolders.Dragging()) {
        back = palette.color(QPalette::Light);
        text = palette.color(QPalette::WindowText);
    }
    painter->save();
    painter->fillRect(option.rect, back);
    painter->setPen(text);
    painter->setFont(option.font);
    // One line, no accelerator characters: a folder's "&" is a plain character.
    painter->drawText(option.rect.adjusted(TextIndent, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize TFolderItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {FExtent, option.fontMetrics.height() + 1};
}
