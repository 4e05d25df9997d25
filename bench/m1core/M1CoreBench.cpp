// m1core_bench: the engine's rendering cost side by side with bare libgme, its CPU use while playing
// through the silent sink, and the time from command 1 to event 5.
#include "OutputStage.h"
#include "RomArchive.h"
#include "SongRenderer.h"
#include "m1snd.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gme/gme.h>
#include <string>
#include <thread>

namespace {

constexpr int Rate = 44100;
constexpr int Block = 188;             // the engine's block at 44100 Hz
constexpr int BlocksPerRound = 47 * 5; // about a second of music

struct TSong
{
    const char* Zip;
    const char* File;
    int Track;
};
// One song of each demo set: YM2612 + SN76489, SN76489 alone, Game Boy.
const TSong Songs[] = {
    {"ostrun", "or_01.vgm", 0}, {"psgquest", "pq_00.vgm", 0}, {"pocketbt", "pocketbt.gbs", 0}};

SongRenderer::TData Load(const TSong& song)
{
    RomArchive zip;
    auto data = std::make_shared<std::vector<uint8_t>>();
    std::string path = std::string(OSTREL_RUN_DIR) + "/roms/" + song.Zip + ".zip";
    if (!zip.Open(path, nullptr) || !zip.Read(zip.Find(0, song.File), 1 << 26, *data, nullptr))
        std::abort();
    return data;
}

// CPU time of this thread: the machines running the benchmarks are shared, and wall time would
// charge other processes to whichever side happened to be running.
double ThreadCpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Renders the same song with bare libgme and with the engine's renderer and mixer stage, a round of
// each in turn, and reports both speeds in multiples of real time, their ratio and the engine's own
// cost per frame. levelChange moves one voice off its default level.
void RenderSideBySide(benchmark::State& state, const TSong& song, bool levelChange)
{
    auto data = Load(song);
    Music_Emu* bare = gme_new_emu(gme_identify_extension(gme_identify_header(data->data())), Rate);
    gme_load_data(bare, data->data(), static_cast<long>(data->size()));
    gme_set_autoload_playback_limit(bare, 0);
    gme_ignore_silence(bare, 1);
    gme_start_track(bare, song.Track);

    SongRenderer engine(data, Rate);
    engine.Open(nullptr);
    std::vector<int> levels(engine.VoiceCount(), 100);
    if (levelChange)
        levels[0] = 80;
    engine.Start(song.Track, levels);
    OutputStage stage(Rate);

    std::vector<int16_t> buffer(Block * 2);
    double bareSeconds = 0, engineSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        double t0 = ThreadCpu();
        for (int b = 0; b < BlocksPerRound; ++b)
            gme_play(bare, Block * 2, buffer.data());
        double t1 = ThreadCpu();
        for (int b = 0; b < BlocksPerRound; ++b) {
            engine.Render(buffer.data(), Block);
            stage.Process(buffer.data(), Block);
        }
        double t2 = ThreadCpu();
        benchmark::DoNotOptimize(buffer.data());
        bareSeconds += t1 - t0;
        engineSeconds += t2 - t1;
        frames += int64_t(BlocksPerRound) * Block;
    }
    gme_delete(bare);
    state.counters["bare_x_realtime"] = frames / bareSeconds / Rate;
    state.counters["engine_x_realtime"] = frames / engineSeconds / Rate;
    state.counters["ratio"] = engineSeconds / bareSeconds;
    state.counters["extra_ns_per_frame"] = (engineSeconds - bareSeconds) * 1e9 / frames;
}

void BM_Render(benchmark::State& state)
{
    RenderSideBySide(state, Songs[state.range(0)], false);
}
void BM_RenderOneLevelChanged(benchmark::State& state)
{
    RenderSideBySide(state, Songs[state.range(0)], true);
}
BENCHMARK(BM_Render)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneLevelChanged)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

std::atomic<double> StartedAt{0};

int Callback(void*, unsigned char event, void* data, int)
{
    if (event == M1_EVT_ROM_FILE) {
        std::string path = std::string(OSTREL_RUN_DIR) + "/roms/" + static_cast<char*>(data);
        std::snprintf(static_cast<char*>(data), M1SND_PATH_BUFFER_SIZE, "%s", path.c_str());
        return 1;
    }
    if (event == M1_EVT_PLAYBACK_STARTED)
        StartedAt = Now();
    return 0;
}

void StartEngine(int rate)
{
    setenv("M1_AUDIO", "none", 1);
    setenv("M1_CATALOGUE", (std::string(OSTREL_RUN_DIR) + "/m1games.txt").c_str(), 1);
    m1snd_setoption(M1_OPT_SAMPLE_RATE, rate);
    m1snd_init(nullptr, &Callback);
}

// Time from command 1 to event 5 for the YM2612 demo set.
void BM_LoadToPlaybackStarted(benchmark::State& state)
{
    StartEngine(Rate);
    for (auto _ : state) {
        double t0 = Now();
        m1snd_run(M1_CMD_LOAD_GAME, 0);
        state.SetIterationTime(StartedAt - t0);
    }
    m1snd_shutdown();
}
BENCHMARK(BM_LoadToPlaybackStarted)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU of the whole process while the engine plays at 48 kHz through the silent sink, served every
// 25 ms as the player's idle thread does.
void BM_PlayingCpu(benchmark::State& state)
{
    StartEngine(48000);
    m1snd_run(M1_CMD_LOAD_GAME, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        timespec c0, c1;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        double t0 = Now();
        for (int i = 0; i < 80; ++i) { // two seconds
            m1snd_run(M1_CMD_IDLE, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        double cpu = (c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) * 1e-9;
        state.counters["cpu_percent"] = 100 * cpu / (Now() - t0);
    }
    m1snd_shutdown();
}
BENCHMARK(BM_PlayingCpu)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
