// TRomBrowser: the ROM Browser's view, selection keeping and texts.
#include "TRomBrowser.h"

#include "CommonText.h"

#include <QStringList>

#include <algorithm>

// Keeps one view of the catalogue and answers the window's questions about it. Rebuild refills
// FViewList with pointers into RomList, and the model, bound to that same list, shows the result.
// FRowOf is the reverse index made in the same pass, so rows and games agree only until RomList is
// reallocated or reordered; Rebuild must follow such a change. The static methods need no view and
// turn records, stored settings and sizes into what the window shows.
TRomBrowser::TRomBrowser(TCatalog& catalog) : FCatalog(catalog), FModel(FViewList) {}

int TRomBrowser::Rebuild(const QString& keepName)
{
    // The list must change only between these two calls, because attached views read rows through
    // the model.
    FModel.BeginRebuild();
    BuildViewList(FCatalog, FFilter, FViewList, &FSortCache);
    FModel.EndRebuild();

    // Games that the filters leave out keep -1, which RowOf passes on.
    FRowOf.assign(FCatalog.RomList.size(), -1);
    const TROMList* first = FCatalog.RomList.data();
    // The distance from the first record is the game's index: if row 3 shows the record at
    // position 12, FRowOf[12] becomes 3. This holds only for pointers into RomList itself.
    for (size_t row = 0; row < FViewList.size(); ++row)
        FRowOf[static_cast<size_t>(FViewList[row] - first)] = static_cast<int>(row);

    if (FViewList.empty())
        return -1;
    // When the name is empty or has been filtered out, the focus falls back to the first row.
    const int kept = keepName.isEmpty() ? -1 : FindRomName(keepName);
    return kept >= 0 ? kept : 0;
}

TROMList* TRomBrowser::Record(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= FViewList.size())
        return nullptr;
    return FViewList[static_cast<size_t>(row)];
}

int TRomBrowser::RowOf(int game) const
{
    if (game < 0 || static_cast<size_t>(game) >= FRowOf.size())
        return -1;
    return FRowOf[static_cast<size_t>(game)];
}

int TRomBrowser::FindRomName(const QString& name) const
{
    for (size_t row = 0; row < FViewList.size(); ++row)
        if (FViewList[row]->RomName == name)
            return static_cast<int>(row);
    return -1;
}

QString TRomBrowser::CounterText() const
{
    return QString::number(FViewList.size()) + QStringLiteral(" / ") + QString::number(FCatalog.NumGames);
}

std::pair<int, bool> TRomBrowser::SortArrow() const
{
    const int entry = FFilter.SortHistory[0];
    // The sign holds the direction and the size holds the column counted from 1: -3 gives column 2
    // descending, while 0 gives no column.
    const int column = std::abs(entry);
    if (column < 1 || column > TRomTableModel::ColumnCount)
        return {-1, true};
    return {column - 1, entry > 0};
}

void TRomBrowser::ResetPlayCount(int row)
{
    TROMList* rom = Record(row);
    if (!rom)
        return;
    rom->NumPlay = 0;
    // Only the cells are refreshed. The view is not sorted again, so the row keeps its place even
    // when the list is ordered by play count.
    FModel.AllChanged();
}

QString TRomBrowser::HiddenText() const
{
    QString text;
    const QChar tab = QLatin1Char('\t');
    // Walks the whole catalogue rather than the view, so filters and sorting have no effect on the
    // text.
    for (const TROMList& rom : FCatalog.RomList)
        text += rom.RomName + tab + rom.Title + tab + rom.Kana + QLatin1String("\r\n");
    return text;
}

TGameInfo TRomBrowser::InfoOf(const TROMList* rom)
{
    TGameInfo info;
    // Without a record the defaults of TGameInfo stand: dashes, and Enabled false.
    if (!rom)
        return info;
    info.Caption = rom->RomName;
    info.Desc = rom->Title;
    info.Manu = rom->Maker + QStringLiteral(", ") + rom->Year;
    info.System = rom->System;
    info.Hard = rom->Hard;
    info.Enabled = true;
    return info;
}

QString TRomBrowser::AuditRomCaption(const TROMList* focused)
{
    return focused ? QStringLiteral("&Audit ") + focused->RomName + QStringLiteral("...")
                   : QStringLiteral("&Audit ROM Set...");
}

QString TRomBrowser::FilterBySystemCaption(const TROMList* focused)
{
    return focused ? QStringLiteral("Filter by ") + ExactQuery(focused->System)
                   : QStringLiteral("Filter by System");
}

namespace {
std::optional<TColumnValues> ReadColumnValues(const QString& text)
{
    QStringList fields;
    if (SplitCommaList(text, fields) != TRomTableModel::ColumnCount)
        return std::nullopt;
    TColumnValues values{};
    for (int i = 0; i < TRomTableModel::ColumnCount; ++i) {
        const std::optional<int> value = ParseDecimalInt(fields[i].trimmed());
        // One unreadable field rejects the whole list, so a caller never gets a half-filled array.
        if (!value)
            return std::nullopt;
        values[static_cast<size_t>(i)] = *value;
    }
    return values;
}
} // namespace

std::optional<TColumnValues> TRomBrowser::ReadColumnWidths(const QString& text)
{
    std::optional<TColumnValues> widths = ReadColumnValues(text);
    if (widths && std::any_of(widths->begin(), widths->end(), [](int w) { return w < 0; }))
        return std::nullopt;
    return widths;
}

std::optional<TColumnValues> TRomBrowser::ReadColumnOrder(const QString& text)
{
    std::optional<TColumnValues> order = ReadColumnValues(text);
    if (!order)
        return std::nullopt;
    // A sorted copy must read 0 to 6. With "0,1,2,3,4,5,5" position 6 holds 5, so the order is
    // refused; the unsorted original is what gets returned.
    TColumnValues sorted = *order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < TRomTableModel::ColumnCount; ++i)
        if (sorted[static_cast<size_t>(i)] != i)
            return std::nullopt;
    return order;
}

QString TRomBrowser::JoinColumns(const TColumnValues& values)
{
    QStringList fields;
    for (const int value : values)
        fields << QString::number(value);
    return fields.join(QLatin1Char(','));
}

TStatusLayout TRomBrowser::LayoutStatusBar(int width, int margin)
{
    TStatusLayout layout;
    layout.Widths = {100, 130, 0, 18};
    // A width of 854 leaves 854 - 100 - 130 - 18 = 606. With a margin of 4 the progress bar starts
    // at 234 and is 602 wide. A bar narrower than the fixed panels gives 0, not a negative width.
    layout.Widths[2] = std::max(0, width - layout.Widths[0] - layout.Widths[1] - layout.Widths[3]);
    layout.ProgressLeft = layout.Widths[0] + layout.Widths[1] + margin;
    layout.ProgressWidth = std::max(0, layout.Widths[2] - margin);
    return layout;
}
