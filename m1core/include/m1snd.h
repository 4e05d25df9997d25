/* m1snd.h: the C interface between the Ostrel player and a sound engine library (libm1.so). */
#ifndef M1SND_H
#define M1SND_H

#ifdef __cplusplus
extern "C" {
#endif

/* Size in bytes of the buffers the engine hands over with events 10 and 11. The player writes a
   zero-terminated path into them and never more than this many bytes. */
#define M1SND_PATH_BUFFER_SIZE 4096

/* The engine event callback: user is the pointer given to m1snd_init, event is 0..11, data and
   value depend on the event. Events 9 and 8 may come from the thread that calls command 6;
   events 10, 11 and the load events from the thread that calls m1snd_run. */
typedef int (*m1snd_callback_t)(void* user, unsigned char event, void* data, int value);

/* Commands of m1snd_run. */
enum
{
    M1_CMD_START_SONG = 0,      /* start song arg from its beginning */
    M1_CMD_LOAD_GAME = 1,       /* load game arg and start its default song */
    M1_CMD_STOP = 4,            /* stop output; the song keeps its place */
    M1_CMD_RESUME = 5,          /* resume output */
    M1_CMD_IDLE = 6,            /* idle service, called every 25 ms */
    M1_CMD_RELOAD_CATALOGUE = 7 /* read the catalogue files again; returns the number of games.
                                   The loaded game stays loaded when the new catalogue has the same
                                   set at the same number, else it is unloaded. */
};

/* Options of m1snd_setoption. */
enum
{
    M1_OPT_0 = 0,              /* accepted, no effect */
    M1_OPT_START_SONG = 1,     /* song a game starts with */
    M1_OPT_WAV_LOG = 2,        /* 1 logs the output to WAV files */
    M1_OPT_NORMALIZE = 3,      /* automatic gain on/off */
    M1_OPT_4 = 4,              /* accepted, no effect */
    M1_OPT_5 = 5,              /* accepted, no effect */
    M1_OPT_SAMPLE_RATE = 7,    /* read by m1snd_init only */
    M1_OPT_KEEP_NORMALIZE = 8, /* 0 resets the gain at each song start, 1 keeps it */
    M1_OPT_FIXED_VOLUME = 9,   /* percent */
    M1_OPT_FADE_VOLUME = 10,   /* percent 0..100 */
    M1_OPT_STEREO_MIX = 11     /* percent: 0 stereo, 100 mono */
};

/* Events of the callback. */
enum
{
    M1_EVT_LOAD_FAILED = 4, /* data: error text */
    M1_EVT_PLAYBACK_STARTED = 5,
    M1_EVT_WANT_IDLE = 6,    /* wants idle service */
    M1_EVT_GAME_RUNNING = 7, /* game loaded and running */
    M1_EVT_SONG_ENDED = 8,
    M1_EVT_SAMPLES = 9,   /* data: interleaved 16-bit stereo frames, value: frame count */
    M1_EVT_ROM_FILE = 10, /* data: name buffer; return 1 when found */
    M1_EVT_WAV_PATH = 11  /* data: buffer for the WAV path */
};

/* Codes of m1snd_get_info_int. */
enum
{
    M1_INT_HAS_PARENT = 0, /* arg game: 1 when it is a clone */
    M1_INT_NUM_GAMES = 1,
    M1_INT_CUR_GAME = 4,        /* the loaded game, -1 none */
    M1_INT_MAX_SONG = 6,        /* highest song of the loaded game */
    M1_INT_DEFAULT_SONG = 7,    /* arg game */
    M1_INT_BOARD = 9,           /* arg game: board code */
    M1_INT_ROM_SIZE = 10,       /* arg file * 65536 + game */
    M1_INT_ROM_CRC = 11,        /* arg file * 65536 + game */
    M1_INT_NUM_ROMS = 12,       /* arg game */
    M1_INT_NORMALIZE_GAIN = 18, /* percent, 100 = unity */
    M1_INT_NUM_STREAMS = 19,    /* arg game */
    M1_INT_NUM_CHANNELS = 20,   /* arg stream */
    M1_INT_DEFAULT_LEVEL = 21,  /* arg stream * 65536 + channel */
    M1_INT_IDLE_RESTING = 22    /* 1 when command 6 has nothing to do until the next command */
};

/* Codes of m1snd_get_info_str. */
enum
{
    M1_STR_ROM_NAME = 0, /* arg game: ROM set name */
    M1_STR_TITLE = 1,
    M1_STR_PARENT = 2,
    M1_STR_VERSION = 3, /* arg 0 */
    M1_STR_MAKER = 4,
    M1_STR_SYSTEM = 5,        /* arg board */
    M1_STR_HARDWARE = 6,      /* arg board */
    M1_STR_ROM_FILE_NAME = 7, /* arg file * 65536 + game */
    M1_STR_YEAR = 8,
    M1_STR_CHANNEL_NAME = 11, /* arg stream * 65536 + channel */
    M1_STR_WARNINGS = 12      /* the loaded music's emulator warnings, one per line ("" when none) */
};

/* Codes of m1snd_set_info_str and m1snd_set_info_int. */
enum
{
    M1_SET_ROM_PATH = 15,    /* answers event 10 */
    M1_SET_WAV_PATH = 16,    /* answers event 11 */
    M1_SET_CHANNEL_LEVEL = 0 /* m1snd_set_info_int(0, stream, channel, level 0..255) */
};

/* The library exports these eight functions and nothing else. */
#if defined(__GNUC__)
#define M1SND_API __attribute__((visibility("default")))
#else
#define M1SND_API
#endif

M1SND_API int m1snd_init(void* user, m1snd_callback_t callback);
M1SND_API void m1snd_shutdown(void);
M1SND_API int m1snd_run(int command, int arg);
M1SND_API void m1snd_setoption(int option, int value);
M1SND_API int m1snd_get_info_int(int code, int arg);
M1SND_API const char* m1snd_get_info_str(int code, int arg);
M1SND_API void m1snd_set_info_str(int code, char* text, int a, int b, int c);
M1SND_API void m1snd_set_info_int(int code, int a, int b, int c);

#ifdef __cplusplus
}
#endif

#endif
