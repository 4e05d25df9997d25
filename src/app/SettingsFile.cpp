// The settings file: the reading rules in their fixed order and the exact written layout.
#include "SettingsFile.h"

#include "CommonText.h"
#include "SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// A decimal integer with an optional sign and nothing else, within 32 bits.
std::optional<int> ParseInteger(const QString& text)
{
    return ParseDecimalInt(text);
}

QString StripTrailingSeparator(QString path)
{
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// One line's context while the rules are tried.
class TLineReader
{
public:
    TLineReader(const QString& line, int number, QList<TSettingsWarning>& warnings)
        : FLine(line), FNumber(number), FWarnings(warnings)
    {
        FValue = line.mid(line.indexOf(QStringLiteral(":=")) + 2);
    }

    bool StartsWith(const char* key) const { return FLine.startsWith(QLatin1String(key)); }
    bool Contains(const char* key) const { return FLine.contains(QLatin1String(key)); }
    const QString& Value() const { return FValue; }
    bool Flag() const { return !FLine.contains(QLatin1String("OFF")); }

    // Reads the value as an integer into target; a bad value is noted and leaves target alone.
    bool Integer(const char* key, int& target) const
    {
        const auto value = ParseInteger(FValue);
        if (!value) {
            Warn(key);
            return false;
        }
        target = *value;
        return true;
    }
    void Warn(const char* key) const { FWarnings.append({FNumber, QString::fromLatin1(key)}); }

private:
    const QString& FLine;
    int FNumber;
    QList<TSettingsWarning>& FWarnings;
    QString FValue;
};

void ApplyLine(const TLineReader& r, TSettings& s, const TSettingsReadOptions& options)
{
    int v = 0;
    if (r.StartsWith("ROM_PATH")) {
        QString value = r.Value();
        if (!value.endsWith(QLatin1Char(';')))
            value.append(QLatin1Char(';'));
        QStringList pieces = value.split(QLatin1Char(';'));
        pieces.removeLast(); // the text after the last ";" is not a folder
        s.RomPaths.clear();
        for (const QString& piece : pieces)
            s.RomPaths.append(StripTrailingSeparator(piece));
    } else if (r.StartsWith("USER_WAV_F")) {
        s.UserWavFileName = r.Flag();
    } else if (r.StartsWith("SAMPLE_RAT")) {
        if (r.Integer("SAMPLE_RATE", v)) {
            bool valid = false;
            for (int rate : ValidSampleRates)
                valid = valid || rate == v;
            s.SampleRate = valid ? v : 44100;
        }
    } else if (r.StartsWith("STEREO_MIX")) {
        if (r.Integer("STEREO_MIX", v))
            s.StereoMix = (v < 0 || v > 100) ? 0 : v;
    } else if (r.StartsWith("WAV_FILENA")) {
        s.WavFileNameFormat = r.Value();
    } else if (r.StartsWith("WAV_PATH")) {
        if (options.FolderExists && options.FolderExists(r.Value()))
            s.WavPath = r.Value();
    } else if (r.StartsWith("MAIN_X")) {
        r.Integer("MAIN_X", s.MainLeft);
    } else if (r.StartsWith("MAIN_Y")) {
        r.Integer("MAIN_Y", s.MainTop);
    } else if (r.StartsWith("LIST_X")) {
        if (r.Integer("LIST_X", v))
            s.ListLeft = (v > 4000 || v < -4000) ? 0 : v;
    } else if (r.StartsWith("LIST_Y")) {
        if (r.Integer("LIST_Y", v))
            s.ListTop = (v > 4000 || v < -4000) ? 0 : v;
    } else if (r.StartsWith("LIST_W")) {
        r.Integer("LIST_W", s.ListWidth);
    } else if (r.StartsWith("LIST_H")) {
        r.Integer("LIST_H", s.ListHeight);
    } else if (r.StartsWith("TLFONTNAME")) {
        s.TrackListFont.Name = r.Value();
    } else if (r.StartsWith("TLFONTSIZE")) {
        r.Integer("TLFONTSIZE", s.TrackListFont.Size);
    } else if (r.StartsWith("TLFONTSTYLE")) {
        s.TrackListFont.Style = ParseInteger(r.Value()).value_or(0) & 0x0F;
    } else if (r.StartsWith("SORT_HISTORY")) {
        QStringList fields;
        if (SplitCommaList(r.Value(), fields) == 7) {
            std::array<std::int8_t, 7> history{};
            for (int i = 0; i < 7; ++i) {
                const auto field = ParseInteger(fields.at(i));
                if (!field) {
                    r.Warn("SORT_HISTORY");
                    return;
                }
                history[i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(*field & 0xFF));
            }
            s.SortHistory = history;
        }
    } else if (r.StartsWith("LIST:")) {
        s.ShowTrackList = r.Flag();
    } else if (r.StartsWith("PEAKS")) {
        s.Peaks = r.Flag();
    } else if (r.StartsWith("RB_COLUMN_WIDTHS")) {
        s.ColumnWidthsText = r.Value();
    } else if (r.StartsWith("RB_COLUMN_ORDER")) {
        s.ColumnOrderText = r.Value();
    } else if (r.StartsWith("LOAD_X")) {
        r.Integer("LOAD_X", s.LoadLeft);
    } else if (r.StartsWith("LOAD_Y")) {
        r.Integer("LOAD_Y", s.LoadTop);
    } else if (r.StartsWith("LOAD_W")) {
        r.Integer("LOAD_W", s.LoadWidth);
    } else if (r.StartsWith("LOAD_H")) {
        r.Integer("LOAD_H", s.LoadHeight);
    } else if (r.StartsWith("MAKER:=")) {
        if (!r.Value().isEmpty())
            s.MakerFilter = r.Value();
    } else if (r.StartsWith("CHIP:=")) {
        if (!r.Value().isEmpty())
            s.ChipFilter = r.Value();
    } else if (r.StartsWith("SYSTEM:=")) {
        if (!r.Value().isEmpty())
            s.SystemFilter = r.Value();
    } else if (r.StartsWith("QUERYWORD:=")) {
        s.QueryWord = r.Value().left(32);
    } else if (r.StartsWith("SELECT:=")) {
        s.StartSelect = r.Value();
    } else if (r.StartsWith("NORMALIZE")) {
        s.Normalize = r.Flag();
    } else if (r.StartsWith("RESET_NOR")) {
        s.ResetNormalize = r.Flag();
    } else if (r.StartsWith("AUTO_MOVE_ON")) {
        s.AutoMoveOn = r.Flag();
    } else if (r.StartsWith("REPEAT_ONE")) {
        s.RepeatOne = r.Flag();
    } else if (r.StartsWith("USE_FIXEDVOL")) {
        s.UseFixedVolume = r.Flag();
    } else if (r.Contains("HEXADECIMAL")) {
        s.Hexadecimal = r.Flag();
    } else if (r.Contains("KEEP_SCROLL")) {
        s.KeepScroll = r.Flag();
    } else if (r.Contains("MINIMIZE_TO_SYSTRAY")) {
        s.MinimizeToSysTray = r.Flag();
    } else if (r.Contains("ATTACH_WINDOW")) {
        s.AttachWindow = r.Flag();
    } else if (r.Contains("ALWAYS_ON_TOP")) {
        s.AlwaysOnTop = r.Flag();
    } else if (r.Contains("LANGUAGE")) {
        if (r.Value() == QLatin1String("JP"))
            s.Language = 1;
        else if (r.Value() == QLatin1String("EN"))
            s.Language = 0;
        s.LanguageSetting = s.Language;
    } else if (r.Contains("THEME:=")) {
        s.ThemeName = r.Value();
    } else if (r.Contains("USE_DEFAULT_TIME")) {
        s.UseDefaultTime = r.Flag();
    } else if (r.Contains("DEFAULT_PLAYTIME:=")) {
        r.Integer("DEFAULT_PLAYTIME", s.DefaultPlayTime);
    } else if (r.Contains("FADEOUT_LENGTH:=")) {
        if (r.Integer("FADEOUT_LENGTH", v))
            s.FadeOutLength = (v < 2000 || v > 30000) ? 10000 : v;
    } else if (r.Contains("FADEOUT")) {
        s.DefaultFadeOut = r.Flag();
    } else if (r.Contains("REFRESH_RATE:=")) {
        if (r.Integer("REFRESH_RATE", v))
            s.SetRefreshRate((v < 0 || v > 2) ? 2 : v);
    } else if (r.Contains("SCROLL_SPEED:=")) {
        if (r.Integer("SCROLL_SPEED", v))
            s.SetScrollSpeed((v < 0 || v > 4) ? 2 : v);
    } else if (r.Contains("ROM_CONDITION:=")) {
        r.Integer("ROM_CONDITION", s.RomCondition);
    } else if (r.Contains("OPTION_TAB:=")) {
        r.Integer("OPTION_TAB", s.OptionTab);
    } else if (r.StartsWith("MIX_X")) {
        r.Integer("MIX_X", s.MixLeft);
    } else if (r.StartsWith("MIX_Y")) {
        r.Integer("MIX_Y", s.MixTop);
    } else if (r.StartsWith("MIXING")) {
        s.ShowMixer = r.Flag();
    }
}

QStringList SettingsLines(const QByteArray& bytes, TCodePage codePage)
{
    // Line by line, so that one byte that is not UTF-8 cannot turn every UTF-8 value into
    // mojibake; the byte-order mark an editor may add would otherwise hide the first key.
    QStringList lines = DecodeTextLines(bytes, codePage);
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    return lines;
}

} // namespace

QList<TSettingsWarning> ReadSettingsText(const QByteArray& bytes, TSettings& settings,
                                         const TSettingsReadOptions& options)
{
    QList<TSettingsWarning> warnings;
    const QStringList lines = SettingsLines(bytes, options.CodePage);
    for (int i = 0; i < lines.size(); ++i) {
        // A key without ":=" is never written by us; such a line is skipped like any other text.
        if (!lines.at(i).contains(QLatin1String(":=")))
            continue;
        ApplyLine(TLineReader(lines.at(i), i + 1, warnings), settings, options);
    }
    return warnings;
}

TSettingsLoad LoadSettings(const QString& appDir, TSettings& settings, TCodePage codePage)
{
    TSettingsLoad result;
    const QString path = appDir + SettingsFileName;
    const TFileRead read = ReadRegularFile(path, SettingsFileLimit);
    if (read.Status == TFileRead::TStatus::Missing)
        return result;
    if (!read.IsOk()) {
        result.Error =
            FileReadErrorText(path, read) +
            QStringLiteral("\n\nOstrel starts with the default settings and will not replace the file.");
        result.MaySave = false;
        return result;
    }
    TSettingsReadOptions options;
    options.CodePage = codePage;
    options.FolderExists = [&appDir](const QString& folder) {
        return !folder.isEmpty() && QFileInfo(QDir(appDir).filePath(folder)).isDir();
    };
    result.Warnings = ReadSettingsText(read.Bytes, settings, options);
    return result;
}

QByteArray SettingsText(const TSettings& s)
{
    QString out;
    auto line = [&out](const QString& text) {
        out.append(text);
        out.append(QLatin1String("\r\n"));
    };
    auto num = [&line](const char* key, int value) { line(QLatin1String(key) + QString::number(value)); };
    auto flag = [&line](const char* key, bool value) { line(QLatin1String(key) + OnOffText(value)); };
    auto text = [&line](const char* key, const QString& value) { line(QLatin1String(key) + value); };
    auto filter = [&text](const char* key, const QString& value, const char* none) {
        text(key, value == QLatin1String(none) ? QString() : value);
    };

    line(QStringLiteral("# OstrelM1 settings"));
    line(QStringLiteral("VERSION:=Ostrel v0.70"));
    line(QString());
    line(QStringLiteral("[Paths]"));
    if (!s.RomPaths.isEmpty())
        text("ROM_PATH:=", s.RomPaths.join(QLatin1Char(';')));
    text("WAV_PATH:=", s.WavPath);
    flag("USER_WAV_FILENAME:=", s.UserWavFileName);
    text("WAV_FILENAME_FORMAT:=", s.WavFileNameFormat);
    line(QString());
    line(QStringLiteral("[Main Window]"));
    num("MAIN_X:=", s.MainLeft);
    num("MAIN_Y:=", s.MainTop);
    line(QString());
    line(QStringLiteral("[Track List]"));
    flag("LIST:=", s.ShowTrackList);
    num("LIST_X:=", s.ListLeft);
    num("LIST_Y:=", s.ListTop);
    num("LIST_W:=", s.ListWidth);
    num("LIST_H:=", s.ListHeight);
    text("TLFONTNAME:=", s.TrackListFont.Name);
    num("TLFONTSIZE:=", s.TrackListFont.Size);
    num("TLFONTSTYLE:=", s.TrackListFont.Style);
    line(QString());
    line(QStringLiteral("[Load Window]"));
    num("LOAD_X:=", s.LoadLeft);
    num("LOAD_Y:=", s.LoadTop);
    num("LOAD_W:=", s.LoadWidth);
    num("LOAD_H:=", s.LoadHeight);
    filter("MAKER:=", s.MakerFilter, "(Manufacturer)");
    filter("SYSTEM:=", s.SystemFilter, "(System)");
    filter("CHIP:=", s.ChipFilter, "(Chip)");
    text("QUERYWORD:=", s.QueryWord);
    text("SELECT:=", s.SelectedRom);
    num("ROM_CONDITION:=", s.RomCondition);
    line(QString());
    text("RB_COLUMN_WIDTHS:=", s.ColumnWidthsText);
    text("RB_COLUMN_ORDER:=", s.ColumnOrderText);
    QStringList history;
    for (auto v : s.SortHistory)
        history.append(QString::number(v));
    text("SORT_HISTORY:=", history.join(QLatin1Char(',')));
    line(QString());
    line(QStringLiteral("[Mixing Window]"));
    flag("MIXING:=", s.ShowMixer);
    num("MIX_X:=", s.MixLeft);
    num("MIX_Y:=", s.MixTop);
    line(QString());
    line(QStringLiteral("[Options]"));
    flag("NORMALIZE:=", s.Normalize);
    flag("RESET_NORMALIZE:=", s.ResetNormalize);
    flag("USE_FIXEDVOLUME:=", s.UseFixedVolume);
    num("SAMPLE_RATE:=", s.SampleRate);
    num("STEREO_MIX:=", s.StereoMix);
    flag("AUTO_MOVE_ON:=", s.AutoMoveOn);
    flag("REPEAT_ONE:=", s.RepeatOne);
    flag("PEAKS:=", s.Peaks);
    flag("HEXADECIMAL:=", s.Hexadecimal);
    flag("MINIMIZE_TO_SYSTRAY:=", s.MinimizeToSysTray);
    flag("USE_DEFAULT_TIME:=", s.UseDefaultTime);
    num("DEFAULT_PLAYTIME:=", s.DefaultPlayTime);
    flag("FADEOUT:=", s.DefaultFadeOut);
    num("FADEOUT_LENGTH:=", s.FadeOutLength);
    num("REFRESH_RATE:=", s.RefreshRate);
    num("SCROLL_SPEED:=", s.ScrollSpeed);
    line(QString());
    line(QStringLiteral("[Misc]"));
    text("THEME:=", s.ThemeName);
    flag("KEEP_SCROLL:=", s.KeepScroll);
    flag("ATTACH_WINDOW:=", s.AttachWindow);
    flag("ALWAYS_ON_TOP:=", s.AlwaysOnTop);
    line(s.LanguageSetting == 1 ? QStringLiteral("LANGUAGE:=JP") : QStringLiteral("LANGUAGE:=EN"));
    num("OPTION_TAB:=", s.OptionTab);
    flag("ALLOW_MULTI_INSTANCE:=", s.AllowMultiInstance);
    return out.toUtf8();
}

bool SaveSettings(const QString& appDir, const TSettings& settings, const TSettingsLoad& loaded,
                  QString* error)
{
    if (!loaded.MaySave) {
        if (error)
            *error =
                QStringLiteral("The file could not be read when Ostrel started, so it was left as it is; "
                               "the changes of this run are not kept.");
        return false;
    }
    return SaveFileAtomically(appDir + SettingsFileName, SettingsText(settings), error);
}

bool PreReadAllowMultiInstance(const QByteArray& bytes, TCodePage codePage)
{
    for (const QString& line : SettingsLines(bytes, codePage))
        if (line.left(20) == QLatin1String("ALLOW_MULTI_INSTANCE"))
            return line.contains(QLatin1String("ON"));
    return false;
}

bool PreReadAllowMultiInstance(const QString& appDir, TCodePage codePage)
{
    // Runs before anything else: a FIFO in the file's place must not hang the start.
    const TFileRead read = ReadRegularFile(appDir + SettingsFileName, SettingsFileLimit);
    return read.IsOk() && PreReadAllowMultiInstance(read.Bytes, codePage);
}

QString SettingsWarningText(const QString& path, const QList<TSettingsWarning>& warnings)
{
    QString text = QStringLiteral("Some lines of the settings file could not be read and were skipped:\n%1\n")
                       .arg(QDir::toNativeSeparators(path));
    for (const TSettingsWarning& w : warnings)
        text += QStringLiteral("\nLine %1: %2 is not a whole number").arg(w.Line).arg(w.Key);
    text += QStringLiteral("\n\nThese settings keep their previous values.");
    return text;
}

QString SettingsSaveErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("The settings could not be saved to\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}
