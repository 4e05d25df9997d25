// The Track List window's arithmetic: design pixels, the window's layout, row height and scrolling.
#include "TrackListGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int DesignDpi = 96;

int ValidDpi(int dpi)
{
    return dpi > 0 ? dpi : DesignDpi;
}

// Design sizes of the window's parts.
constexpr int StripHeight = 31; // below Panel1: the labels and the reload button
constexpr int ListMarginX = 10; // Panel1's frame around the list, both sides together
constexpr int ListMarginY = 8;
constexpr int LabelLine = 17; // above the client bottom
constexpr int RowPadding = 3;
constexpr int MakeVisibleSlack = 4;
constexpr int ReloadWidth = 25;
constexpr int ReloadHeight = 22;
constexpr int ReloadRightMargin = 8;

} // namespace

int Scale96(int value, int dpi)
{
    return int(std::lround(double(value) * ValidDpi(dpi) / DesignDpi));
}

int DesignPixels(int value, int dpi)
{
    return int(std::lround(double(value) * DesignDpi / ValidDpi(dpi)));
}

int FontPixelHeight(int pointSize, int dpi)
{
    return int(std::lround(double(pointSize) * ValidDpi(dpi) / 72.0));
}

int TrackListRowHeight(int fontPixelHeight, int dpi)
{
    return Scale96(RowPadding, dpi) + std::abs(fontPixelHeight);
}

TTrackListLayout LayoutTrackListWindow(QSize client, int dpi)
{
    TTrackListLayout layout;
    const int panelHeight = std::max(0, client.height() - Scale96(StripHeight, dpi));
    layout.Panel1 = QRect(0, 0, client.width(), panelHeight);
    const int marginX = Scale96(ListMarginX, dpi);
    const int marginY = Scale96(ListMarginY, dpi);
    layout.ListBox1 = QRect(marginX / 2, marginY / 2, std::max(0, client.width() - marginX),
                            std::max(0, panelHeight - marginY));
    layout.LabelCentre = client.height() - Scale96(LabelLine, dpi);
    const QSize button(Scale96(ReloadWidth, dpi), Scale96(ReloadHeight, dpi));
    layout.Reload = QRect(QPoint(client.width() - Scale96(ReloadRightMargin, dpi) - button.width(),
                                 layout.LabelCentre - button.height() / 2),
                          button);
    return layout;
}

int RowsThatFit(int listHeight, int rowHeight, int dpi)
{
    if (rowHeight < 1)
        return 1;
    // A list lower than one row still shows the row it was asked for.
    return std::max(1, (listHeight - Scale96(MakeVisibleSlack, dpi)) / rowHeight);
}

int MakeVisibleTop(int index, int count, int top, int rowsThatFit)
{
    if (count <= 0 || index < 0)
        return top;
    index = std::min(index, count - 1);
    if (index < top)
        return index;
    const int fit = std::max(1, rowsThatFit);
    if (index > top + fit - 1)
        return index - fit + 1;
    return top;
}

int TrackListFontPoints(int size)
{
    constexpr int DefaultPoints = 8;
    constexpr int LargestPoints = 144;
    return size < 1 ? DefaultPoints : std::min(size, LargestPoints);
}
