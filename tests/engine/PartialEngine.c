/* A library that has only one of the engine's functions, for the binding's error test. */
int m1snd_init(void* user, void* callback)
{
    (void)user;
    (void)callback;
    return 0;
}
