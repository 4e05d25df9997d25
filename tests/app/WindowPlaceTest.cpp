// The player windows' places across restarts: what the settings file keeps is where each window
// reappears, however often the program is started, under a window manager that frames the windows.
#include "ProgramUnderTest.h"
#include "TFakeEngine.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TOstrelApp.h"
#include "TWindowHost.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

// The program as main() builds it, started and ended over a folder of the test's own.
class WindowPlaceTest : public ::testing::Test
{
protected:
    // Whether a window manager frames the windows in this run (run_with_wm.sh says so).
    static bool Framed() { return !qEnvironmentVariableIsEmpty("OSTREL_TEST_WINDOW_MANAGER"); }

    // One run: start, show, let the window manager map the windows, run `during`, close. Returns
    // the settings file the run wrote.
    QByteArray Run(const std::function<void(const TForms&)>& during)
    {
        const QString appDir = FDir.path() + QStringLiteral("/");
        TFakeEngine engine;
        std::optional<TProgramUnderTest> program;
        program.emplace(engine, appDir, PreReadAllowMultiInstance(appDir, TCodePage::Western));
        TProgramUnderTest& p = *program;
        p.Form1.show();
        EXPECT_TRUE(WaitUntil([&] { return p.Host->Timer1().isActive(); }));
        // Mapped, and framed where a window manager frames them.
        for (QWidget* w : {static_cast<QWidget*>(&p.Form1), static_cast<QWidget*>(&p.Form2),
                           static_cast<QWidget*>(&p.Form6)})
            EXPECT_TRUE(WaitUntil([w] {
                return w->windowHandle() && w->windowHandle()->isExposed() &&
                       (!Framed() || w->frameGeometry() != w->geometry());
            })) << w->objectName().toStdString();
        during(p.Forms());
        p.Form1.close();
        program.reset();
        QFile file(appDir + QStringLiteral("ostrel.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteIni(const QByteArray& bytes)
    {
        QFile file(FDir.path() + QStringLiteral("/ostrel.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The integer settings of a settings file by key.
    static std::map<QString, int> Numbers(const QByteArray& ini)
    {
        std::map<QString, int> values;
        static const QRegularExpression line(QStringLiteral("^([A-Z_]+):=(-?\\d+)\\r?$"),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(QString::fromUtf8(ini)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            values[m.captured(1)] = m.captured(2).toInt();
        }
        return values;
    }

    QTemporaryDir FDir;
};

// Waits for a window's frame to come to a place, then tells where it is.
QPoint FrameAt(QWidget& window, QPoint expected)
{
    WaitUntil([&] { return window.frameGeometry().topLeft() == expected; }, 3000);
    return window.frameGeometry().topLeft();
}

} // namespace

TEST_F(WindowPlaceTest, EveryWindowReappearsWhereItWasSavedRestartAfterRestart)
{
    const QPoint o = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    // Places that fit the smallest screen a run has (the offscreen platform's 800x600).
    const QPoint main = o + QPoint(300, 40);
    const QPoint list = o + QPoint(300, 300);
    const QPoint mixer = o + QPoint(10, 140);
    WriteIni(QStringLiteral("MAIN_X:=%1\r\nMAIN_Y:=%2\r\nLIST:=ON\r\nLIST_X:=%3\r\nLIST_Y:=%4\r\n"
                            "MIXING:=ON\r\nMIX_X:=%5\r\nMIX_Y:=%6\r\n")
                 .arg(main.x())
                 .arg(main.y())
                 .arg(list.x())
                 .arg(list.y())
                 .arg(mixer.x())
                 .arg(mixer.y())
                 .toLatin1());
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        const std::map<QString, int> saved = Numbers(Run([&](const TForms& f) {
            // On screen where the file said: the frame's corner, as the user sees the window.
            EXPECT_EQ(FrameAt(f.Main, main), main);
            EXPECT_EQ(FrameAt(f.TrackList, list), list);
            EXPECT_EQ(FrameAt(f.Mixer, mixer), mixer);
        }));
        EXPECT_EQ(saved.at(QStringLiteral("MAIN_X")), main.x());
        EXPECT_EQ(saved.at(QStringLiteral("MAIN_Y")), main.y());
        EXPECT_EQ(saved.at(QStringLiteral("LIST_X")), list.x());
        EXPECT_EQ(saved.at(QStringLiteral("LIST_Y")), list.y());
        EXPECT_EQ(saved.at(QStringLiteral("MIX_X")), mixer.x());
        EXPECT_EQ(saved.at(QStringLiteral("MIX_Y")), mixer.y());
    }
}

TEST_F(WindowPlaceTest, AWindowMovedDuringARunReappearsAtItsNewPlace)
{
    const QPoint o = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    WriteIni(QStringLiteral("MAIN_X:=%1\r\nMAIN_Y:=%2\r\n").arg(o.x() + 200).arg(o.y() + 150).toLatin1());
    const QPoint moved = o + QPoint(260, 230);
    Run([&](const TForms& f) {
        f.Main.move(moved);
        EXPECT_EQ(FrameAt(f.Main, moved), moved);
    });
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        const std::map<QString, int> saved =
            Numbers(Run([&](const TForms& f) { EXPECT_EQ(FrameAt(f.Main, moved), moved); }));
        EXPECT_EQ(saved.at(QStringLiteral("MAIN_X")), moved.x());
        EXPECT_EQ(saved.at(QStringLiteral("MAIN_Y")), moved.y());
    }
}

// Places and sizes kept from another screen or another scale (the Track List below the screen's
// foot, the Mixer past its right edge, the main window half off, a ROM Browser larger than the
// screen): every window opens inside the part of the screen windows may use, moved in and, where
// it is larger, shrunk; a window whose place fits stays there. Also run at QT_SCALE_FACTOR=2.
TEST_F(WindowPlaceTest, EveryWindowOpensInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint fits = screen.topLeft() + QPoint(20, 20);
    WriteIni(QStringLiteral("MAIN_X:=%1\r\nMAIN_Y:=%2\r\nLIST:=ON\r\nLIST_X:=%3\r\nLIST_Y:=%4\r\n"
                            "MIXING:=ON\r\nMIX_X:=%5\r\nMIX_Y:=%6\r\n[Load Window]\r\nLOAD_X:=%7\r\n"
                            "LOAD_Y:=%8\r\nLOAD_W:=%9\r\nLOAD_H:=%10\r\n")
                 .arg(screen.right() - 60)
                 .arg(screen.bottom() - 30)
                 .arg(fits.x())
                 .arg(screen.bottom() - 10)
                 .arg(screen.right() - 40)
                 .arg(fits.y())
                 .arg(fits.x())
                 .arg(fits.y())
                 .arg(screen.width() + 400)
                 .arg(screen.height() + 300)
                 .toLatin1());
    // The frame as the user sees it; before the window manager has framed a window, the window.
    auto inside = [&](QWidget& w) {
        WaitUntil([&] { return screen.contains(w.frameGeometry()); }, 3000);
        return screen.contains(w.frameGeometry());
    };
    Run([&](const TForms& f) {
        for (QWidget* w : {static_cast<QWidget*>(&f.Main), static_cast<QWidget*>(&f.TrackList),
                           static_cast<QWidget*>(&f.Mixer)}) {
            EXPECT_TRUE(inside(*w)) << w->objectName().toStdString() << " at " << w->frameGeometry().x()
                                    << "," << w->frameGeometry().y() << " " << w->frameGeometry().width()
                                    << "x" << w->frameGeometry().height();
        }

        QWidget& browser = f.RomBrowser;
        browser.show();
        EXPECT_TRUE(WaitUntil([&] { return browser.windowHandle() && browser.windowHandle()->isExposed(); }));
        EXPECT_TRUE(inside(browser)) << "ROM Browser " << browser.frameGeometry().width() << "x"
                                     << browser.frameGeometry().height();
        EXPECT_LT(browser.width(), screen.width() + 400) << "shrunk to the screen";
        browser.hide();
    });
}
