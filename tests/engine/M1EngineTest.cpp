// Tests of the dlopen binding: a missing library or function is an error, never a crash.
#include "M1Engine.h"

#include <gtest/gtest.h>

TEST(M1Engine, MissingLibraryNamesTheFile)
{
    M1Engine engine;
    QString error;
    EXPECT_FALSE(engine.Bind("/nonexistent/libm1.so", &error));
    EXPECT_TRUE(error.contains("/nonexistent/libm1.so")) << error.toStdString();
}

TEST(M1Engine, MissingFunctionsAreNamed)
{
    M1Engine engine;
    QString error;
    EXPECT_FALSE(engine.Bind(PARTIAL_ENGINE_PATH, &error));
    EXPECT_TRUE(error.contains("m1snd_shutdown")) << error.toStdString();
    EXPECT_TRUE(error.contains("m1snd_set_info_int")) << error.toStdString();
    EXPECT_FALSE(error.contains("m1snd_init,")) << error.toStdString();
}

TEST(M1Engine, CompleteLibraryBindsAndForwards)
{
    M1Engine engine;
    QString error;
    ASSERT_TRUE(engine.Bind(STUB_ENGINE_PATH, &error)) << error.toStdString();

    struct Handler : TEngineEventHandler
    {
        int Last = -1;
        int OnEngineEvent(int event, void*, int value) override
        {
            Last = event;
            return value + 1;
        }
    } handler;
    EXPECT_EQ(engine.Init(&handler), 0);
    EXPECT_EQ(handler.Last, 6); // the stub fires event 6 from init
    EXPECT_EQ(engine.GetInfoInt(1, 0), 3);
    EXPECT_EQ(engine.GetInfoStr(1, 2), QString::fromUtf8("Gäme 2"));
    EXPECT_EQ(engine.Run(0, 41), 42);
    engine.Shutdown();
}
