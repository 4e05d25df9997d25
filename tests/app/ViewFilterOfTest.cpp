// Tests that the ROM Browser's view filter is taken field by field from the settings.
#include "ViewFilterOf.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ViewFilterOf, DefaultSettingsFilterNothing)
{
    EXPECT_EQ(ViewFilterOf(TSettings()), TViewFilter());
}

struct TFieldCase
{
    const char* Name;
    std::function<void(TSettings&)> SetSetting;
    std::function<void(TViewFilter&)> SetField;
};

TEST(ViewFilterOf, EachFieldComesFromItsOwnSetting)
{
    const TFieldCase cases[] = {
        {"RomCondition", [](TSettings& s) { s.RomCondition = 2; },
         [](TViewFilter& f) { f.RomCondition = 2; }},
        {"QueryWord", [](TSettings& s) { s.QueryWord = QStringLiteral("street"); },
         [](TViewFilter& f) { f.QueryWord = QStringLiteral("street"); }},
        {"MakerFilter", [](TSettings& s) { s.MakerFilter = QStringLiteral("Capcom"); },
         [](TViewFilter& f) { f.MakerFilter = QStringLiteral("Capcom"); }},
        {"SystemFilter", [](TSettings& s) { s.SystemFilter = QStringLiteral("CPS1"); },
         [](TViewFilter& f) { f.SystemFilter = QStringLiteral("CPS1"); }},
        {"ChipFilter", [](TSettings& s) { s.ChipFilter = QStringLiteral("YM2151"); },
         [](TViewFilter& f) { f.ChipFilter = QStringLiteral("YM2151"); }},
        {"SortHistory", [](TSettings& s) { s.SortHistory = {-4, 1, 2, 3, 5, 6, 7}; },
         [](TViewFilter& f) { f.SortHistory = {-4, 1, 2, 3, 5, 6, 7}; }},
    };
    for (const TFieldCase& c : cases) {
        TSettings settings;
        c.SetSetting(settings);
        TViewFilter expected;
        c.SetField(expected);
        EXPECT_EQ(ViewFilterOf(settings), expected) << c.Name;
    }
}

} // namespace

TEST(ViewFilterOf, StoredFilterReadsBackTheSame)
{
    TViewFilter filter;
    filter.RomCondition = 2;
    filter.QueryWord = QStringLiteral("run");
    filter.MakerFilter = QStringLiteral("Capcom");
    filter.SystemFilter = QStringLiteral("CPS-2");
    filter.ChipFilter = QStringLiteral("QSound");
    filter.SortHistory = {-3, 1, 2, 4, 5, 6, 7};
    TSettings settings;
    StoreViewFilter(filter, settings);
    EXPECT_EQ(ViewFilterOf(settings), filter);
}
