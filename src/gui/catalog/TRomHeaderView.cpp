// TRomHeaderView: the header draws the sorted section itself, for the arrow's sake.
#include "TRomHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeaderV2>

TRomHeaderView::TRomHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TRomHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !isSortIndicatorShown() || logicalIndex != sortIndicatorSection()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The header hands a style "sort up" or "sort down", and styles disagree on which way each of
    // them points (Fusion draws an ascending sort with a down arrow, the Windows style with an up
    // arrow). The sorted section is drawn here as the styles draw a header, section and label,
    // with the style's plain up or down arrow where its sort indicator goes.
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QStyle* s = style();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setBrushOrigin(rect.topLeft());
    s->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    QStyleOptionHeaderV2 part = option;
    part.rect = s->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    if (part.rect.isValid())
        s->drawControl(QStyle::CE_HeaderLabel, &part, painter, this);
    part.rect = s->subElementRect(QStyle::SE_HeaderArrow, &option, this);
    const bool ascending = sortIndicatorOrder() == Qt::AscendingOrder;
    s->drawPrimitive(ascending ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &part, painter,
                     this);
    painter->restore();
}
