// Benchmarks: event 9 for a block of 1,024 frames, reading a 20,000-line track list, one play
// timer tick without the display.
#include "TEngineEvents.h"
#include "TNullEngine.h"
#include "TPlayTimer.h"
#include "TPlayer.h"
#include "TPlayerEvents.h"
#include "TQuietViews.h"
#include "TTrackListFile.h"
#include "TVUMeter.h"
#include "TrackListLoader.h"
#include "m1snd.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using TNullWindows = TQuietViews;

class TStepClock : public TClock
{
public:
    qint64 Now() override { return Ms; }
    qint64 Ms = 1000000;
};

// A block of music-like samples: two sines at different levels.
std::vector<std::int16_t> MusicBlock(int frames)
{
    std::vector<std::int16_t> block(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        block[2 * i] = static_cast<std::int16_t>(20000 * std::sin(i * 0.05));
        block[2 * i + 1] = static_cast<std::int16_t>(9000 * std::sin(i * 0.031));
    }
    return block;
}

struct TPlayerRig
{
    TPlayerState State;
    TSettings Settings;
    TNullEngine Engine;
    TStepClock Clock;
    TVUMeter Meter;
    TNullWindows Windows;
    TPlayerContext Context{State, Settings, Engine, Clock, Meter, Windows, Windows, Windows};
    TPlayer Player{Context};
    TPlayTimer Timer{Context, Player};
    TPlayerEvents PlayerEvents{Context, Player};
    TEngineEvents Events{Engine, Meter, PlayerEvents, QStringLiteral("/")};
};

void BM_Event9Block1024(benchmark::State& state)
{
    TPlayerRig rig;
    auto block = MusicBlock(1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.Events.OnEngineEvent(M1_EVT_SAMPLES, block.data(), 1024));
}
BENCHMARK(BM_Event9Block1024);

void BM_MeterBlock1024(benchmark::State& state)
{
    TVUMeter meter;
    auto block = MusicBlock(1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(meter.AddSamples(block.data(), 1024));
}
BENCHMARK(BM_MeterBlock1024);

// 20,000 lines: headings every 10 lines, song lines with and without options, escapes. With
// allOptions every third song line carries all three attributes; without, each song line gives
// only a play time, as most lists do.
QByteArray LargeTrackList(bool allOptions = true)
{
    QByteArray bytes = "// generated\r\n$version=2\r\n$songmax=9999\r\n$default=1\r\n$main\r\n";
    for (int i = 0; i < 19994; ++i) {
        if (i % 10 == 0)
            bytes += "Stage " + QByteArray::number(i / 10) + " &lt;part&gt;\r\n";
        else if (!allOptions)
            bytes += "#" + QByteArray::number(i) + " Song title number " + QByteArray::number(i) +
                     " <time=\"1:30\">\r\n";
        else if (i % 3 == 0)
            bytes += "#" + QByteArray::number(i) + " Song title number " + QByteArray::number(i) +
                     " <time=\"1:30.5\" fadeout=\"yes\" fadeoutlength=\"8\">\r\n";
        else
            bytes += "$" + QByteArray::number(i, 16) + " Another song with a longer title " +
                     QByteArray::number(i) + "\r\n";
    }
    bytes += "$end\r\n";
    return bytes;
}

void BM_LoadTrackList20000Lines(benchmark::State& state)
{
    const QByteArray bytes = LargeTrackList();
    const TTrackListFile file(TCodePage::Western);
    TTrackListEntries list;
    int defaultSong = 0, songMax = 0, fixedVolume = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.LoadTrackList(bytes, {list, defaultSong, songMax, fixedVolume}));
    state.counters["entries"] = static_cast<double>(list.size());
}
BENCHMARK(BM_LoadTrackList20000Lines)->Unit(benchmark::kMillisecond);

void BM_LoadTrackList20000LinesTimesOnly(benchmark::State& state)
{
    const QByteArray bytes = LargeTrackList(false);
    const TTrackListFile file(TCodePage::Western);
    TTrackListEntries list;
    int defaultSong = 0, songMax = 0, fixedVolume = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.LoadTrackList(bytes, {list, defaultSong, songMax, fixedVolume}));
}
BENCHMARK(BM_LoadTrackList20000LinesTimesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadTrackList20000LinesFromFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("big.lst")));
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    f.write(LargeTrackList());
    f.close();
    TTrackListEntries list;
    int defaultSong = 0, songMax = 0, fixedVolume = 0;
    const QString folder = dir.path() + QLatin1Char('/');
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTrackListFile(
            folder, QStringLiteral("big"), {list, defaultSong, songMax, fixedVolume}, TCodePage::Western));
}
BENCHMARK(BM_LoadTrackList20000LinesFromFile)->Unit(benchmark::kMillisecond);

// Ticks 16 ms apart through songs with the default play time and fade, the display left out.
void BM_TimerTick(benchmark::State& state)
{
    TPlayerRig rig;
    rig.State.SongMax = 9999999;
    rig.State.NormalizeActive = true;
    rig.Player.StartSong(0);
    for (auto _ : state) {
        rig.Clock.Ms += 16;
        rig.Timer.Timer1Timer();
    }
    state.counters["songs"] = rig.State.CurSong;
}
BENCHMARK(BM_TimerTick);

} // namespace

BENCHMARK_MAIN();
