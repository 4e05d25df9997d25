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
