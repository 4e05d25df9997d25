// The import's progress dialog: Cancel is answered within a second whatever the import is doing.
#include "TImportProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Presses the progress dialog's Cancel button after a moment, as the user does.
void CancelSoon(int afterMs)
{
    QTimer::singleShot(afterMs, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
                if (auto* button = dialog->findChild<QPushButton*>())
                    button->click();
    });
}

} // namespace

// An import inside a read that never returns (a link to a stalled network file): Cancel gives the
// window back within a second, and the report says what happened. The read is 20 s here.
TEST(ImportProgress, CancelAnswersWithinASecondWhateverTheImportIsReading)
{
    CancelSoon(200);
    QElapsedTimer clock;
    clock.start();
    const TImportReport report = RunImportWithProgress(
        nullptr, QStringLiteral("/stalled"), [](const TImportProgress&, const std::atomic<bool>*) {
            std::this_thread::sleep_for(std::chrono::seconds(20)); // pays no heed to cancel
            return TImportReport{};
        });
    EXPECT_LT(clock.elapsed(), 200 + 1000 + 800);
    EXPECT_TRUE(report.Cancelled);
    ASSERT_EQ(report.Errors.size(), 1);
    EXPECT_TRUE(report.Errors[0].contains(QStringLiteral("does not answer")));
}

// An import that stops between files when cancelled gives its own report, and one that finishes
// gives its report at once.
TEST(ImportProgress, TheWorksOwnReportComesBack)
{
    CancelSoon(100);
    const TImportReport cancelled =
        RunImportWithProgress(nullptr, QStringLiteral("/rips"),
                              [](const TImportProgress& progress, const std::atomic<bool>* cancel) {
                                  TImportReport r;
                                  for (int file = 0; file < 1000 && !cancel->load(); ++file) {
                                      progress(file, 1000);
                                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                  }
                                  r.Cancelled = cancel->load();
                                  r.FilesSeen = 7;
                                  return r;
                              });
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(cancelled.FilesSeen, 7);
    EXPECT_TRUE(cancelled.Errors.isEmpty());

    const TImportReport done = RunImportWithProgress(nullptr, QStringLiteral("/rips"),
                                                     [](const TImportProgress&, const std::atomic<bool>*) {
                                                         TImportReport r;
                                                         r.FilesSeen = 3;
                                                         return r;
                                                     });
    EXPECT_FALSE(done.Cancelled);
    EXPECT_EQ(done.FilesSeen, 3);
}
