/* A minimal engine library with every function, for the binding's tests: it writes each call into
   a log that the test reads through stub_log, and answers questions with values made of their
   arguments. */
#include "m1snd.h"

#include <stdio.h>
#include <string.h>

static m1snd_callback_t cb;
static void* cbUser;
static char text[64];
static char log[4096];

static void Note(const char* format, int a, int b, int c, int d)
{
    const size_t used = strlen(log);
    snprintf(log + used, sizeof log - used, format, a, b, c, d);
}

const char* stub_log(void)
{
    return log;
}
void stub_clear(void)
{
    log[0] = 0;
}

int m1snd_init(void* user, m1snd_callback_t callback)
{
    cb = callback;
    cbUser = user;
    Note("init;", 0, 0, 0, 0);
    cb(cbUser, 6, 0, 0);
    return 0;
}
void m1snd_shutdown(void)
{
    Note("shutdown;", 0, 0, 0, 0);
    cb = 0;
}
int m1snd_run(int command, int arg)
{
    Note("run %d %d;", command, arg, 0, 0);
    return command == M1_CMD_RELOAD_CATALOGUE ? 42 : 0;
}
void m1snd_setoption(int option, int value)
{
    Note("opt %d %d;", option, value, 0, 0);
}
int m1snd_get_info_int(int code, int arg)
{
    Note("int %d %d;", code, arg, 0, 0);
    return code * 1000 + arg;
}
const char* m1snd_get_info_str(int code, int arg)
{
    Note("str %d %d;", code, arg, 0, 0);
    snprintf(text, sizeof text, "G\xC3\xA4me %d.%d", code, arg);
    return text;
}
void m1snd_set_info_str(int code, char* s, int a, int b, int c)
{
    (void)a;
    (void)b;
    (void)c;
    Note("setstr %d %d;", code, s ? (int)strlen(s) : -1, 0, 0);
}
void m1snd_set_info_int(int code, int a, int b, int c)
{
    Note("setint %d %d %d %d;", code, a, b, c);
}
