// BuildButtonImageList: a button's design strip cut at a DPI, and the roles of its pictures.
#include "ButtonImages.h"

#include "ImageStrip.h"

#include <algorithm>

TButtonImageList BuildButtonImageList(const QImage& strip, int stateCount, int dpi, int artScale)
{
    TButtonImageList list;
    if (dpi < 1 || artScale < 1)
        return list;
    list.Images = CutImageStrip(strip, std::max(1, stateCount), dpi / 96.0, artScale);
    if (!list.Images.empty())
        list.Size = list.Images.front().size();
    return list;
}

TButtonImageRoles ButtonImageRoles(int stateCount)
{
    const int n = std::max(1, stateCount);
    TButtonImageRoles roles;
    roles.Disabled = n >= 2 ? 1 : -1;
    roles.Pressed = n >= 3 ? 2 : -1;
    roles.Selected = n == 4 ? 3 : 0;
    return roles;
}
