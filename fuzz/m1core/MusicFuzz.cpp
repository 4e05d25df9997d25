// MusicFuzz: music data of any shape, loaded and played through the engine's exported functions,
// must never crash, hang or stall the host: the renderer process takes whatever the data does.
#include "MusicSignatures.h"
#include "m1snd.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

std::string Dir;

int Callback(void*, unsigned char event, void* data, int)
{
    if (event == M1_EVT_ROM_FILE) {
        std::snprintf(static_cast<char*>(data), M1SND_PATH_BUFFER_SIZE, "%s/fz.zip", Dir.c_str());
        return 1;
    }
    return 0;
}

// The folder goes with the run, so that the test command's smoke runs leave nothing behind.
void RemoveFolder()
{
    for (const char* name : {"/games.txt", "/fz.zip"})
        ::unlink((Dir + name).c_str());
    ::rmdir(Dir.c_str());
}

void Start()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/m1musicfuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    Dir = pattern;
    std::atexit(RemoveFolder);
    std::string catalogue = Dir + "/games.txt";
    FILE* f = std::fopen(catalogue.c_str(), "w");
    std::fputs(
        "[board b]\nsystem = Fuzz\nhardware = Any\n\n[game fz]\ntitle = Fuzz\nboard = b\nmusic = tracks\n"
        "rom = fz.bin, 0, 0, song\n",
        f);
    std::fclose(f);
    setenv("M1_AUDIO", "none", 1);
    setenv("M1_CATALOGUE", catalogue.c_str(), 1);
    m1snd_setoption(M1_OPT_SAMPLE_RATE, 44100);
    m1snd_init(nullptr, &Callback);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = (Start(), true);
    (void)started;
    if (size < 1)
        return 0;
    // The first byte picks a format's signature to put in front (MusicSignatures.h), so that the
    // input reaches the emulators (whose comparisons the fuzzer cannot see from here) rather than
    // the format check.
    const size_t pick = data[0] % (sizeof MusicSignatures / sizeof MusicSignatures[0]);
    std::vector<uint8_t> music(MusicSignatures[pick], MusicSignatures[pick] + std::strlen(MusicSignatures[pick]));
    music.insert(music.end(), data + 1, data + size);

    std::string zipPath = Dir + "/fz.zip";
    int error = 0;
    zip_t* zip = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return 0;
    zip_source_t* source = zip_source_buffer(zip, music.data(), music.size(), 0);
    zip_file_add(zip, "fz.bin", source, ZIP_FL_OVERWRITE);
    zip_close(zip);

    if (m1snd_run(M1_CMD_LOAD_GAME, 0) != 1)
        return 0;
    m1snd_run(M1_CMD_IDLE, 0);
    int voices = m1snd_get_info_int(M1_INT_NUM_CHANNELS, 0);
    for (int v = 0; v < voices; ++v)
        m1snd_set_info_int(M1_SET_CHANNEL_LEVEL, 0, v, v % 3 == 0 ? 0 : 40 + 60 * v);
    m1snd_run(M1_CMD_IDLE, 0);
    if (m1snd_get_info_int(M1_INT_MAX_SONG, 0) > 0)
        m1snd_run(M1_CMD_START_SONG, 1);
    m1snd_run(M1_CMD_IDLE, 0);
    return 0;
}
