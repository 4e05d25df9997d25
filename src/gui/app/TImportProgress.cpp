// TImportProgress: the import's thread, progress dialog and report box.
#include "TImportProgress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// What the import's thread and the dialog share. The thread owns its share: when a read never
// returns (a stalled network folder), the dialog stops waiting for it and the program goes on.
struct TImportRun
{
    std::atomic<bool> Cancel{false};
    std::atomic<int> Done{0}, Total{0};
    std::atomic<bool> Finished{false};
    TImportReport Report; // written by the thread before Finished, read only after it
};

// How long Cancel waits for the import to stop between two files before it gives up waiting.
constexpr int CancelWaitMs = 1000;
constexpr int PollMs = 50;

} // namespace

TImportReport RunImportWithProgress(QWidget* owner, const QString& folder, const TImportWork& work)
{
    QProgressDialog dialog(QStringLiteral("Importing music from\n%1").arg(folder), QStringLiteral("Cancel"),
                           0, 0, owner);
    dialog.setWindowTitle(ImportCaption);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);

    auto run = std::make_shared<TImportRun>();
    // Detached: only the shared run and its own copy of the work are touched from there.
    std::thread([run, work] {
        run->Report =
            work([run](int done, int total) { run->Done = done, run->Total = total; }, &run->Cancel);
        run->Finished = true;
    }).detach();

    QEventLoop loop;
    QElapsedTimer cancelled;
    QTimer poll;
    poll.setInterval(PollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (run->Finished || (cancelled.isValid() && cancelled.elapsed() >= CancelWaitMs)) {
            loop.quit();
            return;
        }
        if (run->Total > 0) {
            dialog.setMaximum(run->Total);
            dialog.setValue(run->Done);
        }
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        run->Cancel = true;
        cancelled.start();
        dialog.setLabelText(QStringLiteral("Cancelling..."));
        dialog.setCancelButton(nullptr);
    });
    dialog.show();
    poll.start();
    loop.exec();
    if (run->Finished)
        return std::move(run->Report);
    TImportReport report;
    report.Cancelled = true;
    report.Errors << QStringLiteral(
        "The import was still reading a file that does not answer (on a stalled network folder, perhaps). "
        "It stops when that read returns; the games it finished before are in the catalogue, and the "
        "player lists them at its next start or import.");
    return report;
}

TImportReport RunImportWithProgress(QWidget* owner, const TMusicImporter& importer, const QString& folder)
{
    // The thread gets its own importer and folder: it may outlive this call.
    return RunImportWithProgress(
        owner, folder,
        [importer = TMusicImporter(importer), folder](const TImportProgress& progress,
                                                      const std::atomic<bool>* cancel) mutable {
            return importer.Import(folder, progress, cancel);
        });
}

void ShowImportReport(QWidget* owner, const TImportReport& report)
{
    QString text = report.Summary();
    const QStringList games = report.GameLines();
    // The box shows the first games; the details hold everything.
    constexpr int ShownGames = 12;
    if (!games.isEmpty())
        text += QStringLiteral("\n\n") + games.mid(0, ShownGames).join(QLatin1Char('\n'));
    if (games.size() > ShownGames)
        text += QStringLiteral("\n...");
    if (!report.Errors.isEmpty())
        text += QStringLiteral("\n\n") + report.Errors.join(QLatin1Char('\n'));
    QMessageBox box(report.Games.empty() ? QMessageBox::Warning : QMessageBox::Information, ImportCaption,
                    text, QMessageBox::Ok, owner);
    QStringList details = games;
    const QStringList skipped = report.SkippedLines();
    if (!skipped.isEmpty())
        details << QString() << QStringLiteral("Not imported:") << skipped;
    if (!details.isEmpty())
        box.setDetailedText(details.join(QLatin1Char('\n')));
    box.exec();
}
