// Engine: catalogue answers, game loading, playback and idle service of libm1.so.
#include "Engine.h"

#include "RomArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gme/gme.h>

namespace {

// The engine's version and the libgme it was built against, e.g. "0.7.0 (gme 0.6.3)".
#define M1_GME_PART(v, shift) ((v >> shift) & 0xFF)
std::string VersionText()
{
    return "0.7.0 (gme " + std::to_string(M1_GME_PART(GME_VERSION, 16)) + "." +
           std::to_string(M1_GME_PART(GME_VERSION, 8)) + "." + std::to_string(M1_GME_PART(GME_VERSION, 0)) +
           ")";
}
constexpr int DefaultLevel = 100;
// 47 blocks span the output latency: the player delays its meter by as many blocks.
constexpr int LatencyBlocks = 47;
constexpr int LatencyMilliseconds = 200;
// ROM files larger than this are not music the engine can play; refuse rather than exhaust memory.
constexpr uint64_t MaxRomSize = 64u << 20;

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// The catalogue ships beside the library; M1_CATALOGUE names another one (for tests).
std::string CataloguePath()
{
    if (const char* env = std::getenv("M1_CATALOGUE"); env && *env)
        return env;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CataloguePath), &info) && info.dli_fname) {
        std::string lib = info.dli_fname;
        size_t slash = lib.rfind('/');
        return (slash == std::string::npos ? std::string() : lib.substr(0, slash + 1)) + "m1games.txt";
    }
    return "m1games.txt";
}

struct TGameRef
{
    int File;
    int Game;
};
TGameRef Split(int arg)
{
    return {(arg >> 16) & 0xFFFF, arg & 0xFFFF};
}

// Callbacks this thread is inside of: a shutdown called from one cannot wait for it.
thread_local int CallbacksOnThisThread = 0;

} // namespace

int Engine::Notify(unsigned session, int event, void* data, int value)
{
    std::unique_lock lock(FLock);
    if (session != FSession || !FInitDone || !FCallback)
        return 0;
    m1snd_callback_t callback = FCallback;
    void* user = FUser;
    ++FCallbacksRunning;
    ++CallbacksOnThisThread;
    lock.unlock();
    int result = callback(user, static_cast<unsigned char>(event), data, value);
    lock.lock();
    --CallbacksOnThisThread;
    if (--FCallbacksRunning == 0)
        FCallbacksDone.notify_all();
    return result;
}

void Engine::EndSessionLocked(std::unique_lock<std::mutex>& lock)
{
    ++FSession;
    FCallbacksDone.wait(lock, [&] { return FCallbacksRunning <= CallbacksOnThisThread; });
}

int Engine::Init(void* user, m1snd_callback_t callback)
{
    std::string path = CataloguePath();
    std::string text, error;
    if (!Catalogue::ReadFile(path, text, error))
        std::fprintf(stderr, "m1: the catalogue %s cannot be read (%s); no games are known\n", path.c_str(),
                     error.c_str());
    Catalogue catalogue;
    for (const std::string& message : catalogue.Parse(text))
        std::fprintf(stderr, "m1: %s: %s\n", path.c_str(), message.c_str());

    std::unique_lock lock(FLock);
    if (FInitDone)
        StopGameLocked();
    EndSessionLocked(lock);
    FCatalogue = std::move(catalogue);
    FCallback = callback;
    FUser = user;
    FStage.SetRate(FRate);
    FBlockFrames = std::max(16, (FRate * LatencyMilliseconds / 1000 + LatencyBlocks / 2) / LatencyBlocks);
    FSink = std::make_unique<AudioSink>(FRate);
    // The device's own buffer is heard after the queue: together they make the latency.
    FQueueTarget =
        std::max<int64_t>(FBlockFrames, int64_t(FBlockFrames) * LatencyBlocks - FSink->DeviceFrames());
    FInitDone = true;
    return 1;
}

void Engine::Shutdown()
{
    // The idle lock is not taken: an idle service reports its blocks without it and stops at the
    // end of the session. A callback under way is waited for, so that none runs after we return;
    // the player's callback must therefore not wait for the thread that shuts the engine down.
    std::unique_lock lock(FLock);
    StopGameLocked();
    FSink.reset();
    FCallback = nullptr;
    FUser = nullptr;
    FInitDone = false;
    EndSessionLocked(lock);
}

void Engine::StopGameLocked()
{
    FWav.Close();
    if (FSink)
        FSink->Clear();
    FSong.reset();
    FLoaded = TLoaded();
    FLevels.clear();
    FCurGame = -1;
    FCurSong = -1;
    FEnded = FEndReported = false;
    ++FSerial;
}

int Engine::Run(int command, int arg)
{
    switch (command) {
    case M1_CMD_START_SONG:
        return StartSong(arg);
    case M1_CMD_LOAD_GAME:
        return LoadGame(arg);
    case M1_CMD_STOP:
    case M1_CMD_RESUME: {
        std::lock_guard lock(FLock);
        FPaused = command == M1_CMD_STOP;
        if (FSink)
            FSink->Pause(FPaused);
        return 0;
    }
    case M1_CMD_IDLE:
        return Idle();
    default:
        return 0;
    }
}

std::string Engine::ReadGame(const TGameEntry& entry, const TGameEntry* parent, const std::string& setPath,
                             const std::string& parentPath, int rate, TLoaded& loaded)
{
    const std::string set = "set " + entry.Name + ": ";
    RomArchive own, inherited;
    std::string error;
    if (!setPath.empty() && !own.Open(setPath, &error))
        return set + entry.Name + ".zip cannot be read as a ZIP archive (" + error + ")";
    if (parent && !parentPath.empty() && !inherited.Open(parentPath, &error))
        return set + parent->Name + ".zip cannot be read as a ZIP archive (" + error + ")";
    if (!own.IsOpen() && !inherited.IsOpen())
        return set + "the ROM set file " + entry.Name + ".zip was not found" +
               (parent ? " (nor its parent " + parent->Name + ".zip)" : "");

    const std::string where = entry.Name + ".zip" + (parent ? " or " + parent->Name + ".zip" : "");
    loaded.Layout = entry.Layout;
    // Every file is found and sized first, so that a game past the bound is refused before anything
    // is read; files found by name have no size in the catalogue to bound them.
    struct TFound
    {
        const RomArchive* Zip;
        int64_t Index;
    };
    std::vector<TFound> found;
    uint64_t total = 0;
    for (const TRomFile& rom : entry.Roms) {
        const RomArchive* zip = &own;
        int64_t index = own.Find(rom.Crc, rom.Name);
        if (index < 0)
            zip = &inherited, index = inherited.Find(rom.Crc, rom.Name);
        if (index < 0) {
            // Not there by CRC-32: a file of that name with other contents is a bad dump, not a gap.
            for (const RomArchive* z : {&own, &inherited}) {
                int64_t byName = z->Find(0, rom.Name);
                if (byName >= 0)
                    return set + "ROM file " + rom.Name + " has the wrong CRC-32 " +
                           Hex(z->EntryCrc(byName)) + " (expected " + Hex(rom.Crc) + ")";
            }
            return set + "ROM file " + rom.Name + " (CRC-32 " + Hex(rom.Crc) + ") is missing from " + where;
        }
        if (rom.Size != 0 && zip->EntrySize(index) != rom.Size)
            return set + "ROM file " + rom.Name + " has the wrong size " +
                   std::to_string(zip->EntrySize(index)) + " (expected " + std::to_string(rom.Size) + ")";
        total += zip->EntrySize(index);
        if (total > MaxGameRomBytes)
            return set + "its ROM files hold more than the " + std::to_string(MaxGameRomBytes >> 20) +
                   " MiB the engine loads for one game";
        found.push_back({zip, index});
    }
    for (size_t i = 0; i < entry.Roms.size(); ++i) {
        auto data = std::make_shared<std::vector<uint8_t>>();
        if (!found[i].Zip->Read(found[i].Index, MaxRomSize, *data, &error))
            return set + "ROM file " + entry.Roms[i].Name + " cannot be read (" + error + ")";
        if (entry.Roms[i].Song)
            loaded.Songs.push_back(std::move(data));
    }
    if (loaded.Songs.empty())
        return set + "the catalogue names no music file";
    for (size_t i = 0; i < loaded.Songs.size(); ++i) {
        SongRenderer probe(loaded.Songs[i], rate);
        if (!probe.Open(&error))
            return set + "unsupported music data (" + error + ")";
        if (i == 0) {
            for (int v = 0; v < probe.VoiceCount(); ++v)
                loaded.VoiceNames.push_back(probe.VoiceName(v));
            loaded.MaxSong = entry.Layout == TMusicLayout::Tracks ? probe.TrackCount() - 1
                                                                  : static_cast<int>(loaded.Songs.size()) - 1;
        }
        if (entry.Layout == TMusicLayout::Tracks)
            break;
    }
    return {};
}

int Engine::LoadGame(int game)
{
    TGameEntry entry, parentEntry;
    bool hasParent = false, known = false;
    unsigned serial, session;
    int rate;
    auto fail = [&](const std::string& text) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        Notify(session, M1_EVT_LOAD_FAILED, buffer.data(), 0);
        return 0;
    };
    {
        std::lock_guard lock(FLock);
        if (!FInitDone)
            return 0;
        StopGameLocked();
        serial = FSerial;
        session = FSession;
        rate = FRate; // read here: the load goes on outside the lock
        known = game >= 0 && game < static_cast<int>(FCatalogue.Games().size());
        if (known) {
            entry = FCatalogue.Games()[game];
            if (!entry.Parent.empty()) {
                int p = FCatalogue.FindGame(entry.Parent);
                if (p >= 0)
                    parentEntry = FCatalogue.Games()[p], hasParent = true;
            }
        }
    }
    if (!known) // reported like any other failed load
        return fail("there is no game number " + std::to_string(game) + " in the catalogue");

    // Ask the player where the ZIP files are: the set's own, then the parent's.
    auto ask = [&](const std::string& name) {
        std::vector<char> buffer(M1SND_PATH_BUFFER_SIZE, 0);
        std::snprintf(buffer.data(), buffer.size(), "%s.zip", name.c_str());
        int found = Notify(session, M1_EVT_ROM_FILE, buffer.data(), 0);
        buffer.back() = 0;
        return found == 1 ? std::string(buffer.data()) : std::string();
    };
    std::string setPath = ask(entry.Name);
    std::string parentPath = hasParent ? ask(parentEntry.Name) : std::string();

    TLoaded loaded;
    std::string error =
        ReadGame(entry, hasParent ? &parentEntry : nullptr, setPath, parentPath, rate, loaded);
    if (!error.empty())
        return fail(error);

    bool wav;
    {
        std::lock_guard lock(FLock);
        if (serial != FSerial || !FInitDone)
            return 0; // another load or a shutdown came in between; it wins
        FLoaded = std::move(loaded);
        FLevels.assign(FLoaded.VoiceNames.size(), DefaultLevel);
        FCurGame = game;
        FPaused = false;
        if (FSink)
            FSink->Pause(false);
        StartSongLocked(FStartSong >= 0 ? FStartSong : entry.DefaultSong);
        serial = FSerial;
        wav = FWavArmed;
    }
    Notify(session, M1_EVT_GAME_RUNNING, nullptr, 0);
    if (wav)
        OpenWavFile(serial);
    Notify(session, M1_EVT_PLAYBACK_STARTED, nullptr, 0);
    Notify(session, M1_EVT_WANT_IDLE, nullptr, 0);
    return 1;
}

bool Engine::StartSongLocked(int song)
{
    FWav.Close();
    if (FSink)
        FSink->Clear();
    ++FSerial;
    FCurSong = song;
    FEnded = FEndReported = false;
    FStage.SongStarted();
    FSong.reset();
    bool files = FLoaded.Layout == TMusicLayout::Files;
    if (song < 0 || song > FLoaded.MaxSong || FLoaded.Songs.empty()) {
        FEnded = true; // outside the game: silence that ends at once
        return false;
    }
    FSong = std::make_unique<SongRenderer>(FLoaded.Songs[files ? song : 0], FRate);
    if (!FSong->Open(nullptr) || !FSong->Start(files ? 0 : song, FLevels)) {
        FSong.reset();
        FEnded = true;
        return false;
    }
    return true;
}

int Engine::StartSong(int song)
{
    unsigned serial;
    {
        std::lock_guard lock(FLock);
        if (FCurGame < 0)
            return 0;
        StartSongLocked(song);
        if (!FWavArmed)
            return 1;
        serial = FSerial;
    }
    OpenWavFile(serial);
    return 1;
}

void Engine::OpenWavFile(unsigned serial)
{
    unsigned session;
    {
        std::lock_guard lock(FLock);
        session = FSession;
    }
    std::vector<char> buffer(M1SND_PATH_BUFFER_SIZE, 0);
    Notify(session, M1_EVT_WAV_PATH, buffer.data(), 0);
    buffer.back() = 0;
    std::string path = buffer.data();
    std::lock_guard lock(FLock);
    if (serial != FSerial || !FWavArmed)
        return;
    std::string error;
    if (path.empty())
        std::fprintf(stderr, "m1: no WAV file name was given; this song is not logged\n");
    else if (!FWav.Open(path, FRate, &error))
        std::fprintf(stderr, "m1: the WAV file %s cannot be created: %s\n", path.c_str(), error.c_str());
}

int Engine::Idle()
{
    std::unique_lock idle(FIdleLock, std::try_to_lock);
    if (!idle.owns_lock())
        return 0; // another thread is serving; one idle call more or less changes nothing
    std::vector<int16_t> heard;
    int blocks = 0, blockFrames = 0;
    bool reportEnd = false;
    unsigned session;
    {
        std::lock_guard lock(FLock);
        if (!FInitDone || FCurGame < 0 || FPaused || !FSink)
            return 0;
        session = FSession;
        blockFrames = FBlockFrames;
        if (FEnded) {
            // The end is reported once the last rendered sound has been heard.
            if (!FEndReported && FSink->QueuedFrames() == 0)
                FEndReported = reportEnd = true;
        } else {
            int64_t missing = FQueueTarget - FSink->QueuedFrames();
            blocks = static_cast<int>(std::clamp<int64_t>(missing / blockFrames, 0, LatencyBlocks * 2));
            heard.resize(size_t(blocks) * blockFrames * 2);
            for (int b = 0; b < blocks; ++b) {
                int16_t* block = heard.data() + size_t(b) * blockFrames * 2;
                bool ended = FSong ? FSong->Render(block, blockFrames) : true;
                if (!FSong)
                    std::fill(block, block + blockFrames * 2, 0);
                FStage.Process(block, blockFrames);
                FSink->Write(block, blockFrames);
                FWav.Write(block, blockFrames);
                if (ended) {
                    FEnded = true;
                    blocks = b + 1;
                    break;
                }
            }
        }
    }
    for (int b = 0; b < blocks; ++b)
        Notify(session, M1_EVT_SAMPLES, heard.data() + size_t(b) * blockFrames * 2, blockFrames);
    if (reportEnd)
        Notify(session, M1_EVT_SONG_ENDED, nullptr, 0);
    return 0;
}

void Engine::SetOption(int option, int value)
{
    std::lock_guard lock(FLock);
    switch (option) {
    case M1_OPT_START_SONG:
        FStartSong = value;
        break;
    case M1_OPT_WAV_LOG:
        FWavArmed = value != 0;
        if (!FWavArmed)
            FWav.Close();
        break;
    case M1_OPT_NORMALIZE:
        FStage.SetNormalize(value != 0);
        break;
    case M1_OPT_SAMPLE_RATE:
        // Read at init only; a rate outside what SDL and libgme handle well falls back to 44100.
        if (!FInitDone)
            FRate = value >= 8000 && value <= 192000 ? value : 44100;
        break;
    case M1_OPT_KEEP_NORMALIZE:
        FStage.SetKeepGain(value != 0);
        break;
    case M1_OPT_FIXED_VOLUME:
        FStage.SetFixedVolume(std::clamp(value, 0, 100));
        break;
    case M1_OPT_FADE_VOLUME:
        FStage.SetFade(value);
        break;
    case M1_OPT_STEREO_MIX:
        FStage.SetStereoMix(value);
        break;
    default:
        break; // 0, 4, 5 and unknown options are accepted and change nothing
    }
}

int Engine::GetInfoInt(int code, int arg)
{
    std::lock_guard lock(FLock);
    const auto& games = FCatalogue.Games();
    auto game = [&](int index) -> const TGameEntry* {
        return index >= 0 && index < static_cast<int>(games.size()) ? &games[index] : nullptr;
    };
    auto rom = [&](int packed) -> const TRomFile* {
        auto [file, g] = Split(packed);
        const TGameEntry* e = game(g);
        return e && file < static_cast<int>(e->Roms.size()) ? &e->Roms[file] : nullptr;
    };
    switch (code) {
    case M1_INT_HAS_PARENT:
        return game(arg) && !game(arg)->Parent.empty() ? 1 : 0;
    case M1_INT_NUM_GAMES:
        return static_cast<int>(games.size());
    case M1_INT_CUR_GAME:
        return FCurGame;
    case M1_INT_MAX_SONG:
        return FCurGame >= 0 ? FLoaded.MaxSong : -1;
    case M1_INT_DEFAULT_SONG:
        return game(arg) ? game(arg)->DefaultSong : 0;
    case M1_INT_BOARD:
        return game(arg) ? game(arg)->Board : 0;
    case M1_INT_ROM_SIZE:
        return rom(arg) ? static_cast<int>(rom(arg)->Size) : 0;
    case M1_INT_ROM_CRC:
        return rom(arg) ? static_cast<int>(rom(arg)->Crc) : 0;
    case M1_INT_NUM_ROMS:
        return game(arg) ? static_cast<int>(game(arg)->Roms.size()) : 0;
    case M1_INT_NORMALIZE_GAIN:
        return FStage.NormalizeGain();
    case M1_INT_NUM_STREAMS:
        return game(arg) ? 1 : 0;
    case M1_INT_NUM_CHANNELS:
        return arg == 0 && FCurGame >= 0 ? static_cast<int>(FLoaded.VoiceNames.size()) : 0;
    case M1_INT_DEFAULT_LEVEL: {
        int stream = (arg >> 16) & 0xFFFF, channel = arg & 0xFFFF;
        return stream == 0 && FCurGame >= 0 && channel < static_cast<int>(FLoaded.VoiceNames.size())
                   ? DefaultLevel
                   : 0;
    }
    default:
        return 0;
    }
}

const char* Engine::GetInfoStr(int code, int arg)
{
    // The text stays valid until the same thread asks again.
    thread_local std::string result;
    std::lock_guard lock(FLock);
    const auto& games = FCatalogue.Games();
    const auto& boards = FCatalogue.Boards();
    const TGameEntry* g = arg >= 0 && arg < static_cast<int>(games.size()) ? &games[arg] : nullptr;
    const TBoardEntry* b = arg >= 0 && arg < static_cast<int>(boards.size()) ? &boards[arg] : nullptr;
    result.clear();
    switch (code) {
    case M1_STR_ROM_NAME:
        result = g ? g->Name : "";
        break;
    case M1_STR_TITLE:
        result = g ? g->Title : "";
        break;
    case M1_STR_PARENT:
        result = g ? g->Parent : "";
        break;
    case M1_STR_VERSION:
        result = VersionText();
        break;
    case M1_STR_MAKER:
        result = g ? g->Manufacturer : "";
        break;
    case M1_STR_YEAR:
        result = g ? g->Year : "";
        break;
    case M1_STR_SYSTEM:
        result = b ? b->System : "";
        break;
    case M1_STR_HARDWARE:
        result = b ? b->Hardware : "";
        break;
    case M1_STR_ROM_FILE_NAME: {
        auto [file, game] = Split(arg);
        if (game < static_cast<int>(games.size()) && file < static_cast<int>(games[game].Roms.size()))
            result = games[game].Roms[file].Name;
        break;
    }
    case M1_STR_CHANNEL_NAME: {
        int stream = (arg >> 16) & 0xFFFF, channel = arg & 0xFFFF;
        if (stream == 0 && FCurGame >= 0 && channel < static_cast<int>(FLoaded.VoiceNames.size()))
            result = FLoaded.VoiceNames[channel];
        break;
    }
    default:
        break;
    }
    return result.c_str();
}

void Engine::SetInfoStr(int code, const char* text)
{
    // The answers to events 10 and 11 are read from the event's buffer when the callback returns;
    // codes 15 and 16 only confirm them, so there is nothing to keep here.
    (void)code;
    (void)text;
}

void Engine::SetInfoInt(int code, int stream, int channel, int level)
{
    if (code != M1_SET_CHANNEL_LEVEL || stream != 0)
        return;
    std::lock_guard lock(FLock);
    if (channel < 0 || channel >= static_cast<int>(FLevels.size()))
        return;
    FLevels[channel] = std::clamp(level, 0, 255);
    if (FSong)
        FSong->SetLevel(channel, FLevels[channel]);
}
