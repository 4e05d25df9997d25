// TThemeLoader: applies the built-in theme or a theme folder, and lists the themes for the menu.
#include "ThemeLoader.h"

#include "ColorsIni.h"
#include "ThemeMessages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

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

TThemeLoader::TThemeLoader(TThemeData& theme, QString& themeName, IThemeHost& host, QString appDir)
    : FTheme(theme), FThemeName(themeName), FHost(host), FAppDir(std::move(appDir))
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

void TThemeLoader::Theme(const QString& name)
{
    // Every call starts from the built-in theme, so a theme changes only what its files give.
    LoadBuiltinBitmaps(FTheme);
    FTheme.Values = TThemeValues();

    QString effective = name;
    if (!effective.isEmpty() &&
        (!IsFolderName(effective) ||
         !QFileInfo(ThemeFolder(effective) + QLatin1Char('/') + ColorsIniName).isFile()))
        effective.clear();
    if (!effective.isEmpty() && !LoadFolder(effective)) {
        Theme(QString()); // the message has been shown; the built-in theme takes over
        return;
    }
    FHost.ApplyThemeColors(FTheme.Values);
    FThemeName = effective;
}

bool TThemeLoader::LoadFolder(const QString& name)
{
    const QString folder = ThemeFolder(name) + QLatin1Char('/');
    QFile ini(folder + ColorsIniName);
    // An unreadable colors.ini sets nothing; only values that are not numbers are refused.
    const QByteArray bytes = ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    ini.close();
    const TColorsIniResult result = ReadColorsIni(bytes, FTheme.Values);
    if (!result.Ok) {
        FHost.ShowThemeError(ThemeMessages::InvalidColor(result.ErrorLine, name),
                             ThemeMessages::LoadErrorCaption);
        return false;
    }
    if (!LoadBitmap(folder, QStringLiteral("back.bmp"), name, FTheme.BackBitmap) ||
        !LoadBitmap(folder, QStringLiteral("digits.bmp"), name, FTheme.DigitsBitmap) ||
        !LoadBitmap(folder, QStringLiteral("icons.bmp"), name, FTheme.IconsBitmap) ||
        !LoadBitmap(folder, QStringLiteral("level.bmp"), name, FTheme.LevelBitmap))
        return false;
    FTheme.DigitsAlpha = QImage();
    const QString alpha = QStringLiteral("alpha.bmp");
    if (QFileInfo::exists(folder + alpha) && !LoadBitmap(folder, alpha, name, FTheme.DigitsAlpha))
        return false;
    return true;
}

bool TThemeLoader::LoadBitmap(const QString& folder, const QString& file, const QString& name, QImage& image)
{
    QFile device(folder + file);
    if (!device.open(QIODevice::ReadOnly)) {
        FHost.ShowThemeError(ThemeMessages::MissingBitmap(file, name), ThemeMessages::InvalidFileCaption);
        return false;
    }
    // Theme files are bitmaps; a picture of another kind under a .bmp name is not one.
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage loaded = reader.read();
    if (loaded.isNull()) {
        FHost.ShowThemeError(ThemeMessages::InvalidBitmap(file, name), ThemeMessages::InvalidFileCaption);
        return false;
    }
    image = To24Bit(loaded);
    return true;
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
