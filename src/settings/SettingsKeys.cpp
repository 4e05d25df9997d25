// The settings keys in written order, each with its reading rule and how its value is read and written.
#include "SettingsKeys.h"

#include "CommonText.h"

#include <QStringList>

#include <array>
#include <cstddef>

namespace {

// A decimal integer with an optional sign and nothing else, within 32 bits.
std::optional<int> ParseInteger(const QString& text)
{
    return ParseDecimalInt(text);
}

using TWritten = std::optional<QString>;

constexpr TKeyMatch StartsWith(const char* text)
{
    return {TKeyTest::StartsWith, text};
}
constexpr TKeyMatch Contains(const char* text)
{
    return {TKeyTest::Contains, text};
}
constexpr TKeyMatch NotRead{};

// What replaces an integer that is out of range.
using TIntegerRule = int (*)(int);
constexpr int AsRead(int value)
{
    return value;
}
template <int Low, int High, int Replacement> constexpr int Within(int value)
{
    return (value < Low || value > High) ? Replacement : value;
}
constexpr int KnownSampleRate(int value)
{
    for (int rate : ValidSampleRates)
        if (rate == value)
            return value;
    return 44100;
}

template <bool TSettings::*Member> constexpr TKeyValue Flag()
{
    return {[](const TKeyLine& line, TSettings& s) {
                s.*Member = line.Flag();
                return true;
            },
            [](const TSettings& s) -> TWritten { return OnOffText(s.*Member); }};
}

// An integer kept in Member.
template <int TSettings::*Member, TIntegerRule Rule = AsRead> constexpr TKeyValue Integer()
{
    return {[](const TKeyLine& line, TSettings& s) {
                const auto value = ParseInteger(line.Value);
                if (!value)
                    return false;
                s.*Member = Rule(*value);
                return true;
            },
            [](const TSettings& s) -> TWritten { return QString::number(s.*Member); }};
}

// An integer kept in Member that its setter takes, so that the values derived from it follow.
template <int TSettings::*Member, TIntegerRule Rule, void (TSettings::*Set)(int)>
constexpr TKeyValue IntegerThroughSetter()
{
    return {[](const TKeyLine& line, TSettings& s) {
                const auto value = ParseInteger(line.Value);
                if (!value)
                    return false;
                (s.*Set)(Rule(*value));
                return true;
            },
            [](const TSettings& s) -> TWritten { return QString::number(s.*Member); }};
}

// Free text; MaxLength above 0 keeps only that many characters of what is read.
template <QString TSettings::*Member, qsizetype MaxLength = 0> constexpr TKeyValue Text()
{
    return {[](const TKeyLine& line, TSettings& s) {
                if constexpr (MaxLength > 0)
                    s.*Member = line.Value.left(MaxLength);
                else
                    s.*Member = line.Value;
                return true;
            },
            [](const TSettings& s) -> TWritten { return s.*Member; }};
}

// A ROM Browser filter: its "no filter" placeholder is written as an empty value, and an empty
// value read keeps the filter as it is.
template <QString TSettings::*Member, const char* Placeholder> constexpr TKeyValue Filter()
{
    return {[](const TKeyLine& line, TSettings& s) {
                if (!line.Value.isEmpty())
                    s.*Member = line.Value;
                return true;
            },
            [](const TSettings& s) -> TWritten {
                return s.*Member == QLatin1String(Placeholder) ? QString() : s.*Member;
            }};
}

constexpr char NoMaker[] = "(Manufacturer)";
constexpr char NoSystem[] = "(System)";
constexpr char NoChip[] = "(Chip)";

QString StripTrailingSeparator(QString path)
{
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Each piece before a ";" is one folder; the list read replaces the old one whole.
bool ReadRomPaths(const TKeyLine& line, TSettings& s)
{
    QString value = line.Value;
    if (!value.endsWith(QLatin1Char(';')))
        value.append(QLatin1Char(';'));
    QStringList pieces = value.split(QLatin1Char(';'));
    pieces.removeLast(); // the text after the last ";" is not a folder
    s.RomPaths.clear();
    for (const QString& piece : pieces)
        s.RomPaths.append(StripTrailingSeparator(piece));
    return true;
}

// No folder at all is written as no line, so that reading the file keeps the default folder.
TWritten WriteRomPaths(const TSettings& s)
{
    if (s.RomPaths.isEmpty())
        return std::nullopt;
    return s.RomPaths.join(QLatin1Char(';'));
}

bool ReadWavPath(const TKeyLine& line, TSettings& s)
{
    if (line.Options.FolderExists && line.Options.FolderExists(line.Value))
        s.WavPath = line.Value;
    return true;
}

bool ReadFontName(const TKeyLine& line, TSettings& s)
{
    s.TrackListFont.Name = line.Value;
    return true;
}

TWritten WriteFontName(const TSettings& s)
{
    return s.TrackListFont.Name;
}

bool ReadFontSize(const TKeyLine& line, TSettings& s)
{
    const auto value = ParseInteger(line.Value);
    if (value)
        s.TrackListFont.Size = *value;
    return value.has_value();
}

TWritten WriteFontSize(const TSettings& s)
{
    return QString::number(s.TrackListFont.Size);
}

// A style that is not a number is no style; only the four style bits count.
bool ReadFontStyle(const TKeyLine& line, TSettings& s)
{
    s.TrackListFont.Style = ParseInteger(line.Value).value_or(0) & 0x0F;
    return true;
}

TWritten WriteFontStyle(const TSettings& s)
{
    return QString::number(s.TrackListFont.Style);
}

// Seven numbers or nothing changes; each keeps its low eight bits as a signed number.
bool ReadSortHistory(const TKeyLine& line, TSettings& s)
{
    QStringList fields;
    if (SplitCommaList(line.Value, fields) != 7)
        return true;
    std::array<std::int8_t, 7> history{};
    for (int i = 0; i < 7; ++i) {
        const auto field = ParseInteger(fields.at(i));
        if (!field)
            return false;
        history[i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(*field & 0xFF));
    }
    s.SortHistory = history;
    return true;
}

TWritten WriteSortHistory(const TSettings& s)
{
    QStringList history;
    for (auto v : s.SortHistory)
        history.append(QString::number(v));
    return history.join(QLatin1Char(','));
}

// The ROM Browser starts on the game read here. It alone changes SelectedRom; until it does, the
// same game is written back rather than an empty one.
bool ReadSelect(const TKeyLine& line, TSettings& s)
{
    s.StartSelect = line.Value;
    s.SelectedRom = line.Value;
    return true;
}

// Only "EN" and "JP" are languages; the choice takes effect at the next start.
bool ReadLanguage(const TKeyLine& line, TSettings& s)
{
    if (line.Value == QLatin1String("JP"))
        s.Language = 1;
    else if (line.Value == QLatin1String("EN"))
        s.Language = 0;
    s.LanguageSetting = s.Language;
    return true;
}

TWritten WriteLanguage(const TSettings& s)
{
    return s.LanguageSetting == 1 ? QStringLiteral("JP") : QStringLiteral("EN");
}

TWritten WriteVersion(const TSettings&)
{
    return QStringLiteral("Ostrel v0.70");
}

// Written in this order. The orders pin the reading precedence: the prefix rules 1 to 34 run before
// any rule that looks anywhere in the line (35 to 49), so that free text in a value cannot be taken
// for another key; THEME, the one free-text key found that way, comes after 35 to 40.
constexpr TSettingsKey Keys[] = {
    {nullptr, "VERSION", NotRead, 0, {nullptr, WriteVersion}},

    {"[Paths]", "ROM_PATH", StartsWith("ROM_PATH"), 1, {ReadRomPaths, WriteRomPaths}},
    {nullptr, "WAV_PATH", StartsWith("WAV_PATH"), 6, {ReadWavPath, Text<&TSettings::WavPath>().Write}},
    {nullptr, "USER_WAV_FILENAME", StartsWith("USER_WAV_F"), 2, Flag<&TSettings::UserWavFileName>()},
    {nullptr, "WAV_FILENAME_FORMAT", StartsWith("WAV_FILENA"), 5, Text<&TSettings::WavFileNameFormat>()},

    {"[Main Window]", "MAIN_X", StartsWith("MAIN_X"), 7, Integer<&TSettings::MainLeft>()},
    {nullptr, "MAIN_Y", StartsWith("MAIN_Y"), 8, Integer<&TSettings::MainTop>()},

    {"[Track List]", "LIST", StartsWith("LIST:"), 17, Flag<&TSettings::ShowTrackList>()},
    {nullptr, "LIST_X", StartsWith("LIST_X"), 9, Integer<&TSettings::ListLeft, Within<-4000, 4000, 0>>()},
    {nullptr, "LIST_Y", StartsWith("LIST_Y"), 10, Integer<&TSettings::ListTop, Within<-4000, 4000, 0>>()},
    {nullptr, "LIST_W", StartsWith("LIST_W"), 11, Integer<&TSettings::ListWidth>()},
    {nullptr, "LIST_H", StartsWith("LIST_H"), 12, Integer<&TSettings::ListHeight>()},
    {nullptr, "TLFONTNAME", StartsWith("TLFONTNAME"), 13, {ReadFontName, WriteFontName}},
    {nullptr, "TLFONTSIZE", StartsWith("TLFONTSIZE"), 14, {ReadFontSize, WriteFontSize}},
    {nullptr, "TLFONTSTYLE", StartsWith("TLFONTSTYLE"), 15, {ReadFontStyle, WriteFontStyle}},

    {"[Load Window]", "LOAD_X", StartsWith("LOAD_X"), 21, Integer<&TSettings::LoadLeft>()},
    {nullptr, "LOAD_Y", StartsWith("LOAD_Y"), 22, Integer<&TSettings::LoadTop>()},
    {nullptr, "LOAD_W", StartsWith("LOAD_W"), 23, Integer<&TSettings::LoadWidth>()},
    {nullptr, "LOAD_H", StartsWith("LOAD_H"), 24, Integer<&TSettings::LoadHeight>()},
    {nullptr, "MAKER", StartsWith("MAKER:="), 25, Filter<&TSettings::MakerFilter, NoMaker>()},
    {nullptr, "SYSTEM", StartsWith("SYSTEM:="), 27, Filter<&TSettings::SystemFilter, NoSystem>()},
    {nullptr, "CHIP", StartsWith("CHIP:="), 26, Filter<&TSettings::ChipFilter, NoChip>()},
    {nullptr, "QUERYWORD", StartsWith("QUERYWORD:="), 28, Text<&TSettings::QueryWord, 32>()},
    {nullptr, "SELECT", StartsWith("SELECT:="), 29, {ReadSelect, Text<&TSettings::SelectedRom>().Write}},
    {nullptr, "ROM_CONDITION", Contains("ROM_CONDITION:="), 48, Integer<&TSettings::RomCondition>()},
    {"", "RB_COLUMN_WIDTHS", StartsWith("RB_COLUMN_WIDTHS"), 19, Text<&TSettings::ColumnWidthsText>()},
    {nullptr, "RB_COLUMN_ORDER", StartsWith("RB_COLUMN_ORDER"), 20, Text<&TSettings::ColumnOrderText>()},
    {nullptr, "SORT_HISTORY", StartsWith("SORT_HISTORY"), 16, {ReadSortHistory, WriteSortHistory}},

    {"[Mixing Window]", "MIXING", StartsWith("MIXING"), 52, Flag<&TSettings::ShowMixer>()},
    {nullptr, "MIX_X", StartsWith("MIX_X"), 50, Integer<&TSettings::MixLeft>()},
    {nullptr, "MIX_Y", StartsWith("MIX_Y"), 51, Integer<&TSettings::MixTop>()},

    {"[Options]", "NORMALIZE", StartsWith("NORMALIZE"), 30, Flag<&TSettings::Normalize>()},
    {nullptr, "RESET_NORMALIZE", StartsWith("RESET_NOR"), 31, Flag<&TSettings::ResetNormalize>()},
    {nullptr, "USE_FIXEDVOLUME", StartsWith("USE_FIXEDVOL"), 34, Flag<&TSettings::UseFixedVolume>()},
    {nullptr, "SAMPLE_RATE", StartsWith("SAMPLE_RAT"), 3, Integer<&TSettings::SampleRate, KnownSampleRate>()},
    {nullptr, "STEREO_MIX", StartsWith("STEREO_MIX"), 4, Integer<&TSettings::StereoMix, Within<0, 100, 0>>()},
    {nullptr, "AUTO_MOVE_ON", StartsWith("AUTO_MOVE_ON"), 32, Flag<&TSettings::AutoMoveOn>()},
    {nullptr, "REPEAT_ONE", StartsWith("REPEAT_ONE"), 33, Flag<&TSettings::RepeatOne>()},
    {nullptr, "PEAKS", StartsWith("PEAKS"), 18, Flag<&TSettings::Peaks>()},
    {nullptr, "HEXADECIMAL", Contains("HEXADECIMAL"), 35, Flag<&TSettings::Hexadecimal>()},
    {nullptr, "MINIMIZE_TO_SYSTRAY", Contains("MINIMIZE_TO_SYSTRAY"), 37,
     Flag<&TSettings::MinimizeToSysTray>()},
    {nullptr, "USE_DEFAULT_TIME", Contains("USE_DEFAULT_TIME"), 42, Flag<&TSettings::UseDefaultTime>()},
    {nullptr, "DEFAULT_PLAYTIME", Contains("DEFAULT_PLAYTIME:="), 43, Integer<&TSettings::DefaultPlayTime>()},
    {nullptr, "FADEOUT", Contains("FADEOUT"), 45, Flag<&TSettings::DefaultFadeOut>()},
    // Every length the Options dialog's seconds picker gives, 0 to 59 seconds, comes back.
    {nullptr, "FADEOUT_LENGTH", Contains("FADEOUT_LENGTH:="), 44,
     Integer<&TSettings::FadeOutLength, Within<0, 59000, 10000>>()},
    {nullptr, "REFRESH_RATE", Contains("REFRESH_RATE:="), 46,
     IntegerThroughSetter<&TSettings::RefreshRate, Within<0, 2, 2>, &TSettings::SetRefreshRate>()},
    {nullptr, "SCROLL_SPEED", Contains("SCROLL_SPEED:="), 47,
     IntegerThroughSetter<&TSettings::ScrollSpeed, Within<0, 4, 2>, &TSettings::SetScrollSpeed>()},

    {"[Misc]", "THEME", Contains("THEME:="), 41, Text<&TSettings::ThemeName>()},
    {nullptr, "KEEP_SCROLL", Contains("KEEP_SCROLL"), 36, Flag<&TSettings::KeepScroll>()},
    {nullptr, "ATTACH_WINDOW", Contains("ATTACH_WINDOW"), 38, Flag<&TSettings::AttachWindow>()},
    {nullptr, "ALWAYS_ON_TOP", Contains("ALWAYS_ON_TOP"), 39, Flag<&TSettings::AlwaysOnTop>()},
    {nullptr, "LANGUAGE", Contains("LANGUAGE"), 40, {ReadLanguage, WriteLanguage}},
    {nullptr, "OPTION_TAB", Contains("OPTION_TAB:="), 49, Integer<&TSettings::OptionTab>()},
    // The start-up pre-read owns this key; the reader passes it by.
    {nullptr, "ALLOW_MULTI_INSTANCE", NotRead, 0, {nullptr, Flag<&TSettings::AllowMultiInstance>().Write}},
};

constexpr std::size_t CountReadKeys()
{
    std::size_t count = 0;
    for (const TSettingsKey& key : Keys)
        count += key.Match.Test != TKeyTest::Never ? 1 : 0;
    return count;
}

// The read keys by order number. Numbers that are missing, repeated or out of range stop the build
// here. (Readers and writers are checked by a test: GCC cannot compare function pointers in a
// constant expression when the sanitizers are on.)
constexpr auto ReadingRules = [] {
    std::array<const TSettingsKey*, CountReadKeys()> rules{};
    for (const TSettingsKey& key : Keys) {
        if (key.Match.Test == TKeyTest::Never) {
            if (key.Order != 0)
                throw "a key that is not read has no reading rule";
            continue;
        }
        if (key.Order < 1 || key.Order > static_cast<int>(rules.size()) || rules[key.Order - 1] ||
            !key.Match.Text)
            throw "reading rules are numbered 1 up, once each, and have a test";
        rules[key.Order - 1] = &key;
    }
    return rules;
}();

} // namespace

bool TKeyMatch::Passes(const QString& line) const
{
    switch (Test) {
    case TKeyTest::StartsWith:
        return line.startsWith(QLatin1String(Text));
    case TKeyTest::Contains:
        return line.contains(QLatin1String(Text));
    case TKeyTest::Never:
        break;
    }
    return false;
}

std::span<const TSettingsKey> SettingsKeys()
{
    return Keys;
}

std::span<const TSettingsKey* const> SettingsReadingRules()
{
    return ReadingRules;
}
