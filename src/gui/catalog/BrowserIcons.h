// The ROM Browser's artwork, drawn in code: the state icons (a ROM chip crossed out in red for a
// missing set, a plain grey ROM chip for OK, a ROM chip with a yellow exclamation mark for a set with
// a problem), the magnifier beside the search box and the reset button's glyph.
#pragma once

#include <QIcon>
#include <QImage>

#include <array>

// The icon of Rom_State 0, 1 or 2 as a 16 x 16 design-pixel image at the given pixel ratio.
QImage DrawStateIcon(int state, qreal devicePixelRatio);

// The three icons, each with images for pixel ratios 1, 1.5, 2 and 3 so that they stay sharp.
std::array<QIcon, 3> MakeStateIcons();

// The magnifier and the reset glyph, 16 x 16 design pixels, sharp at any pixel ratio.
QIcon MakeMagnifierIcon();
QIcon MakeResetIcon();
