// ScaleToDPI: a 96-dpi design value at another DPI.
#pragma once

#include <cmath>

// v x dpi / 96, rounded to the nearest integer with halves away from zero.
constexpr int ScaleToDPI(int value, int dpi)
{
    const long long n = static_cast<long long>(value) * dpi;
    long long q = n / 96;
    const long long r = n % 96;
    if (2 * (r < 0 ? -r : r) >= 96)
        q += n < 0 ? -1 : 1;
    return static_cast<int>(q);
}

// The DPI of a screen with the given device pixel ratio (Qt's logical pixels are 96-dpi units).
inline int DpiOfRatio(double devicePixelRatio)
{
    return static_cast<int>(std::lround(96.0 * devicePixelRatio));
}
