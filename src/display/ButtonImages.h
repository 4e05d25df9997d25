// BuildButtonImageList: one main-window button's pictures at a DPI, cut from its design strip.
#pragma once

#include <QImage>
#include <QSize>

#include <vector>

// The image list of one button: its image size in device pixels and one image per state.
struct TButtonImageList
{
    QSize Size;
    std::vector<QImage> Images;
};

// Which image a button shows in each of its looks; -1 for none (the button then draws its
// normal image the way it draws a missing one).
struct TButtonImageRoles
{
    int Normal = 0;
    int Disabled = -1;
    int Pressed = -1;
    int Selected = 0; // held down

    bool operator==(const TButtonImageRoles&) const = default;
};

// Cuts strip into stateCount images (at least one state) with CutImageStrip: each scaled to its
// design size at dpi, keyed by its bottom-left colour, carrying dpi / 96 as its device pixel
// ratio. artScale says how many times its design size the strip is drawn (a finer strip stays
// sharp on dense screens); 1 is a strip at design size. Empty for a missing strip or one too
// narrow to cut.
TButtonImageList BuildButtonImageList(const QImage& strip, int stateCount, int dpi, int artScale = 1);

// Normal image 0; disabled 1 with two states or more; pressed 2 with three or more; held down 3
// with four, else the normal one.
TButtonImageRoles ButtonImageRoles(int stateCount);
