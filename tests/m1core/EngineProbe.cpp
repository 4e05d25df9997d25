// EngineProbe: the conformance suite's view of libm1.so.
#include "EngineProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {
EngineProbe* Current = nullptr;
}

EngineProbe::EngineProbe(const std::string& catalogue, int rate)
{
    // The suite never touches a sound device: the engine's silent sink paces the output.
    setenv("M1_AUDIO", "none", 1);
    setenv("M1_CATALOGUE", catalogue.empty() ? (RunDir() + "/m1games.txt").c_str() : catalogue.c_str(), 1);
    Current = this;
    m1snd_setoption(M1_OPT_SAMPLE_RATE, rate);
    m1snd_init(nullptr, &EngineProbe::Callback);
}

EngineProbe::~EngineProbe()
{
    m1snd_shutdown();
    // Options outlive a shutdown; put back what the tests may have changed.
    for (auto [option, value] : {std::pair{M1_OPT_WAV_LOG, 0},
                                 {M1_OPT_NORMALIZE, 0},
                                 {M1_OPT_KEEP_NORMALIZE, 0},
                                 {M1_OPT_FIXED_VOLUME, 100},
                                 {M1_OPT_FADE_VOLUME, 100},
                                 {M1_OPT_STEREO_MIX, 0},
                                 {M1_OPT_START_SONG, -1}})
        m1snd_setoption(option, value);
    Current = nullptr;
}

int EngineProbe::Callback(void*, unsigned char event, void* data, int value)
{
    EngineProbe* self = Current;
    if (!self)
        return 0;
    if (self->OnEvent)
        self->OnEvent(event);
    TEvent e{event, {}, std::this_thread::get_id()};
    int result = 0;
    if (event == M1_EVT_LOAD_FAILED) {
        e.Text = static_cast<const char*>(data);
    } else if (event == M1_EVT_ROM_FILE) {
        char* buffer = static_cast<char*>(data);
        e.Text = buffer;
        auto it = self->Files.find(e.Text);
        if (it != self->Files.end()) {
            std::snprintf(buffer, M1SND_PATH_BUFFER_SIZE, "%s", it->second.c_str());
            m1snd_set_info_str(M1_SET_ROM_PATH, buffer, 0, 0, 0);
            result = 1;
        }
    } else if (event == M1_EVT_WAV_PATH) {
        char* buffer = static_cast<char*>(data);
        std::snprintf(buffer, M1SND_PATH_BUFFER_SIZE, "%s", self->WavPath.c_str());
        m1snd_set_info_str(M1_SET_WAV_PATH, buffer, 0, 0, 0);
    }
    {
        std::lock_guard lock(self->FLock);
        if (event == M1_EVT_SAMPLES) {
            const int16_t* s = static_cast<const int16_t*>(data);
            self->FSamples.insert(self->FSamples.end(), s, s + 2 * value);
            self->FBlocks.push_back(value);
        }
        if (event != M1_EVT_SAMPLES)
            self->FEvents.push_back(e);
    }
    if (event == M1_EVT_SONG_ENDED)
        ++self->FEnds;
    if ((event == M1_EVT_SAMPLES || event == M1_EVT_SONG_ENDED) && self->OnIdleEvent)
        self->OnIdleEvent(event);
    return result;
}

std::vector<TEvent> EngineProbe::Events()
{
    std::lock_guard lock(FLock);
    return FEvents;
}

std::vector<int> EngineProbe::EventTypes()
{
    std::vector<int> types;
    for (const TEvent& e : Events())
        types.push_back(e.Type);
    return types;
}

void EngineProbe::ClearEvents()
{
    std::lock_guard lock(FLock);
    FEvents.clear();
    FSamples.clear();
    FBlocks.clear();
    FEnds = 0;
}

std::vector<int16_t> EngineProbe::Samples()
{
    std::lock_guard lock(FLock);
    return FSamples;
}

std::vector<int> EngineProbe::BlockSizes()
{
    std::lock_guard lock(FLock);
    return FBlocks;
}

void EngineProbe::RunFor(int64_t frames, int maxMilliseconds)
{
    auto start = std::chrono::steady_clock::now();
    size_t target = Samples().size() / 2 + static_cast<size_t>(frames);
    while (Samples().size() / 2 < target &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(maxMilliseconds)) {
        m1snd_run(M1_CMD_IDLE, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool EngineProbe::WaitForEnd(int maxMilliseconds)
{
    auto start = std::chrono::steady_clock::now();
    while (SongEnds() == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(maxMilliseconds)) {
        m1snd_run(M1_CMD_IDLE, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return SongEnds() > 0;
}

uint32_t Crc32(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

std::string RunDir()
{
    const char* dir = std::getenv("OSTREL_RUN_DIR");
    return dir ? dir : OSTREL_RUN_DIR_DEFAULT;
}

std::string TempDir()
{
    static std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "m1core-test-XXXXXX").string();
        char* made = mkdtemp(t.data());
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : files) {
        zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
        zip_file_add(zip, name.c_str(), src, ZIP_FL_OVERWRITE);
    }
    zip_close(zip);
}

std::vector<uint8_t> ToneVgm(int frames, bool left, int attenuation)
{
    std::vector<uint8_t> v(0x40, 0);
    auto put32 = [&](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v[at + i] = static_cast<uint8_t>(x >> (8 * i));
    };
    std::memcpy(v.data(), "Vgm ", 4);
    put32(0x08, 0x150);
    put32(0x0C, 3579545);
    put32(0x18, static_cast<uint32_t>(frames) * 735);
    put32(0x24, 60);
    v[0x28] = 0x09;
    v[0x2A] = 16;
    put32(0x34, 0x0C);
    for (uint8_t silence : {0x9F, 0xBF, 0xDF, 0xFF})
        v.insert(v.end(), {0x50, silence});
    if (left)
        v.insert(v.end(), {0x4F, 0x10});
    // 440 Hz on the first voice.
    int n = 3579545 / (32 * 440);
    v.insert(v.end(), {0x50, static_cast<uint8_t>(0x80 | (n & 0x0F)), 0x50, static_cast<uint8_t>(n >> 4),
                       0x50, static_cast<uint8_t>(0x90 | attenuation)});
    for (int f = 0; f < frames; ++f)
        v.push_back(0x62);
    v.push_back(0x66);
    put32(0x04, static_cast<uint32_t>(v.size() - 4));
    return v;
}

std::vector<int> RendererPids()
{
    std::vector<int> pids;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...
        size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(m1render)") == std::string::npos)
            continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
            state != 'Z')
            pids.push_back(pid);
    }
    if (proc)
        closedir(proc);
    return pids;
}

void WriteRawZip(const std::string& path, const std::vector<TRawZipEntry>& entries)
{
    std::vector<uint8_t> zip, directory;
    auto put = [](std::vector<uint8_t>& to, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (const TRawZipEntry& e : entries) {
        // Deflate's stored blocks: a header byte (the last one final), the length and its complement.
        std::vector<uint8_t> stream;
        size_t at = 0;
        do {
            size_t n = std::min<size_t>(e.Data.size() - at, 0xFFFF);
            stream.push_back(at + n == e.Data.size() ? 1 : 0);
            put(stream, static_cast<uint32_t>(n), 2);
            put(stream, static_cast<uint32_t>(~n & 0xFFFF), 2);
            stream.insert(stream.end(), e.Data.begin() + at, e.Data.begin() + at + n);
            at += n;
        } while (at < e.Data.size());
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        // The fields the local and the central header share, from "version needed" on.
        std::vector<uint8_t> common;
        put(common, 20, 2);   // version needed
        put(common, 0, 2);    // flags
        put(common, 8, 2);    // deflate
        put(common, 0, 2);    // time
        put(common, 0x21, 2); // date: 1 January 1980
        put(common, e.Crc, 4);
        put(common, static_cast<uint32_t>(stream.size()), 4);
        put(common, e.Size, 4);
        put(common, static_cast<uint32_t>(e.Name.size()), 2);
        put(common, 0, 2); // extra field
        put(zip, 0x04034b50, 4);
        zip.insert(zip.end(), common.begin(), common.end());
        zip.insert(zip.end(), e.Name.begin(), e.Name.end());
        zip.insert(zip.end(), stream.begin(), stream.end());
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2); // made by
        directory.insert(directory.end(), common.begin(), common.end());
        put(directory, 0, 2); // comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory.insert(directory.end(), e.Name.begin(), e.Name.end());
    }
    const uint32_t directoryAt = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    put(zip, 0x06054b50, 4);
    put(zip, 0, 2);
    put(zip, 0, 2);
    put(zip, static_cast<uint32_t>(entries.size()), 2);
    put(zip, static_cast<uint32_t>(entries.size()), 2);
    put(zip, static_cast<uint32_t>(directory.size()), 4);
    put(zip, directoryAt, 4);
    put(zip, 0, 2);
    WriteFile(path, zip);
}

std::vector<uint8_t> ReadZipEntry(const std::string& path, const std::string& name)
{
    std::vector<uint8_t> data;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return data;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(zip, name.c_str(), 0)) {
            data.resize(st.size);
            if (zip_fread(file, data.data(), data.size()) != static_cast<zip_int64_t>(data.size()))
                data.clear();
            zip_fclose(file);
        }
    }
    zip_discard(zip);
    return data;
}

TWav ParseWav(const std::vector<uint8_t>& f)
{
    auto u32 = [&](size_t at) {
        return uint32_t(f[at]) | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return int(f[at] | f[at + 1] << 8); };
    TWav w;
    if (f.size() < 44 || std::memcmp(f.data(), "RIFF", 4) || std::memcmp(f.data() + 8, "WAVEfmt ", 8) ||
        std::memcmp(f.data() + 36, "data", 4) || u32(4) != f.size() - 8 || u32(40) != f.size() - 44 ||
        u16(20) != 1)
        return w;
    w.Valid = true;
    w.Channels = u16(22), w.Rate = static_cast<int>(u32(24)), w.Bits = u16(34);
    for (size_t i = 44; i + 1 < f.size(); i += 2)
        w.Samples.push_back(static_cast<int16_t>(u16(i)));
    return w;
}

int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
