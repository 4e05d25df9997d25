// IDisplayActions: the player operations a click on the display starts.
#pragma once

class IDisplayActions
{
public:
    virtual ~IDisplayActions() = default;
    // SetNormalize with the opposite of NormalizeActive (the panel then stores the new state in the
    // NORMALIZE setting).
    virtual void ToggleNormalize() = 0;
    // SetListMode with the opposite of ListMode, then ShowSongName for CurSong (only with a list).
    virtual void ToggleListMode() = 0;
    // The "&Hex number" action: SetHexNumber with the opposite of Hexadecimal.
    virtual void ToggleHexNumber() = 0;
};
