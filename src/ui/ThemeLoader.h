// TThemeLoader: applies the built-in theme or a theme folder, and lists the themes for the menu.
#pragma once

#include "IThemeHost.h"
#include "ThemeData.h"

#include <QList>
#include <QString>

struct TThemeMenuItem
{
    QString Caption; // "<Default>" or the folder name
    QString Name;    // the name to apply: empty for "<Default>"
    bool Checked = false;

    bool operator==(const TThemeMenuItem&) const = default;
};

class TThemeLoader
{
public:
    // appDir ends with "/"; themes live in appDir + "themes/<name>". themeName is the THEME setting.
    TThemeLoader(TThemeData& theme, QString& themeName, IThemeHost& host, QString appDir);

    // Applies the named theme, or the built-in one for an empty name or a folder without
    // colors.ini. A theme that fails shows its message and ends in the built-in theme.
    void Theme(const QString& name);

    // "<Default>" first, then every folder under themes that holds colors.ini, in the order the
    // file system lists them, ticked when it is the theme in effect.
    QList<TThemeMenuItem> ThemeMenuItems() const;

    QString ThemeFolder(const QString& name) const;

    // The built-in bitmaps as 24-bit images, from the program's resources.
    static void LoadBuiltinBitmaps(TThemeData& theme);

private:
    bool LoadFolder(const QString& name);
    // Loads one bitmap file as 24 bits; shows the message and returns false when it fails.
    bool LoadBitmap(const QString& folder, const QString& file, const QString& name, QImage& image);

    TThemeData& FTheme;
    QString& FThemeName;
    IThemeHost& FHost;
    QString FAppDir;
};
