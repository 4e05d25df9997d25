// ITrackListTheme: how the Track List window takes a theme's colours.
#pragma once

#include "ThemeValues.h"

class ITrackListTheme
{
public:
    virtual ~ITrackListTheme() = default;
    // Panel1 takes MW_FRAMECOLOR (with its parent's background switched off); ListBox1 takes
    // LW_BGCOLOR as colour and brush and LW_FONTCOLOR as font colour and is repainted.
    // LW_PLAYINGCOLOR and LW_SELCOLOR are read from the values at the list's next paint.
    virtual void ApplyTrackListTheme(const TThemeValues& values) = 0;
};
