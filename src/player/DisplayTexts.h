// TDisplayTexts: the texts the display shows that the player state does not hold: the game's
// title and the information box values, filled when a game is loaded.
#pragma once

#include <QString>

struct TDisplayTexts
{
    QString GameTitle;
    QString InfoMaker;
    QString InfoSystem;
    QString InfoHardware;
    QString InfoFile;
    QString InfoParent;
};
