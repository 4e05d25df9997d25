// TThemeData: the theme in effect: its values and the five bitmaps the panel is composed from.
#pragma once

#include "ThemeValues.h"

#include <QImage>

struct TThemeData
{
    TThemeValues Values;
    // All five are 24-bit (QImage::Format_RGB888) once a theme is applied; DigitsAlpha is null
    // when the theme has no coverage strip, and the digit cells are then copied unblended.
    QImage BackBitmap;
    QImage DigitsBitmap;
    QImage DigitsAlpha;
    QImage IconsBitmap;
    QImage LevelBitmap;
};
