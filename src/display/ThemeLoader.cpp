// TThemeLoader: applies the built-in theme or a theme folder, and lists the themes for the menu.
#include "ThemeLoader.h"

#include "BmpFile.h"
#include "ColorsIni.h"
#include "SafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <utility>

// The rcc object of a static library is only linked when something names it.
static void InitBuiltinArtwork()
{
    Q_INIT_RESOURCE(artwork);
}

namespace {

const QString ColorsIniName = QStringLiteral("colors.ini");

// A theme is a folder right under themes; a name from the settings file that climbs out of it
// or points elsewhere is no theme.
bool IsFolderName(const QString& name)
{
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

QImage To24Bit(const QImage& image)
{
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

QImage LoadResource(const char* name)
{
    return To24Bit(QImage(QStringLiteral(":/") + QLatin1String(name)));
}

} // namespace

TThemeLoader::TThemeLoader(TThemeData& theme, QString& themeName, IThemeHost& host, QString appDir,
                           TCodePage codePage)
    : FTheme(theme), FThemeName(themeName), FHost(host), FAppDir(std::move(appDir)), FCodePage(codePage)
{
}

void TThemeLoader::LoadBuiltinBitmaps(TThemeData& theme)
{
    InitBuiltinArtwork();
    theme.BackBitmap = LoadResource("BACK");
    theme.DigitsBitmap = LoadResource("DIGITS");
    theme.DigitsAlpha = LoadResource("DIGITS_ALPHA");
    theme.IconsBitmap = LoadResource("ICONS");
    theme.LevelBitmap = LoadResource("LEVEL");
}

QString TThemeLoader::ThemeFolder(const QString& name) const
{
    return FAppDir + QStringLiteral("themes/") + name;
}

void TThemeLoader::StartFromBuiltin()
{
    LoadBuiltinBitmaps(FTheme);
    FTheme.Values = TThemeValues();
}

void TThemeLoader::Finish(const QString& name)
{
    FHost.ApplyThemeColors(FTheme.Values);
    FThemeName = name;
}

QList<TThemeMessage> TThemeLoader::Theme(const QString& name)
{
    // Every call starts from the built-in theme, so a theme changes only what its files give.
    StartFromBuiltin();
    const QString folder = ThemeFolder(name) + QLatin1Char('/');
    if (name.isEmpty() || !IsFolderName(name) || !QFileInfo(folder + ColorsIniName).isFile()) {
        Finish(QString());
        return {};
    }
    if (const std::optional<TThemeMessage> failure = LoadFolder(name, folder)) {
        // The bitmaps the theme had already replaced go too.
        StartFromBuiltin();
        Finish(QString());
        return {*failure};
    }
    Finish(name);
    return {};
}

std::optional<TThemeMessage> TThemeLoader::LoadFolder(const QString& name, const QString& folder)
{
    const QString iniPath = folder + ColorsIniName;
    const TFileRead ini = ReadRegularFile(iniPath, ColorsIniFileLimit);
    if (!ini.IsOk())
        return TThemeMessage{ThemeMessages::UnreadableColorsIni(FileReadErrorText(iniPath, ini), name),
                             ThemeMessages::LoadErrorCaption};
    const TColorsIniResult result = ReadColorsIni(ini.Bytes, FTheme.Values, FCodePage);
    if (!result.Ok)
        return TThemeMessage{ThemeMessages::InvalidColor(result.ErrorLine, name),
                             ThemeMessages::LoadErrorCaption};

    const struct
    {
        const char* File;
        QImage& Image;
    } bitmaps[] = {{"back.bmp", FTheme.BackBitmap},
                   {"digits.bmp", FTheme.DigitsBitmap},
                   {"icons.bmp", FTheme.IconsBitmap},
                   {"level.bmp", FTheme.LevelBitmap}};
    for (const auto& bitmap : bitmaps)
        if (std::optional<TThemeMessage> failure =
                LoadBitmap(folder, QLatin1String(bitmap.File), name, bitmap.Image))
            return failure;
    return LoadBitmap(folder, QStringLiteral("alpha.bmp"), name, FTheme.DigitsAlpha, true);
}

std::optional<TThemeMessage> TThemeLoader::LoadBitmap(const QString& folder, const QString& file,
                                                      const QString& name, QImage& image, bool optional)
{
    const TFileRead read = ReadRegularFile(folder + file, ThemeBitmapFileLimit);
    switch (read.Status) {
    case TFileRead::TStatus::Ok:
        break;
    case TFileRead::TStatus::Missing:
        if (optional) {
            image = QImage();
            return std::nullopt;
        }
        [[fallthrough]];
    case TFileRead::TStatus::Unreadable: // it cannot be opened
        return TThemeMessage{ThemeMessages::MissingBitmap(file, name), ThemeMessages::InvalidFileCaption};
    case TFileRead::TStatus::NotRegular: // a folder, or a FIFO that would never end
    case TFileRead::TStatus::TooLarge:
        return TThemeMessage{ThemeMessages::InvalidBitmap(file, name), ThemeMessages::InvalidFileCaption};
    }
    const QImage decoded = DecodeBmpFile(read.Bytes);
    if (decoded.isNull())
        return TThemeMessage{ThemeMessages::InvalidBitmap(file, name), ThemeMessages::InvalidFileCaption};
    image = To24Bit(decoded);
    return std::nullopt;
}

QList<TThemeMenuItem> TThemeLoader::ThemeMenuItems() const
{
    QList<TThemeMenuItem> items;
    items.append({QStringLiteral("<Default>"), QString(), FThemeName.isEmpty()});
    // QDirIterator keeps the order in which the file system lists the entries.
    QDirIterator it(FAppDir + QStringLiteral("themes"), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString folder = it.fileName();
        if (QFileInfo(it.filePath() + QLatin1Char('/') + ColorsIniName).isFile())
            items.append({folder, folder, folder == FThemeName});
    }
    return items;
}
