// LayoutTrackListRow: what one row of the Track List shows, where and in which colours.
#pragma once

#include "TTrackList.h"

#include <QRect>
#include <QString>

#include <cstdint>

// Colours with red in the low byte, as themes give them.
struct TTrackListColors
{
    std::uint32_t Background = 0x333333; // the list's own colour
    std::uint32_t Font = 0xABABAB;       // the list's text
    std::uint32_t Selected = 0x405066;   // background of the selected row
    std::uint32_t Playing = 0x40CCFF;    // text of the current entry
};

struct TTrackListRowState
{
    bool Selected = false;
    bool Focused = false; // the row has the keyboard focus
    bool Playing = false; // the row is CurListIndex
};

struct TTrackListRow
{
    std::uint32_t Background = 0;
    std::uint32_t TextColor = 0;
    QString Number; // empty for a text line
    QRect NumberRect;
    // The number keeps the list font's style; only the title of the current entry turns bold.
    bool BoldText = false;
    QString Text; // on one line
    QRect TextRect;
    bool FocusRect = false; // around the whole row
};

// The number column's text: "0x%.2x" in lower case in hexadecimal mode, else the number as the
// file wrote it. Empty for a text line.
QString TrackListNumberText(const TTrackList& entry, bool hexadecimal);

// digitWidth is the width of "8" in the list font: the number column is one digit wider than
// its text.
TTrackListRow LayoutTrackListRow(const TTrackList& entry, QRect row, TTrackListRowState state,
                                 bool hexadecimal, int digitWidth, const TTrackListColors& colors);
