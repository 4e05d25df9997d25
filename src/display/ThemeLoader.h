// TThemeLoader: applies the built-in theme or a theme folder, and lists the themes for the menu.
#pragma once

#include "IThemeHost.h"
#include "TextEncoding.h"
#include "ThemeData.h"
#include "ThemeMessages.h"

#include <QList>
#include <QString>

#include <optional>

struct TThemeMenuItem
{
    QString Caption; // "<Default>" or the folder name
    QString Name;    // the name to apply: empty for "<Default>"
    bool Checked = false;

    bool operator==(const TThemeMenuItem&) const = default;
};

// colors.ini is a few lines of text; bitmaps are a few hundred kilobytes. Anything beyond these is
// no theme file and is refused before it is read.
inline constexpr qint64 ColorsIniFileLimit = 1024 * 1024;
inline constexpr qint64 ThemeBitmapFileLimit = 64 * 1024 * 1024;

class TThemeLoader
{
public:
    // appDir ends with "/"; themes live in appDir + "themes/<name>". themeName is the THEME setting.
    // codePage reads a colors.ini line that is not UTF-8.
    TThemeLoader(TThemeData& theme, QString& themeName, IThemeHost& host, QString appDir, TCodePage codePage);

    // Applies the named theme, or the built-in one for an empty name or a folder without
    // colors.ini. A theme that fails ends in the built-in theme; the boxes to show are returned in
    // order (loading stops at the first failure, so there is at most one).
    [[nodiscard]] QList<TThemeMessage> Theme(const QString& name);

    // "<Default>" first, then every folder under themes that holds colors.ini, in the order the
    // file system lists them, ticked when it is the theme in effect.
    QList<TThemeMenuItem> ThemeMenuItems() const;

    QString ThemeFolder(const QString& name) const;

    // The built-in bitmaps as 24-bit images, from the program's resources.
    static void LoadBuiltinBitmaps(TThemeData& theme);

private:
    void StartFromBuiltin();
    void Finish(const QString& name);
    std::optional<TThemeMessage> LoadFolder(const QString& name, const QString& folder);
    // Loads one bitmap file as 24 bits. An optional file that is missing leaves a null image.
    std::optional<TThemeMessage> LoadBitmap(const QString& folder, const QString& file, const QString& name,
                                            QImage& image, bool optional = false);

    TThemeData& FTheme;
    QString& FThemeName;
    IThemeHost& FHost;
    QString FAppDir;
    TCodePage FCodePage;
};
