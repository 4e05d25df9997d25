// BuildMixerRows: asking the engine for the channels and applying the default and saved levels.
#include "MixerRows.h"

#include <algorithm>

namespace {

// A channel is addressed as stream * 65536 + channel in one int.
constexpr int MaxStream = 0x7FFF;
constexpr int MaxChannel = 0xFFFF;

TMixer* FindRow(std::vector<TMixer>& rows, int stream, int channel)
{
    for (TMixer& row : rows)
        if (row.Stream == stream && row.Channel == channel)
            return &row;
    return nullptr;
}

} // namespace

void BuildMixerRows(TEngine& engine, const TMixerGame& game, TMixerState& state)
{
    std::vector<TMixer>& rows = state.MixerRows;
    rows.clear();
    if (game.Index == -1)
        return;

    const int streams = std::min(engine.NumStreams(game.Index), MaxStream + 1);
    for (int s = 0; s < streams && int(rows.size()) < MaxMixerRows; ++s) {
        const int channels = std::min(engine.NumChannels(s), MaxChannel + 1);
        for (int c = 0; c < channels && int(rows.size()) < MaxMixerRows; ++c) {
            TMixer row;
            row.Stream = s;
            row.Channel = c;
            row.Name = engine.ChannelName(s, c);
            // The window's slider cannot show anything outside the engine's level range.
            row.DefLev = std::clamp(engine.DefaultLevel(s, c), 0, 255);
            row.Level = row.DefLev;
            row.Enabled = true;
            rows.push_back(row);
        }
    }

    // A later entry overrides an earlier one, whether it came from a system or a game block.
    for (const TDefMixer& def : state.DefMixers) {
        if (def.System != game.System && def.ROM != game.RomName)
            continue;
        if (TMixer* row = FindRow(rows, def.Stream, def.Channel)) {
            row->DefLev = def.DefLev;
            row->Level = def.DefLev;
        }
    }

    for (const TMixer& saved : state.SavedMixer) {
        if (TMixer* row = FindRow(rows, saved.Stream, saved.Channel)) {
            if (saved.Level != -1)
                row->Level = saved.Level;
            row->Enabled = saved.Enabled;
        }
    }

    for (const TMixer& row : rows)
        engine.SetChannelLevel(row.Stream, row.Channel, row.Enabled ? row.Level : 0);
}
