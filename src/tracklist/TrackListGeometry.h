// The Track List window's arithmetic: design pixels, the window's layout, row height and scrolling.
#pragma once

#include <QRect>
#include <QSize>

// Design pixels (96 dpi) to the window's pixels and back, rounded to the nearest pixel.
int Scale96(int value, int dpi);
int DesignPixels(int value, int dpi);

// The pixel height of a font of pointSize points, as the system gives a font's height.
int FontPixelHeight(int pointSize, int dpi);
// A row is three design pixels taller than the list font.
int TrackListRowHeight(int fontPixelHeight, int dpi);

// Where the controls sit in a client area of the given size.
struct TTrackListLayout
{
    QRect Panel1;
    QRect ListBox1;  // in Panel1's coordinates
    int LabelCentre; // the line both labels are centred on
    QRect Reload;    // the reload button
};
TTrackListLayout LayoutTrackListWindow(QSize client, int dpi);

// Rows that MakeVisible counts as visible in a list of listHeight pixels; at least one.
int RowsThatFit(int listHeight, int rowHeight, int dpi);
// The first visible row after MakeVisible of index in a list of count rows whose first visible
// row is top; top itself when nothing has to move. An index past the end is the last row; an
// empty list or a negative index moves nothing.
int MakeVisibleTop(int index, int count, int top, int rowsThatFit);

// The list font's size in points as the window uses it: a size below one point (never written by
// the font dialog) is the default 8 points, and sizes are held to 144 points so that a mistyped
// settings line cannot ask for glyphs of absurd size.
int TrackListFontPoints(int size);
