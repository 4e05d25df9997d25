// Tests of the view: filters, search, sort keys, the sort history and the title prefix search.
#include "RomView.h"
#include "TViewSortCache.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>

namespace {
const QLocale English(QLocale::English, QLocale::UnitedStates);

struct TGame
{
    QString RomName;
    QString Title;
    QString Maker;
    QString System;
    int State = 0;
    QString Hard = QStringLiteral("YM2151");
    QString Year = QStringLiteral("1990");
};

TCatalog CatalogOf(const std::vector<TGame>& games)
{
    TCatalog catalog;
    for (const TGame& g : games) {
        TROMList rom;
        rom.RomName = g.RomName;
        rom.Title = g.Title;
        rom.Kana = g.Title;
        rom.Maker = g.Maker;
        rom.System = g.System;
        rom.Rom_State = g.State;
        rom.Hard = g.Hard;
        rom.Year = g.Year;
        rom.Idx = static_cast<int>(catalog.RomList.size());
        catalog.RomList.push_back(rom);
    }
    catalog.NumGames = static_cast<int>(catalog.RomList.size());
    return catalog;
}

QStringList Names(const TViewList& view)
{
    QStringList names;
    for (const TROMList* rom : view)
        names.append(rom->RomName);
    return names;
}

// Sorted by ROM name so that tests of the filters do not depend on the titles.
TViewFilter ByRomName()
{
    TViewFilter filter;
    filter.SortHistory = {3, 1, 2, 4, 5, 6, 7};
    return filter;
}

TCatalog SampleCatalog()
{
    return CatalogOf({
        {"rastan", "Rastan", "Taito", "Rastan", 1, "YM2151, MSM5205"},
        {"tigerh", "Tiger Heli", "[Toaplan] Taito", "Taito SJ System", 2, "AY-3-8910"},
        {"taitoq", "Quiz", "Capcom", "Custom", 0, "DAC"},
        {"ns1", "Galaga 88", "Namco", "Namco System 1", 1, "YM2151"},
        {"ns12", "Tekken 3", "Namco", "Namco System 12", 2, "C352"},
        {"sonic", "Sonic", "Sega", "Sega Genesis/MegaDrive", 1, "YM2612, SN76489"},
        {"exact", "TAITO", "Other", "Other", 0, "DAC"},
    });
}
} // namespace

TEST(BuildViewList, RomCondition)
{
    TCatalog catalog = SampleCatalog();
    const std::pair<int, QStringList> cases[] = {
        {0, {"exact", "ns1", "ns12", "rastan", "sonic", "taitoq", "tigerh"}},
        {1, {"ns1", "rastan", "sonic"}},
        {2, {"exact", "ns12", "taitoq", "tigerh"}},
        {3, {"sonic"}},
    };
    for (const auto& [condition, names] : cases) {
        TViewFilter filter = ByRomName();
        filter.RomCondition = condition;
        TViewList view;
        BuildViewList(catalog, filter, view, nullptr, English);
        EXPECT_EQ(Names(view), names) << condition;
    }
}

TEST(BuildViewList, Search)
{
    TCatalog catalog = SampleCatalog();
    const std::pair<QString, QStringList> cases[] = {
        {"", {"exact", "ns1", "ns12", "rastan", "sonic", "taitoq", "tigerh"}},
        {"taito", {"exact", "rastan", "taitoq", "tigerh"}}, // name, title, maker or system
        {"TAITO", {"exact", "rastan", "taitoq", "tigerh"}},
        {"\"taito\"", {"exact", "rastan"}}, // exact: a whole field equals it in any case
        {"\"", {}},
        {"\"\"", {}},
        {"\"tai", {"exact", "rastan", "taitoq", "tigerh"}},
        {"tai\"", {"exact", "rastan", "taitoq", "tigerh"}},
        {"\"a\"\"", {}}, // exact term a" equals no field
        {"ym2151", {}},  // the hardware is not searched
        {"1990", {}},    // nor the year
        {"namco system 1", {"ns1", "ns12"}},
        {"\"namco system 1\"", {"ns1"}},
        {"zzz", {}},
    };
    for (const auto& [query, names] : cases) {
        TViewFilter filter = ByRomName();
        filter.QueryWord = query;
        TViewList view;
        BuildViewList(catalog, filter, view, nullptr, English);
        EXPECT_EQ(Names(view), names) << query.toStdString();
    }
}

TEST(BuildViewList, SearchUsesTheLocaleLowerCase)
{
    TCatalog catalog =
        CatalogOf({{"a", "ÉCOLE", "M", "S"}, {"b", "Straße", "M", "S"}, {"c", "İstanbul", "M", "S"}});
    const std::pair<QString, QStringList> cases[] = {
        {"école", {"a"}},
        {"\"école\"", {"a"}},
        {"STRASSE", {}},
        {"straße", {"b"}},
    };
    for (const auto& [query, names] : cases) {
        TViewFilter filter = ByRomName();
        filter.QueryWord = query;
        TViewList view;
        BuildViewList(catalog, filter, view, nullptr, English);
        EXPECT_EQ(Names(view), names) << query.toStdString();
    }
    // Turkish: the capital I lowers to a dotless i, so "istanbul" needs the dotted capital.
    TCatalog turkish = CatalogOf({{"a", "Istanbul", "M", "S"}, {"b", "İstanbul", "M", "S"}});
    TViewFilter filter = ByRomName();
    filter.QueryWord = QStringLiteral("istanbul");
    TViewList view;
    BuildViewList(turkish, filter, view, nullptr, QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(Names(view), QStringList({"b"}));
}

TEST(BuildViewList, FilterBoxes)
{
    TCatalog catalog = SampleCatalog();
    struct Case
    {
        QString Maker;
        QString System;
        QString Chip;
        QStringList Names;
    };
    const Case cases[] = {
        {"(Manufacturer)",
         "(System)",
         "(Chip)",
         {"exact", "ns1", "ns12", "rastan", "sonic", "taitoq", "tigerh"}},
        {"--", "--", "--", {"exact", "ns1", "ns12", "rastan", "sonic", "taitoq", "tigerh"}},
        {"Taito", "(System)", "(Chip)", {"rastan", "tigerh"}},
        {"taito", "(System)", "(Chip)", {}}, // letter case counts
        {"(Manufacturer)", "Namco System 1", "(Chip)", {"ns1", "ns12"}},
        {"(Manufacturer)", "(System)", "YM2151", {"ns1", "rastan"}},
        {"Namco", "Namco System 1", "C352", {"ns12"}},
        {"", "(System)", "(Chip)", {"exact", "ns1", "ns12", "rastan", "sonic", "taitoq", "tigerh"}},
    };
    for (const Case& c : cases) {
        TViewFilter filter = ByRomName();
        filter.MakerFilter = c.Maker;
        filter.SystemFilter = c.System;
        filter.ChipFilter = c.Chip;
        TViewList view;
        BuildViewList(catalog, filter, view, nullptr, English);
        EXPECT_EQ(Names(view), c.Names) << c.Maker.toStdString() << " " << c.System.toStdString();
    }
}

TEST(BuildViewList, HoldsReferencesIntoTheCatalogue)
{
    TCatalog catalog = SampleCatalog();
    TViewList view;
    BuildViewList(catalog, ByRomName(), view, nullptr, English);
    ASSERT_FALSE(view.empty());
    view[0]->NumPlay = 42;
    EXPECT_EQ(catalog.RomList[static_cast<size_t>(view[0]->Idx)].NumPlay, 42);
    EXPECT_EQ(view[0], &catalog.RomList[static_cast<size_t>(view[0]->Idx)]);
}

TEST(CompareRoms, EachKey)
{
    TROMList a;
    TROMList b;
    const auto compare = [&](int key) {
        TSortHistory history{static_cast<std::int8_t>(key), 0, 0, 0, 0, 0, 0};
        return CompareRoms(a, b, history);
    };
    // Kana: code units, case included ("B" < "a").
    a.Kana = "B";
    b.Kana = "a";
    EXPECT_LT(compare(1), 0);
    EXPECT_GT(compare(-1), 0);
    // Year, ROM, Manufacturer, System: A-Z without regard to case, the rest by code.
    a.Year = "abc";
    b.Year = "ABD";
    EXPECT_LT(compare(2), 0);
    a.RomName = "ab";
    b.RomName = "AB";
    EXPECT_EQ(compare(3), 0);
    a.Maker = "z";
    b.Maker = "_"; // Z (0x5A) before _ (0x5F)
    EXPECT_LT(compare(4), 0);
    a.System = "é";
    b.System = "É"; // not A-Z: by code, É (0xC9) before é (0xE9)
    EXPECT_GT(compare(5), 0);
    a.NumPlay = 2;
    b.NumPlay = 10;
    EXPECT_LT(compare(6), 0);
    EXPECT_GT(compare(-6), 0);
    a.List = "Yes";
    b.List = "";
    EXPECT_LT(compare(7), 0); // "Yes" before empty
    EXPECT_GT(compare(-7), 0);
    EXPECT_EQ(compare(0), 0);
    EXPECT_EQ(compare(8), 0);
    EXPECT_EQ(compare(-9), 0);
}

TEST(CompareRoms, LaterEntriesBreakTies)
{
    TROMList a;
    TROMList b;
    a.Maker = b.Maker = "Taito";
    a.Year = "1987";
    b.Year = "1986";
    a.RomName = "a";
    b.RomName = "b";
    EXPECT_GT(CompareRoms(a, b, {4, 2, 3, 1, 5, 6, 7}), 0);
    EXPECT_LT(CompareRoms(a, b, {4, -2, 3, 1, 5, 6, 7}), 0);
    EXPECT_LT(CompareRoms(a, b, {4, 99, 3, 2, 5, 6, 7}), 0);
}

TEST(BuildViewList, SortsTitlesByKana)
{
    TCatalog catalog = CatalogOf({{"a", "Zeta", "M", "S"}, {"b", "Alpha", "M", "S"}, {"c", "Mid", "M", "S"}});
    catalog.RomList[0].Kana = "1";
    catalog.RomList[1].Kana = "3";
    catalog.RomList[2].Kana = "2";
    TViewList view;
    BuildViewList(catalog, TViewFilter(), view, nullptr, English);
    EXPECT_EQ(Names(view), QStringList({"a", "c", "b"}));
    TViewFilter filter;
    filter.SortHistory = {-1, 2, 3, 4, 5, 6, 7};
    BuildViewList(catalog, filter, view, nullptr, English);
    EXPECT_EQ(Names(view), QStringList({"b", "c", "a"}));
}

TEST(PromoteSortKey, HistoryWalk)
{
    TSortHistory history{1, 2, 3, 4, 5, 6, 7};
    const std::pair<int, TSortHistory> steps[] = {
        {4, {4, 1, 2, 3, 5, 6, 7}},   {4, {-4, 1, 2, 3, 5, 6, 7}},  {2, {2, -4, 1, 3, 5, 6, 7}},
        {2, {-2, -4, 1, 3, 5, 6, 7}}, {7, {7, -2, -4, 1, 3, 5, 6}}, {6, {6, 7, -2, -4, 1, 3, 5}},
        {0, {6, 7, -2, -4, 1, 3, 5}}, {8, {6, 7, -2, -4, 1, 3, 5}}, {-6, {6, 7, -2, -4, 1, 3, 5}},
    };
    for (const auto& [column, expected] : steps) {
        PromoteSortKey(history, column);
        EXPECT_EQ(history, expected) << column;
    }
    TSortHistory partial{1, 2, 3, 0, 0, 0, 0};
    PromoteSortKey(partial, 5); // no entry holds 5
    EXPECT_EQ(partial, (TSortHistory{1, 2, 3, 0, 0, 0, 0}));
}

TEST(FindTitlePrefix, SearchesDownAndWraps)
{
    TCatalog catalog = CatalogOf(
        {{"a", "Alpha", "", ""}, {"b", "beta", "", ""}, {"c", "Alps", "", ""}, {"d", "Delta", "", ""}});
    TViewList view;
    for (TROMList& rom : catalog.RomList)
        view.push_back(&rom);
    struct Case
    {
        QString Text;
        int Start;
        bool Wrap;
        int Row;
    };
    const Case cases[] = {
        {"al", 0, false, 0},   {"AL", 1, false, 2}, {"alph", 1, false, -1}, {"alph", 1, true, 0},
        {"BETA", 0, false, 1}, {"x", 0, true, -1},  {"d", 3, false, 3},     {"", 2, false, 2},
        {"al", -1, false, 0},  {"al", 9, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTitlePrefix(view, c.Text, c.Start, c.Wrap, English), c.Row)
            << c.Text.toStdString() << " " << c.Start;
    EXPECT_EQ(FindTitlePrefix(TViewList(), "a", 0, true, English), -1);
}

TEST(BuildViewList, CachedSortGivesTheSameViewAndFollowsChanges)
{
    // Many ties on the first keys, so that the tie-breakers and catalogue order matter.
    std::vector<TGame> games;
    const char* makers[] = {"Taito", "taito", "Namco", "_Sega", "Capcom"};
    for (int i = 0; i < 60; ++i)
        games.push_back({QStringLiteral("s%1").arg((i * 37) % 60), QStringLiteral("T%1").arg(i % 7),
                         QString::fromLatin1(makers[i % 5]), QStringLiteral("Sys%1").arg(i % 3), i % 3,
                         "YM2151", QStringLiteral("19%1").arg(80 + i % 4)});
    TCatalog catalog = CatalogOf(games);
    for (size_t i = 0; i < catalog.RomList.size(); ++i) {
        catalog.RomList[i].NumPlay = static_cast<int>(i % 4);
        catalog.RomList[i].List = i % 2 ? QStringLiteral("Yes") : QString();
    }
    const auto check = [&](TViewSortCache& cache, const TViewFilter& filter) {
        TViewList plain;
        TViewList cached;
        BuildViewList(catalog, filter, plain, nullptr, English);
        BuildViewList(catalog, filter, cached, &cache, English);
        EXPECT_EQ(Names(cached), Names(plain));
    };

    TViewSortCache cache;
    TViewFilter filter;
    const TSortHistory histories[] = {{1, 2, 3, 4, 5, 6, 7},
                                      {4, 2, 1, 3, 5, 6, 7},
                                      {-6, 7, 1, 2, 3, 4, 5},
                                      {5, 0, 9, 0, 0, 0, 0},
                                      {7, -2, 0, 0, 0, 0, 0}};
    for (const TSortHistory& history : histories) {
        filter.SortHistory = history;
        check(cache, filter);
        filter.QueryWord = QStringLiteral("t1");
        check(cache, filter);
        filter.QueryWord.clear();
        filter.RomCondition = 2;
        check(cache, filter);
        filter.RomCondition = 0;
    }

    // Changes of the records that the sort reads are followed.
    filter.SortHistory = {-6, 1, 2, 3, 4, 5, 7};
    check(cache, filter);
    catalog.RomList[5].NumPlay = 100;
    check(cache, filter);
    filter.SortHistory = {7, 1, 2, 3, 4, 5, 6};
    check(cache, filter);
    catalog.RomList[0].List = QStringLiteral("Yes");
    catalog.RomList[1].List.clear();
    check(cache, filter);
    filter.SortHistory = {1, 2, 3, 4, 5, 6, 7};
    check(cache, filter);
    catalog.RomList[3].Kana = QStringLiteral("A first");
    check(cache, filter);
    catalog.RomList[4].Kana[0] = QLatin1Char('0'); // edited in place
    check(cache, filter);
}
