// The value lists of the ROM Browser's filters.
#include "FilterNames.h"

#include "CatalogText.h"
#include "CommonText.h"
#include "TCollatedNames.h"

namespace {
void AddName(QStringList& names, QStringView name)
{
    QString trimmed = TrimBlanks(name);
    if (!trimmed.isEmpty())
        names.append(std::move(trimmed));
}
} // namespace

QStringList SplitMakerNames(const QString& maker)
{
    QStringList names;
    QString m = maker;

    static const std::pair<const char*, const char*> renamings[] = {
        {"Irem America", "Irem"},
        {"Data East USA", "Data East"},
        {"Disney Interactive Studios", "Disney"},
        {"Mitchell, distributed by Capcom", "Mitchell"},
        {"ATW USA, Inc.", "ATW"},
    };
    for (const auto& [from, to] : renamings)
        if (m == QLatin1String(from))
            m = QLatin1String(to);

    if (m.contains(QLatin1String("America Corporation")) || m.contains(QLatin1String("America Corp.")))
        m.truncate(m.indexOf(QLatin1String("America")));
    else if (m.contains(QLatin1String("Corp.")))
        m.truncate(m.indexOf(QLatin1String("Corp.")));
    else if (m.contains(QLatin1String("Corporation")))
        m.truncate(m.indexOf(QLatin1String("Corporation")));

    if (m.contains(QLatin1Char('(')) && m.contains(QLatin1Char(')')))
        m = TrimBlanks(QStringView(m).left(m.indexOf(QLatin1Char('('))));

    if (m.startsWith(QLatin1Char('[')))
        m.remove(0, 1);
    const qsizetype close = m.indexOf(QLatin1Char(']'));
    if (close >= 0 && close == m.size() - 1)
        m.chop(1);
    else
        m.replace(QLatin1Char(']'), QLatin1Char('/'));

    for (const char* joint : {" / ", " + ", ", supported by ", ", distributed by "})
        m.replace(QLatin1String(joint), QLatin1String("/"));

    const qsizetype slash = m.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        QString r = m.mid(slash + 1);
        const qsizetype second = r.indexOf(QLatin1Char('/'));
        if (second >= 0) {
            AddName(names, QStringView(r).mid(second + 1));
            r.truncate(second);
        }
        AddName(names, r);
        m.truncate(slash);
    }
    AddName(names, m);
    return names;
}

QStringList SplitChipNames(const QString& hard)
{
    QString text = hard;
    text.replace(QLatin1String(" or "), QLatin1String(","), Qt::CaseInsensitive);
    QStringList pieces;
    SplitCommaList(text, pieces);
    QStringList names;
    for (const QString& piece : pieces) {
        const qsizetype paren = piece.indexOf(QLatin1Char('('));
        AddName(names, paren >= 0 ? QStringView(piece).left(paren) : QStringView(piece));
    }
    return names;
}

void BuildFilterNames(TCatalog& catalog, const QLocale& locale)
{
    TCollatedNames makers(locale);
    TCollatedNames chips(locale);
    for (const TROMList& rom : catalog.RomList) {
        for (const QString& name : SplitMakerNames(rom.Maker))
            makers.Add(name);
        for (const QString& name : SplitChipNames(rom.Hard))
            chips.Add(name);
    }
    catalog.MakerNames = makers.Names();
    catalog.ChipNames = chips.Names();

    TCollatedNames systems(locale);
    for (const TROMList& rom : catalog.RomList) {
        const QString system = rom.System.trimmed();
        if (system.isEmpty())
            continue;
        const bool fixed = std::any_of(SystemNames().begin(), SystemNames().end(),
                                       [&](const QString& name) { return system.contains(name); });
        if (!fixed)
            systems.Add(system);
    }
    catalog.OtherSystemNames = systems.Names();
}

QStringList SystemFilterNames(const TCatalog& catalog)
{
    return SystemNames() + catalog.OtherSystemNames;
}

const QStringList& SystemNames()
{
    // "ITech32" stands twice, as the list has always had it; the filter box shows both entries.
    static const QStringList names = {
        QStringLiteral("Asterix"),
        QStringLiteral("Atari System 1"),
        QStringLiteral("Atari System 2"),
        QStringLiteral("Bally/Midway Super Sound I/O"),
        QStringLiteral("Baraduke"),
        QStringLiteral("Big Run"),
        QStringLiteral("CPS-1"),
        QStringLiteral("Capcom QSound"),
        QStringLiteral("Crude Buster"),
        QStringLiteral("DECO32"),
        QStringLiteral("DECO8"),
        QStringLiteral("Do! Run Run"),
        QStringLiteral("Double Dragon"),
        QStringLiteral("Equites Sound Board"),
        QStringLiteral("F3/Super Z/JC Systems"),
        QStringLiteral("GX400"),
        QStringLiteral("Galaga"),
        QStringLiteral("Gauntlet"),
        QStringLiteral("Ghosts and Goblins"),
        QStringLiteral("Gottlieb System 3"),
        QStringLiteral("Gunbird"),
        QStringLiteral("ITech32"),
        QStringLiteral("Irem M62"),
        QStringLiteral("Irem M72/M81/M83/M97/M99"),
        QStringLiteral("Irem M92"),
        QStringLiteral("ITech32"),
        QStringLiteral("Jaleco Mega System 1"),
        QStringLiteral("Jaleco Mega System 32"),
        QStringLiteral("JSA-1"),
        QStringLiteral("JSA-2"),
        QStringLiteral("JSA-3"),
        QStringLiteral("Konami Hornet"),
        QStringLiteral("Legion"),
        QStringLiteral("M1 HLE driver"),
        QStringLiteral("Mappy"),
        QStringLiteral("Midway DCS95"),
        QStringLiteral("Midway Digital Compressed Sound"),
        QStringLiteral("Mitchel"),
        QStringLiteral("Model 1/2"),
        QStringLiteral("Model 2A/2B/2C"),
        QStringLiteral("Model 3"),
        QStringLiteral("Mystic Warrior"),
        QStringLiteral("Namco NA-1/2"),
        QStringLiteral("Namco ND-1"),
        QStringLiteral("Namco System 1"),
        QStringLiteral("Namco System 2"),
        QStringLiteral("Namco System 12"),
        QStringLiteral("Namco System 21"),
        QStringLiteral("Namco System 22"),
        QStringLiteral("Namco System 86"),
        QStringLiteral("Namco Super System 22"),
        QStringLiteral("Neo Geo"),
        QStringLiteral("Ninja Gaiden"),
        QStringLiteral("OutRun"),
        QStringLiteral("Parodius"),
        QStringLiteral("Psycho Soldier"),
        QStringLiteral("Raiden"),
        QStringLiteral("Raizing"),
        QStringLiteral("Rastan"),
        QStringLiteral("Robocop"),
        QStringLiteral("Round Up 5"),
        QStringLiteral("Salamander"),
        QStringLiteral("Scramble / Super Cobra"),
        QStringLiteral("Sega Digital Sound Board"),
        QStringLiteral("Sega Genesis/MegaDrive"),
        QStringLiteral("Sega System 1/2"),
        QStringLiteral("Seibu SPI"),
        QStringLiteral("Side Arms"),
        QStringLiteral("Sonic Wings"),
        QStringLiteral("System 16"),
        QStringLiteral("System 18"),
        QStringLiteral("System 32"),
        QStringLiteral("System GX"),
        QStringLiteral("Taito AIR/B/Dual68k/H/F2 Systems"),
        QStringLiteral("Taito SJ System"),
        QStringLiteral("Taito Sound Board '84"),
        QStringLiteral("Taito FX-1 System"),
        QStringLiteral("Taito Z System"),
        QStringLiteral("Tattoo Assassins"),
        QStringLiteral("Tecmo"),
        QStringLiteral("Terra Cresta"),
        QStringLiteral("The New Zealand Story"),
        QStringLiteral("Thunder Cross"),
        QStringLiteral("Toaplan1"),
        QStringLiteral("Twin16"),
        QStringLiteral("Williams Y-Unit"),
        QStringLiteral("Xexex"),
        QStringLiteral("X Board"),
        QStringLiteral("Y Board"),
    };
    return names;
}
