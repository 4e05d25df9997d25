// TPlayerDisplay: what the player logic asks of the main window's display panel.
#pragma once

// Implemented by the display panel; every call comes on the GUI thread.
class TPlayerDisplay
{
public:
    virtual ~TPlayerDisplay() = default;
    // The song row starts scrolling again from its beginning (Offset and Wait 0).
    virtual void RestartSongRow() = 0;
    // Moves the meter bars one tick towards VULevelL and VULevelR.
    virtual void StepMeter() = 0;
    // Recomposes the panel; advance moves the scrolling rows on.
    virtual void DrawDisplay(bool advance) = 0;
};
