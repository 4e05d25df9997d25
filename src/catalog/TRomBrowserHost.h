// TRomBrowserHost: what the ROM Browser asks of the rest of the program: the ROM Information
// dialog for one game and the Options dialog.
#pragma once

class TRomBrowserHost
{
public:
    virtual ~TRomBrowserHost() = default;
    // Runs the ROM Information check for the game (engine index) and shows the dialog modally,
    // brought to the top.
    virtual void ShowRomInfo(int game) = 0;
    // Shows the Options dialog modally; true when it closed with OK.
    virtual bool ShowOptions() = 0;
};
