// TRomHeaderView: the game list's column headers, whose sort arrow points up for an ascending sort
// in every style.
#pragma once

#include <QHeaderView>

class TRomHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit TRomHeaderView(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
