// TRomTableModel: the game list's cells, colours and icons, answered from the view.
#include "TRomTableModel.h"

#include <QBrush>
#include <QColor>

// Translates rows and columns into fields of the records that the view list points at. The list
// belongs to the caller and is held by reference, so it must outlive the model. Replacing its
// contents has to happen between BeginRebuild and EndRebuild, while edits to records in place are
// announced with RowChanged or AllChanged. CellText and ColumnTitle share one column numbering,
// which data and headerData also use for alignment.
TRomTableModel::TRomTableModel(const TViewList& viewList, QObject* parent)
    : QAbstractTableModel(parent), FViewList(viewList)
{
}

int TRomTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(FViewList.size());
}

int TRomTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TRomTableModel::CellText(const TROMList& rom, int column)
{
    switch (column) {
    case 0:
        return rom.Title;
    case 1:
        return rom.Year;
    case 2:
        return rom.RomName;
    case 3:
        return rom.Maker;
    case 4:
        return rom.System;
    case 5:
        return QString::number(rom.NumPlay);
    case 6:
        return rom.List;
    default:
        return QString();
    }
}

QString TRomTableModel::ColumnTitle(int column)
{
    static const std::array<QString, ColumnCount> titles{
        QStringLiteral("Title"),        QStringLiteral("Year"),   QStringLiteral("ROM"),
        QStringLiteral("Manufacturer"), QStringLiteral("System"), QStringLiteral("Played"),
        QStringLiteral("List")};
    return column >= 0 && column < ColumnCount ? titles[static_cast<size_t>(column)] : QString();
}

QVariant TRomTableModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the current list, so an index that outlived a shorter rebuild
    // yields nothing instead of reading past the end.
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= FViewList.size())
        return QVariant();
    const TROMList& rom = *FViewList[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(rom, index.column());
    case Qt::DecorationRole:
        // The state is used as an array position below, so a value outside 0 to 2 shows no icon.
        if (index.column() == 0 && rom.Rom_State >= 0 && rom.Rom_State <= 2)
            return FIcons[static_cast<size_t>(rom.Rom_State)];
        return QVariant();
    case Qt::ForegroundRole:
        if (rom.Rom_State == 1)
            return QVariant(); // the list's own text colour
        // State 2 is red; state 0 and any unexpected value are grey.
        return QBrush(rom.Rom_State == 2 ? QColor(255, 0, 0) : QColor(128, 128, 128));
    case Qt::BackgroundRole:
        // Every second row is shaded by its position in the view, so the stripes stay regular
        // after sorting.
        return index.row() % 2 == 1 ? QVariant(QBrush(QColor(249, 249, 249))) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == 5)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TRomTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return ColumnTitle(section);
    // Matches the right alignment that data gives the Played cells.
    if (role == Qt::TextAlignmentRole && section == 5)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags TRomTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

void TRomTableModel::RowChanged(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= FViewList.size())
        return;
    // The range spans all columns because a changed state recolours the whole row, not just the
    // icon cell.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TRomTableModel::AllChanged()
{
    // With no rows the last row would be -1, and index would return invalid corners for the
    // signal.
    if (FViewList.empty())
        return;
    emit dataChanged(index(0, 0), index(static_cast<int>(FViewList.size()) - 1, ColumnCount - 1));
}
