// IThemeHost: what applying a theme asks of the windows.
#pragma once

#include "ThemeValues.h"

class IThemeHost
{
public:
    virtual ~IThemeHost() = default;
    // The frame around the panel and the Track List take the theme's colours.
    virtual void ApplyThemeColors(const TThemeValues& values) = 0;
};
