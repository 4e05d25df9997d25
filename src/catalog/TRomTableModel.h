// TRomTableModel: the ROM Browser's game list as a table model over the view; it holds no rows of
// its own and answers each visible cell from the record the view points at.
#pragma once

#include "RomView.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <array>

class TRomTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 7;
    // Design widths of the seven columns, in design order.
    static constexpr std::array<int, ColumnCount> DesignWidths{290, 52, 70, 120, 208, 50, 40};
    // The widths "Reset listview arrangement" gives: Played comes back at 40, narrower than it
    // starts, as that action always had it.
    static constexpr std::array<int, ColumnCount> ResetWidths{290, 52, 70, 120, 208, 40, 40};

    explicit TRomTableModel(const TViewList& viewList, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of one cell, design column 0..6.
    static QString CellText(const TROMList& rom, int column);
    static QString ColumnTitle(int column);

    // The view list is about to be replaced / has been replaced.
    void BeginRebuild() { beginResetModel(); }
    void EndRebuild() { endResetModel(); }
    // The texts or states of one row / of every row changed in place.
    void RowChanged(int row);
    void AllChanged();

    // Icons for Rom_State 0, 1 and 2.
    void SetStateIcons(const std::array<QIcon, 3>& icons) { FIcons = icons; }

private:
    const TViewList& FViewList;
    std::array<QIcon, 3> FIcons;
};
