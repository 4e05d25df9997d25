// m1snd: the exported C functions of libm1.so, forwarding to the one engine of the process.
#include "m1snd.h"
#include "Engine.h"

namespace {
Engine& TheEngine()
{
    static Engine engine;
    return engine;
}
} // namespace

extern "C" {

M1SND_API int m1snd_init(void* user, m1snd_callback_t callback)
{
    return TheEngine().Init(user, callback);
}
M1SND_API void m1snd_shutdown(void)
{
    TheEngine().Shutdown();
}
M1SND_API int m1snd_run(int command, int arg)
{
    return TheEngine().Run(command, arg);
}
M1SND_API void m1snd_setoption(int option, int value)
{
    TheEngine().SetOption(option, value);
}
M1SND_API int m1snd_get_info_int(int code, int arg)
{
    return TheEngine().GetInfoInt(code, arg);
}
M1SND_API const char* m1snd_get_info_str(int code, int arg)
{
    return TheEngine().GetInfoStr(code, arg);
}
M1SND_API void m1snd_set_info_str(int code, char* text, int a, int b, int c)
{
    (void)a, (void)b, (void)c;
    TheEngine().SetInfoStr(code, text);
}
M1SND_API void m1snd_set_info_int(int code, int a, int b, int c)
{
    TheEngine().SetInfoInt(code, a, b, c);
}
}
