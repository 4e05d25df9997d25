// m1core_bench: the renderer's cost side by side with bare libgme for every format and several sets
// of levels, the whole engine and its renderer process at default levels, the time a level change
// takes to be heard, the time from command 1 to event 5, and the CPU while playing.
#include "MusicFixtures.h"
#include "MusicMemory.h"
#include "OutputStage.h"
#include "RendererProcess.h"
#include "RomArchive.h"
#include "SongRenderer.h"
#include "m1snd.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gme/gme.h>
#include <string>
#include <thread>
#include <zip.h>

namespace {

constexpr int Rate = 44100;
constexpr int Block = 188;             // the engine's block at 44100 Hz
constexpr int BlocksPerRound = 47 * 5; // about a second of music

std::vector<uint8_t> DemoFile(const char* zipName, const char* file)
{
    RomArchive zip;
    std::vector<uint8_t> data;
    std::string path = std::string(OSTREL_RUN_DIR) + "/roms/" + zipName + ".zip";
    if (!zip.Open(path, nullptr) || !zip.Read(zip.Find(0, file), 1 << 26, data, nullptr))
        std::abort();
    return data;
}

// Every format: the demo songs (YM2612 + SN76489 VGM, SN76489 VGM, Game Boy), our fixtures, and
// those of the formats with a multi-channel emulator again with a player that works as a real one.
struct TSong
{
    std::string Name;
    std::vector<uint8_t> Data;
};
const std::vector<TSong>& Songs()
{
    static std::vector<TSong> songs = [] {
        std::vector<TSong> s = {{"VGM-YM2612", DemoFile("ostrun", "or_01.vgm")},
                                {"VGM-SN76489", DemoFile("psgquest", "pq_00.vgm")},
                                {"GBS", DemoFile("pocketbt", "pocketbt.gbs")}};
        for (TMusicFixture& f : MakeMusicFixtures())
            s.push_back({f.Format, std::move(f.Data)});
        for (TMusicFixture& f : MakeBusyMusicFixtures())
            s.push_back({f.Format, std::move(f.Data)});
        return s;
    }();
    return songs;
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

// CPU time of another process, in seconds, to the nanosecond.
double ProcessCpu(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns * 1e-9;
}

Music_Emu* Bare(const std::vector<uint8_t>& data)
{
    Music_Emu* bare = gme_new_emu(gme_identify_extension(gme_identify_header(data.data())), Rate);
    gme_load_data(bare, data.data(), static_cast<long>(data.size()));
    gme_set_autoload_playback_limit(bare, 0);
    gme_ignore_silence(bare, 1);
    gme_start_track(bare, 0);
    return bare;
}

enum TLevels
{
    Default,      // every voice at 100
    OneOff,       // voice 0 at 0
    Solo,         // voice 0 at 100, the rest at 0
    OneMoved,     // voice 0 at 80
    AllApart,     // every voice at a level of its own
    AllApartMulti // the same through the multi-channel emulator, where the format has one
};
const char* const LevelNames[] = {"default", "one_off", "solo", "one_moved", "all_apart", "all_apart_multi"};

std::vector<int> LevelsFor(int voices, TLevels set)
{
    std::vector<int> levels(voices, 100);
    for (int v = 0; v < voices; ++v) {
        if (set == OneOff && v == 0)
            levels[v] = 0;
        if (set == Solo && v != 0)
            levels[v] = 0;
        if (set == OneMoved && v == 0)
            levels[v] = 80;
        if (set == AllApart || set == AllApartMulti)
            levels[v] = 30 + 20 * v;
    }
    return levels;
}

// Renders the same song with bare libgme and with the renderer's emulators and the engine's mixer
// stage, a round of each in turn, and reports both speeds, their ratio and the emulators used.
void BM_Render(benchmark::State& state)
{
    const TSong& song = Songs()[state.range(0)];
    const TLevels set = static_cast<TLevels>(state.range(1));
    Music_Emu* bare = Bare(song.Data);
    SongRenderer engine(Rate);
    engine.SetForm(set == AllApartMulti ? SongRenderer::TForm::MultiChannel : SongRenderer::TForm::Cheapest);
    if (!engine.Open(song.Data, nullptr) || !engine.Start(0, LevelsFor(engine.VoiceCount(), set), nullptr)) {
        state.SkipWithError("the song does not open");
        return;
    }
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
    state.SetLabel(song.Name + " " + LevelNames[set]);
    state.counters["bare_x_realtime"] = frames / bareSeconds / Rate;
    state.counters["ratio"] = engineSeconds / bareSeconds;
    state.counters["emulators"] = engine.EmulatorCount();
}
void RenderArgs(benchmark::internal::Benchmark* b)
{
    for (int song = 0; song < static_cast<int>(Songs().size()); ++song)
        for (int set = Default; set <= AllApartMulti; ++set)
            b->Args({song, set});
}
BENCHMARK(BM_Render)->Apply(RenderArgs)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// The whole engine at default levels, as the player drives it: the song loaded from a ZIP through
// the catalogue, command 6 every 25 ms, the renderer process and its transport, the mixer stage and
// the silent sink, at real-time pace. Its CPU (the idle calls here, all of the renderer there) is
// set against bare libgme rendering as many frames in the same run.
std::string SongsDir()
{
    static std::string dir = [] {
        char pattern[] = "/tmp/m1core-bench-XXXXXX";
        std::string d = mkdtemp(pattern) ? pattern : "/tmp";
        std::string catalogue = "[board any]\nsystem = Bench\nhardware = Bench\n";
        for (size_t i = 0; i < Songs().size(); ++i) {
            const std::string name = "b" + std::to_string(i);
            int error = 0;
            zip_t* zip = zip_open((d + "/" + name + ".zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            zip_source_t* src = zip_source_buffer(zip, Songs()[i].Data.data(), Songs()[i].Data.size(), 0);
            zip_file_add(zip, "song.bin", src, ZIP_FL_OVERWRITE);
            zip_close(zip);
            catalogue += "\n[game " + name + "]\ntitle = " + Songs()[i].Name +
                         "\nboard = any\nrom = song.bin, 0, 0, song\n";
        }
        std::ofstream(d + "/games.txt") << catalogue;
        return d;
    }();
    // The folder goes when the benchmark ends.
    static const struct TRemover
    {
        std::string Path;
        ~TRemover() { std::filesystem::remove_all(Path); }
    } remover{dir};
    return dir;
}

std::atomic<int64_t> FramesHeard{0};

int PlayCallback(void*, unsigned char event, void* data, int value)
{
    if (event == M1_EVT_ROM_FILE) {
        std::string path = SongsDir() + "/" + static_cast<char*>(data);
        std::snprintf(static_cast<char*>(data), M1SND_PATH_BUFFER_SIZE, "%s", path.c_str());
        return 1;
    }
    if (event == M1_EVT_SAMPLES)
        FramesHeard += value;
    return 0;
}

// CPU of every renderer process of this one (the playing one and the spare).
double RenderersCpu()
{
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (pid_t pid; children >> pid;)
            total += ProcessCpu(pid);
    }
    return total;
}

void BM_PlayThroughEngine(benchmark::State& state)
{
    const TSong& song = Songs()[state.range(0)];
    const std::string dir = SongsDir();
    setenv("M1_AUDIO", "none", 1);
    setenv("M1_CATALOGUE", (dir + "/games.txt").c_str(), 1);
    m1snd_setoption(M1_OPT_SAMPLE_RATE, Rate);
    m1snd_init(nullptr, &PlayCallback);
    m1snd_run(M1_CMD_LOAD_GAME, static_cast<int>(state.range(0)));
    auto serve = [](int calls, double* hostCpu) {
        for (int i = 0; i < calls; ++i) {
            double t0 = ThreadCpu();
            m1snd_run(M1_CMD_IDLE, 0);
            if (hostCpu)
                *hostCpu += ThreadCpu() - t0;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    };
    serve(20, nullptr); // the queue filled and the spare renderer started: the steady state follows
    Music_Emu* bare = Bare(song.Data);
    std::vector<int16_t> buffer(Block * 2);
    double engineSeconds = 0, bareSeconds = 0, hostSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        double host = 0;
        const int64_t heard0 = FramesHeard;
        const double renderer0 = RenderersCpu();
        serve(80, &host); // two seconds of music
        const double renderer = RenderersCpu() - renderer0;
        const int64_t heard = FramesHeard - heard0;
        double t0 = ThreadCpu();
        for (int64_t f = 0; f < heard; f += Block)
            gme_play(bare, Block * 2, buffer.data());
        bareSeconds += ThreadCpu() - t0;
        engineSeconds += host + renderer;
        hostSeconds += host;
        frames += heard;
        benchmark::DoNotOptimize(buffer.data());
    }
    gme_delete(bare);
    m1snd_shutdown();
    state.SetLabel(song.Name + " default, through the engine");
    state.counters["ratio"] = engineSeconds / bareSeconds;
    state.counters["engine_us_per_s"] = engineSeconds * 1e6 / (double(frames) / Rate);
    state.counters["bare_us_per_s"] = bareSeconds * 1e6 / (double(frames) / Rate);
    state.counters["host_us_per_s"] = hostSeconds * 1e6 / (double(frames) / Rate);
}
void PlayArgs(benchmark::internal::Benchmark* b)
{
    for (int song = 0; song < static_cast<int>(Songs().size()); ++song)
        b->Arg(song);
}
BENCHMARK(BM_PlayThroughEngine)->Apply(PlayArgs)->Iterations(1)->Unit(benchmark::kMillisecond);

// A level change at the given position into the song: how long until the new mix is heard, the
// output going on meanwhile (rendered block by block, catching up in the gaps as the renderer does).
void BM_LevelChangeHeard(benchmark::State& state)
{
    const TSong& song = Songs()[state.range(0)];
    const int seconds = static_cast<int>(state.range(1));
    for (auto _ : state) {
        SongRenderer engine(Rate);
        engine.Open(song.Data, nullptr);
        engine.Start(0, std::vector<int>(engine.VoiceCount(), 100), nullptr);
        std::vector<int16_t> buffer(Block * 2);
        for (int64_t f = 0; f < int64_t(seconds) * Rate; f += Block)
            engine.Render(buffer.data(), Block);
        double t0 = Now();
        engine.SetLevels(LevelsFor(engine.VoiceCount(), OneMoved));
        double blockTime = double(Block) / Rate, next = t0;
        while (engine.CatchingUp()) {
            engine.Render(buffer.data(), Block); // the old mix plays on
            next += blockTime;
            while (engine.CatchingUp() && Now() < next)
                engine.CatchUp(0.002);
        }
        state.SetIterationTime(Now() - t0);
        state.counters["heard_after_ms"] = (Now() - t0) * 1000;
    }
    state.SetLabel(song.Name + " at " + std::to_string(seconds) + " s");
}
void LevelChangeArgs(benchmark::internal::Benchmark* b)
{
    for (int song = 0; song < static_cast<int>(Songs().size()); ++song)
        for (int seconds : {10, 60})
            b->Args({song, seconds});
}
BENCHMARK(BM_LevelChangeHeard)
    ->Apply(LevelChangeArgs)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same change a minute into the YM2612 demo song through the whole engine at real-time pace:
// the call's own time, and how far the output fell behind the clock in the ten seconds after it,
// while the new emulator caught up inside the renderer process (0 when the queue never ran dry).
void BM_LevelChangeThroughEngine(benchmark::State& state)
{
    const std::string dir = SongsDir();
    setenv("M1_AUDIO", "none", 1);
    setenv("M1_CATALOGUE", (dir + "/games.txt").c_str(), 1);
    m1snd_setoption(M1_OPT_SAMPLE_RATE, Rate);
    m1snd_init(nullptr, &PlayCallback);
    m1snd_run(M1_CMD_LOAD_GAME, 0);
    auto serveFor = [](double seconds) {
        const double until = Now() + seconds;
        while (Now() < until) {
            m1snd_run(M1_CMD_IDLE, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    };
    serveFor(60);
    for (auto _ : state) {
        const int64_t heard0 = FramesHeard;
        const double t0 = Now();
        m1snd_set_info_int(M1_SET_CHANNEL_LEVEL, 0, 0, 50);
        const double call = Now() - t0;
        serveFor(10);
        const double behind = (Now() - t0) - double(FramesHeard - heard0) / Rate;
        state.SetIterationTime(call);
        state.counters["call_us"] = call * 1e6;
        // The queue is topped up 16 blocks (70 ms) at a time: less than that is its own rhythm.
        state.counters["behind_ms"] = std::max(0.0, behind) * 1000;
    }
    m1snd_shutdown();
    state.SetLabel(Songs()[0].Name + " at 60 s, through the engine");
}
BENCHMARK(BM_LevelChangeThroughEngine)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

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

// Time from command 1 to event 5 for the YM2612 demo set, renderer start included: each load takes
// the renderer kept ready, which the previous load started after its event 5.
void BM_LoadToPlaybackStarted(benchmark::State& state)
{
    StartEngine(Rate);
    for (auto _ : state) {
        double t0 = Now();
        m1snd_run(M1_CMD_LOAD_GAME, 0);
        state.SetIterationTime(StartedAt - t0);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the player's pace, not a race
        state.ResumeTiming();
    }
    m1snd_shutdown();
}
BENCHMARK(BM_LoadToPlaybackStarted)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// CPU of the whole engine (this process and its renderer) while it plays at 48 kHz through the
// silent sink, served every 25 ms as the player's idle thread does.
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
        state.counters["host_cpu_percent"] = 100 * cpu / (Now() - t0);
    }
    m1snd_shutdown();
}
BENCHMARK(BM_PlayingCpu)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
