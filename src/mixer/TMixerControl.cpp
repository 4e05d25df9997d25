// TMixerControl: the Mixer window's changes applied to the mixer rows and sent to the engine.
#include "TMixerControl.h"

#include "MixerRows.h"

TMixerControl::TMixerControl(TMixerState& state, TEngine& engine) : FState(state), FEngine(engine) {}

void TMixerControl::ResetRows(const TMixerGame& game)
{
    FRowsGame = game;
    BuildMixerRows(FEngine, game, FState);
    FBuiltRows = FState.MixerRows;
}

void TMixerControl::SendLevel(const TMixer& row, int level)
{
    FEngine.SetChannelLevel(row.Stream, row.Channel, level);
}

void TMixerControl::ChangeLevel(int row, int level)
{
    if (!IsRow(row))
        return;
    TMixer& r = FState.MixerRows[row];
    r.Level = level;
    if (r.Enabled)
        SendLevel(r, level);
}

void TMixerControl::ChangeEnabled(int row, bool on)
{
    if (!IsRow(row))
        return;
    TMixer& r = FState.MixerRows[row];
    SendLevel(r, on ? r.Level : 0);
    r.Enabled = on;
}

void TMixerControl::RestoreDefaults()
{
    for (int i = 0; i < RowCount(); ++i) {
        const TMixer& r = FState.MixerRows[i];
        if (!r.Enabled)
            ChangeEnabled(i, true);
        if (r.Level != r.DefLev)
            ChangeLevel(i, r.DefLev);
    }
}

bool TMixerControl::CanRestoreDefaults() const
{
    if (FRowsGame.Index == -1)
        return false;
    for (const TMixer& r : FState.MixerRows)
        if (r.Level != r.DefLev || !r.Enabled)
            return true;
    return false;
}
