// TRomBrowser: the ROM Browser's logic without its window: the filters and sort, the view with its
// table model, the row to keep selected, and the texts the window shows for a game and its actions.
#pragma once

#include "RomView.h"
#include "TRomTableModel.h"
#include "TViewSortCache.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the info group shows for the selected game, or for none.
struct TGameInfo
{
    QString Caption = QStringLiteral("Game Info");
    QString Desc = QStringLiteral("--");
    QString Manu = QStringLiteral("--");
    QString System = QStringLiteral("--");
    QString Hard = QStringLiteral("--");
    bool Enabled = false;

    bool operator==(const TGameInfo&) const = default;
};

// Where the status bar puts its panels and the progress bar, for one width of the bar.
struct TStatusLayout
{
    std::array<int, 4> Widths{}; // panels 0..3
    int ProgressLeft = 0;
    int ProgressWidth = 0;
};

using TColumnValues = std::array<int, TRomTableModel::ColumnCount>;

class TRomBrowser
{
public:
    explicit TRomBrowser(TCatalog& catalog);

    TViewFilter& Filter() { return FFilter; }
    const TViewFilter& Filter() const { return FFilter; }
    const TViewList& ViewList() const { return FViewList; }
    TRomTableModel& Model() { return FModel; }
    const TCatalog& Catalog() const { return FCatalog; }

    // Ranks the catalogue for sorting; done once when the window is created, so that the first
    // click on any column sorts as fast as the later ones.
    void PrepareSort() { FSortCache.PrepareRanks(FCatalog); }

    // Rebuilds the view from the filters and the sort and resets the model. Returns the row to
    // focus: the first whose RomName equals keepName, else 0; -1 when the view is empty.
    int Rebuild(const QString& keepName);
    // The record of a row, or null outside the view.
    TROMList* Record(int row) const;
    // The row showing game (engine index), or -1 when the view does not hold it.
    int RowOf(int game) const;
    // The first row whose RomName equals name exactly, or -1.
    int FindRomName(const QString& name) const;

    // "12 / 345": the rows listed and the games known.
    QString CounterText() const;

    // The sort column the user clicked, design number 1..7.
    void PromoteSortKey(int column) { ::PromoteSortKey(FFilter.SortHistory, column); }
    // The primary sort column 0..6 and whether it ascends; column -1 when the history holds none.
    std::pair<int, bool> SortArrow() const;

    // Sets the play count of a row's game to 0 and repaints the list.
    void ResetPlayCount(int row);

    // One line per game in catalogue order: RomName, TAB, Title, TAB, Kana, CR LF.
    QString HiddenText() const;

    static TGameInfo InfoOf(const TROMList* rom);
    static QString AuditRomCaption(const TROMList* focused);
    static QString FilterBySystemCaption(const TROMList* focused);
    static bool CanResetPlayCount(const TROMList* focused) { return focused && focused->NumPlay != 0; }
    // The search text that lists exactly the games of a system.
    static QString ExactQuery(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

    // A stored column list ("290,52,..."): seven whole numbers, or nothing. Widths must not be
    // negative; an order must name each column 0..6 once, or the list would lose columns.
    static std::optional<TColumnValues> ReadColumnWidths(const QString& text);
    static std::optional<TColumnValues> ReadColumnOrder(const QString& text);
    static QString JoinColumns(const TColumnValues& values);

    // Panel 0 is 100 wide, 1 is 130, 3 is 18 and 2 takes the rest; the progress bar sits in panel 2
    // with a margin of margin pixels.
    static TStatusLayout LayoutStatusBar(int width, int margin);

private:
    TCatalog& FCatalog;
    TViewFilter FFilter;
    TViewList FViewList;
    TViewSortCache FSortCache;
    TRomTableModel FModel;
    std::vector<int> FRowOf; // by engine index
};
