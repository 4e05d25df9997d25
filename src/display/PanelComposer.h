// The composition of the display's base frame: background, digit cells, meter and icons.
#pragma once

#include "StepMeter.h"
#include "ThemeData.h"

#include <QImage>
#include <QString>

#include <array>

#include <vector>

// What the digit row shows.
struct TDigitInput
{
    int CurSong = -1;
    bool Hexadecimal = false;
    int StatusIcon = 18;
    int PauseBlink = 0;
    QString TimeMinText;
    QString TimeSecText;
};

// What the icons show.
struct TIconInput
{
    bool NormalizeActive = false;
    bool ListMode = false;
    bool AutoMoveOn = false;

    bool operator==(const TIconInput&) const = default;
};

// Cell numbers of the digit strips, left to right.
std::vector<int> BuildDigitCells(const TDigitInput& input);

// Copies a w x h rectangle between 24-bit images, clipped to both images, so no size of a theme's
// bitmap makes it read or write outside one.
void CopyRect24(QImage& dest, int dx, int dy, const QImage& source, int sx, int sy, int w, int h);

// The base frame (376 x 159, 24-bit) is composed in place, everything but the texts.
void DrawBackground(QImage& base, const TThemeData& theme);
void DrawDigitCells(QImage& base, const TThemeData& theme, const std::vector<int>& cells);
void DrawMeter(QImage& base, const TThemeData& theme, const TMeterState& meter, bool peaks);
// What the meter shows: the left and right bars and their peak markers (0: none), in steps.
std::array<int, 4> MeterMarks(const TMeterState& meter, bool peaks);
void DrawIcons(QImage& base, const TThemeData& theme, const TIconInput& input);
