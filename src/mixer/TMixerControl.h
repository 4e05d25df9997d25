// TMixerControl: what the Mixer window does to the rows of the loaded game and to the engine.
#pragma once

#include "TEngine.h"
#include "TMixerGame.h"
#include "TMixerState.h"

class TMixerControl
{
public:
    TMixerControl(TMixerState& state, TEngine& engine);

    // Rebuilds the rows for game (none for no game), sends their levels, and remembers whether a
    // game is loaded for the button rule.
    void ResetRows(const TMixerGame& game);
    // The slider of row moved: Level follows it; the engine hears it only while the row is on.
    void ChangeLevel(int row, int level);
    // The row's check box changed: the engine gets Level when on and 0 when off.
    void ChangeEnabled(int row, bool on);
    // Every row on and at its default level, in row order: first switched on (sending its current
    // level), then moved to DefLev (sending it), each only where something changes.
    void RestoreDefaults();
    // With a game loaded: some row is off or away from its default level.
    bool CanRestoreDefaults() const;

    const std::vector<TMixer>& Rows() const { return FState.MixerRows; }
    // The game the rows were built for. During a load the program's CurGame is already the new
    // game while the rows are still the old one's: what is saved from the rows must name this one.
    const TMixerGame& RowsGame() const { return FRowsGame; }
    // The rows as ResetRows built them, before any change by the user.
    const std::vector<TMixer>& BuiltRows() const { return FBuiltRows; }
    int RowCount() const { return int(FState.MixerRows.size()); }

private:
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
    void SendLevel(const TMixer& row, int level);

    TMixerState& FState;
    TEngine& FEngine;
    TMixerGame FRowsGame;
    std::vector<TMixer> FBuiltRows;
};
