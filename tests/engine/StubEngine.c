/* A minimal engine library with every function, for the binding's forwarding test. */
#include "m1snd.h"

#include <stdio.h>

static m1snd_callback_t cb;
static void* cbUser;
static char text[64];

int m1snd_init(void* user, m1snd_callback_t callback)
{
    cb = callback;
    cbUser = user;
    cb(cbUser, 6, 0, 0);
    return 0;
}
void m1snd_shutdown(void) { cb = 0; }
int m1snd_run(int command, int arg) { return command == 0 ? arg + 1 : 0; }
void m1snd_setoption(int option, int value) { (void)option; (void)value; }
int m1snd_get_info_int(int code, int arg) { return code == 1 ? 3 : arg; }
const char* m1snd_get_info_str(int code, int arg)
{
    (void)code;
    snprintf(text, sizeof text, "G\xC3\xA4me %d", arg);
    return text;
}
void m1snd_set_info_str(int code, char* s, int a, int b, int c) { (void)code; (void)s; (void)a; (void)b; (void)c; }
void m1snd_set_info_int(int code, int a, int b, int c) { (void)code; (void)a; (void)b; (void)c; }
