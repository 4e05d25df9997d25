// Test main: every test executable gets a QApplication (offscreen under ctest) before the tests.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Windows are tested offscreen; a display is never needed, not even to list the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
