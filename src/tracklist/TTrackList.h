// TTrackList: one entry of a game's track list, a song or a line of text between the songs.
#pragma once

#include <QList>
#include <QString>

// Whether a song fades out at its end; foNoCare leaves it to the player's settings.
enum TFadeOut
{
    foYes,
    foNo,
    foNoCare
};

struct TTrackList
{
    int Song_No = -1; // engine song number; -1 for a text line
    QString Song_St;  // the number as shown
    QString Text;     // the title, or the whole text line
    int PlayTime = 0; // ms; 0 none
    TFadeOut FadeOut = foNoCare;
    int FOLength = 0; // ms; 0 none

    bool operator==(const TTrackList&) const = default;
};

// Only QStrings and integers: moving an entry in memory is safe, which keeps a growing list cheap.
Q_DECLARE_TYPEINFO(TTrackList, Q_RELOCATABLE_TYPE);

// The entries of the loaded game, in file order.
using TTrackListEntries = QList<TTrackList>;
