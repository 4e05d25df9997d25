// IThemeHost: what applying a theme asks of the windows.
#pragma once

#include "ThemeValues.h"

#include <QString>

class IThemeHost
{
public:
    virtual ~IThemeHost() = default;
    // A modal error box with the given text and caption.
    virtual void ShowThemeError(const QString& text, const QString& caption) = 0;
    // The frame around the panel and the Track List take the theme's colours.
    virtual void ApplyThemeColors(const TThemeValues& values) = 0;
};
