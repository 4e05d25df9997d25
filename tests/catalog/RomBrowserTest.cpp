// The ROM Browser's logic without a window: view rebuilds with the kept row, texts of the info
// group and the actions, the stored column lists, the status bar layout and the sort cache.
#include "RomView.h"
#include "TRomBrowser.h"
#include "TViewSortCache.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>

namespace {

TROMList Game(const QString& rom, const QString& title, const QString& maker, const QString& system,
              int plays = 0)
{
    TROMList r;
    r.RomName = rom;
    r.Title = title;
    r.Kana = title;
    r.Maker = maker;
    r.System = system;
    r.Year = QStringLiteral("1990");
    r.NumPlay = plays;
    return r;
}

class RomBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FCatalog.RomList = {Game("b", "Bravo", "Taito", "Taito F3", 2),
                            Game("a", "Alpha", "Namco", "Namco System 1"),
                            Game("c", "Charlie", "Taito", "Taito F3")};
        for (size_t i = 0; i < FCatalog.RomList.size(); ++i)
            FCatalog.RomList[i].Idx = static_cast<int>(i);
        FCatalog.NumGames = 3;
    }

    TCatalog FCatalog;
};

TEST_F(RomBrowserTest, RebuildKeepsTheNamedRowOrFallsBackToTheFirst)
{
    TRomBrowser browser(FCatalog);
    EXPECT_EQ(browser.Rebuild(QStringLiteral("c")), 2);
    EXPECT_EQ(browser.RowOf(0), 1); // "b" sorts second by title
    browser.Filter().MakerFilter = QStringLiteral("Taito");
    EXPECT_EQ(browser.Rebuild(QStringLiteral("a")), 0);
    EXPECT_EQ(browser.RowOf(1), -1);
    EXPECT_EQ(browser.CounterText(), QStringLiteral("2 / 3"));
    browser.Filter().QueryWord = QStringLiteral("zzz");
    EXPECT_EQ(browser.Rebuild(QStringLiteral("b")), -1);
    EXPECT_EQ(browser.CounterText(), QStringLiteral("0 / 3"));
    EXPECT_EQ(browser.Record(0), nullptr);
}

TEST_F(RomBrowserTest, TextsForAGameAndForNone)
{
    const TROMList& bravo = FCatalog.RomList[0];
    EXPECT_EQ(TRomBrowser::InfoOf(nullptr), TGameInfo());
    const TGameInfo info = TRomBrowser::InfoOf(&bravo);
    EXPECT_EQ(info.Caption, QStringLiteral("b"));
    EXPECT_EQ(info.Manu, QStringLiteral("Taito, 1990"));
    EXPECT_TRUE(info.Enabled);
    EXPECT_EQ(TRomBrowser::AuditRomCaption(&bravo), QStringLiteral("&Audit b..."));
    EXPECT_EQ(TRomBrowser::AuditRomCaption(nullptr), QStringLiteral("&Audit ROM Set..."));
    EXPECT_EQ(TRomBrowser::FilterBySystemCaption(&bravo), QStringLiteral("Filter by \"Taito F3\""));
    EXPECT_EQ(TRomBrowser::FilterBySystemCaption(nullptr), QStringLiteral("Filter by System"));
    EXPECT_TRUE(TRomBrowser::CanResetPlayCount(&bravo));
    EXPECT_FALSE(TRomBrowser::CanResetPlayCount(&FCatalog.RomList[1]));
}

TEST_F(RomBrowserTest, HiddenTextListsEveryGameInCatalogueOrder)
{
    FCatalog.RomList[1].Kana = QStringLiteral("あるふぁ");
    TRomBrowser browser(FCatalog);
    browser.Filter().QueryWord = QStringLiteral("zzz"); // the view does not matter
    browser.Rebuild(QString());
    EXPECT_EQ(browser.HiddenText(),
              QStringLiteral("b\tBravo\tBravo\r\na\tAlpha\tあるふぁ\r\nc\tCharlie\tCharlie\r\n"));
}

TEST(RomBrowserColumns, StoredListsAreTakenOnlyWhole)
{
    struct TCase
    {
        const char* Text;
        bool WidthsTaken;
        bool OrderTaken;
    };
    const TCase cases[] = {
        {"290,52,70,120,208,50,40", true, false}, // widths fine; as an order it names columns 7+
        {"6,5,4,3,2,1,0", true, true},
        {"0,1,2,3,4,5", false, false},     // six values
        {"0,1,2,3,4,5,6,7", false, false}, // eight
        {"0,1,2,3,4,5,5", true, false},    // an order that loses column 6
        {"0,1,2,3,4,5,x", false, false},   // not a number
        {"-1,1,2,3,4,5,6", false, false},  // a negative width
        {"", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TRomBrowser::ReadColumnWidths(QString::fromUtf8(c.Text)).has_value(), c.WidthsTaken);
        EXPECT_EQ(TRomBrowser::ReadColumnOrder(QString::fromUtf8(c.Text)).has_value(), c.OrderTaken);
    }
    const TColumnValues order{6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(TRomBrowser::JoinColumns(order), QStringLiteral("6,5,4,3,2,1,0"));
    EXPECT_EQ(TRomBrowser::ReadColumnOrder(TRomBrowser::JoinColumns(order)), order);
}

TEST(RomBrowserStatusBar, PanelTwoTakesTheRestAndHoldsTheProgressBar)
{
    const TStatusLayout wide = TRomBrowser::LayoutStatusBar(854, 2);
    EXPECT_EQ(wide.Widths, (std::array<int, 4>{100, 130, 606, 18}));
    EXPECT_EQ(wide.ProgressLeft, 232);
    EXPECT_EQ(wide.ProgressWidth, 604);
    const TStatusLayout narrow = TRomBrowser::LayoutStatusBar(200, 2);
    EXPECT_EQ(narrow.Widths[2], 0);
    EXPECT_EQ(narrow.ProgressWidth, 0);
}

TEST_F(RomBrowserTest, SortArrowFollowsThePrimaryKey)
{
    TRomBrowser browser(FCatalog);
    EXPECT_EQ(browser.SortArrow(), std::make_pair(0, true));
    browser.PromoteSortKey(rcSystem);
    EXPECT_EQ(browser.SortArrow(), std::make_pair(4, true));
    browser.PromoteSortKey(rcSystem);
    EXPECT_EQ(browser.SortArrow(), std::make_pair(4, false));
    browser.Filter().SortHistory[0] = 9;
    EXPECT_EQ(browser.SortArrow().first, -1);
}

// The ranks prepared once per catalogue give the order of a full comparison sort, for every key
// as primary in both directions, with ties, case folding and play counts changing between sorts.
TEST(ViewSortCacheRanks, EveryPrimaryKeyOrdersAsTheComparison)
{
    TCatalog catalog;
    const char* names[] = {"b", "A", "c", "a2", "B3", "d"};
    const char* kanas[] = {"x", "X", "y", "x", "z", "Y"};
    const char* years[] = {"1990", "1989?", "1990", "198x", "1989", "1990"};
    const char* makers[] = {"taito", "Taito", "Namco", "namco", "Sega", "taito"};
    for (int i = 0; i < 6; ++i) {
        TROMList rom = Game(QString::fromUtf8(names[i]), QString(), QString::fromUtf8(makers[i]),
                            i % 2 ? QStringLiteral("Sys A") : QStringLiteral("sys a"), i % 3);
        rom.Kana = QString::fromUtf8(kanas[i]);
        rom.Year = QString::fromUtf8(years[i]);
        rom.List = i % 2 ? QStringLiteral("Yes") : QString();
        rom.Idx = i;
        catalog.RomList.push_back(rom);
    }
    catalog.NumGames = 6;
    TViewSortCache cache;
    cache.PrepareRanks(catalog);
    const auto names_of = [](const TViewList& view) {
        QStringList out;
        for (const TROMList* rom : view)
            out << rom->RomName;
        return out;
    };
    for (int round = 0; round < 3; ++round) {
        for (int key = -7; key <= 7; ++key) {
            if (key == 0)
                continue;
            SCOPED_TRACE(key);
            TViewFilter filter;
            PromoteSortKey(filter.SortHistory, std::abs(key));
            if (key < 0)
                PromoteSortKey(filter.SortHistory, -key);
            TViewList plain;
            TViewList cached;
            BuildViewList(catalog, filter, plain);
            BuildViewList(catalog, filter, cached, &cache);
            EXPECT_EQ(names_of(cached), names_of(plain));
        }
        // Play counts and list flags change without the text keys changing; in the last round a
        // list text other than "Yes" or empty takes the comparison sort instead of packed ranks.
        catalog.RomList[0].NumPlay = 40;
        catalog.RomList[3].List = round == 0 ? QStringLiteral("Yes") : QStringLiteral("maybe");
    }
}

} // namespace
