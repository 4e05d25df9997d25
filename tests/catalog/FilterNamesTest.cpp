// Tests of the filter value lists: manufacturer and chip names, and the fixed system names.
#include "FilterNames.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>

namespace {
// Fixed so that the sorted order expected below does not depend on the locale of the machine.
const QLocale English(QLocale::English, QLocale::UnitedStates);

// One record per pair, in the given order and with only Maker and Hard set. The order matters
// where two records spell a name differently, as the earlier spelling is kept.
TCatalog CatalogOf(const std::vector<std::pair<QString, QString>>& makersAndHards)
{
    TCatalog catalog;
    for (const auto& [maker, hard] : makersAndHards) {
        TROMList rom;
        rom.Maker = maker;
        rom.Hard = hard;
        catalog.RomList.push_back(rom);
    }
    // Kept equal to the list size by hand, as BuildRomList does not fill this catalogue.
    catalog.NumGames = static_cast<int>(catalog.RomList.size());
    return catalog;
}
} // namespace

TEST(SplitMakerNames, Examples)
{
    struct Case
    {
        QString Maker;
        QStringList Names;
    };
    // The lists are compared in order: where a text gives several names, the later part comes
    // first. At most three names result, so "Alpha/Beta/Gamma/Delta" keeps "Gamma/Delta" whole. A
    // distributor normally counts as a name (Atari), but the Mitchell text yields Mitchell alone.
    const Case cases[] = {
        {"[Toaplan] Taito", {"Taito", "Toaplan"}},
        {"Namco, distributed by Atari", {"Atari", "Namco"}},
        {"Alpha/Beta/Gamma/Delta", {"Gamma/Delta", "Beta", "Alpha"}},
        {"Konami Corp.", {"Konami"}},
        {"Namco (Japan)", {"Namco"}},
        {"Foo Corporation", {"Foo"}},
        {"Foo Corporation.", {"Foo"}},
        {"Taito America Corporation", {"Taito"}},
        {"Taito America Corp.", {"Taito"}},
        {"Irem America", {"Irem"}},
        {"Data East USA", {"Data East"}},
        {"Disney Interactive Studios", {"Disney"}},
        {"Mitchell, distributed by Capcom", {"Mitchell"}},
        {"ATW USA, Inc.", {"ATW"}},
        {"Irem America Corp.", {"Irem"}},
        {"Sega / Namco", {"Namco", "Sega"}},
        {"Capcom + Arika", {"Arika", "Capcom"}},
        {"Capcom, supported by Arika", {"Arika", "Capcom"}},
        {"[Foo]", {"Foo"}},
        {"Foo]", {"Foo"}},
        {"Foo] Bar", {"Bar", "Foo"}},
        {"(Foo)", {}},
        {"  ", {}},
        {"", {}},
        {"Sega / ", {"Sega"}},
        {"Taito", {"Taito"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitMakerNames(c.Maker), c.Names) << c.Maker.toStdString();
}

TEST(SplitChipNames, Examples)
{
    struct Case
    {
        QString Hard;
        QStringList Names;
    };
    // Chips keep their reading order, unlike makers. Commas and the word "or" in either case
    // separate them, quotes protect a comma, and text in parentheses is dropped, so "(none)"
    // leaves no name.
    const Case cases[] = {
        {"YM2151, YM3012 or YM3014, MSM6295 (x2)", {"YM2151", "YM3012", "YM3014", "MSM6295"}},
        {"YM2612 OR SN76489", {"YM2612", "SN76489"}},
        {"Z80 (4 MHz)", {"Z80"}},
        {"\"Custom, 8-bit\", DAC", {"Custom, 8-bit", "DAC"}},
        {"", {}},
        {" , ,", {}},
        {"(none)", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitChipNames(c.Hard), c.Names) << c.Hard.toStdString();
}

TEST(BuildFilterNames, SortedDistinctWithoutRegardToCaseFirstFormWins)
{
    // "taito" in the first record beats "Taito" in the third, just as "ym2151" beats "YM2151 (x2)"
    // once the count is cut off. "[Toaplan] Taito" adds only Toaplan.
    TCatalog catalog = CatalogOf({
        {"taito", "ym2151, DAC"},
        {"Data East", "YM2151 (x2)"},
        {"Taito", "dac"},
        {"[Toaplan] Taito", ""},
        {"Banpresto", "OKIM6295"},
        {"atlus", "okim6295 or YM2203"},
    });
    BuildFilterNames(catalog, English);
    EXPECT_EQ(catalog.MakerNames, QStringList({"atlus", "Banpresto", "Data East", "taito", "Toaplan"}));
    EXPECT_EQ(catalog.ChipNames, QStringList({"DAC", "OKIM6295", "ym2151", "YM2203"}));
}

TEST(BuildFilterNames, AnEmptyCatalogueGivesEmptyLists)
{
    TCatalog catalog;
    // A leftover value shows that the lists are replaced and not added to.
    catalog.MakerNames = QStringList{"stale"};
    BuildFilterNames(catalog, English);
    EXPECT_TRUE(catalog.MakerNames.isEmpty());
    EXPECT_TRUE(catalog.ChipNames.isEmpty());
}

TEST(SystemNames, SystemsTheFixedNamesMissFollowThem)
{
    TCatalog catalog;
    for (const char* system : {"Sega Genesis/MegaDrive", "Nintendo Game Boy", "Namco System 12",
                               "nintendo game boy", "Atari 8-bit", ""}) {
        TROMList rom;
        rom.System = QString::fromUtf8(system);
        catalog.RomList.push_back(rom);
    }
    BuildFilterNames(catalog, English);
    // The Game Boy appears once, in its first spelling; the empty system and those among the fixed
    // names are left out.
    EXPECT_EQ(catalog.OtherSystemNames, (QStringList{"Atari 8-bit", "Nintendo Game Boy"}));
    const QStringList names = SystemFilterNames(catalog);
    // 89 fixed names plus the 2 others, which therefore start at index 89.
    ASSERT_EQ(names.size(), 91);
    EXPECT_EQ(names.mid(89), catalog.OtherSystemNames);
}

TEST(SystemNames, FixedListAsWritten)
{
    const QStringList& names = SystemNames();
    ASSERT_EQ(names.size(), 89);
    EXPECT_EQ(names.first(), "Asterix");
    EXPECT_EQ(names.last(), "Y Board");
    // The repeated entry is expected; dropping one would change the size checked above.
    EXPECT_EQ(names.count("ITech32"), 2);
    EXPECT_EQ(names.indexOf("Namco System 1"), 44);
    EXPECT_TRUE(names.contains("Sega Genesis/MegaDrive"));
    EXPECT_TRUE(names.contains("Taito Sound Board '84"));
}
