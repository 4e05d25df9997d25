// TImportProgress: the import's thread, progress dialog and report box.
#include "TImportProgress.h"

#include "TBackgroundWork.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// The import's progress, shared with its thread, which may outlive the dialog.
struct TImportCounts
{
    std::atomic<int> Done{0}, Total{0};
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

    QEventLoop loop;
    std::optional<TImportReport> finished;
    auto counts = std::make_shared<TImportCounts>();
    // When a read never returns (a stalled network folder), the dialog stops waiting for the
    // work, which ends on its own later: it owns its copy of the work and shares only the counts.
    TBackgroundWork<TImportReport> task;
    task.Start(
        &loop,
        [counts, work](const std::atomic<bool>& cancel) {
            return work([counts](int done, int total) { counts->Done = done, counts->Total = total; },
                        &cancel);
        },
        [&](TImportReport report) {
            finished = std::move(report);
            loop.quit();
        });

    QElapsedTimer cancelled;
    QTimer poll;
    poll.setInterval(PollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelled.isValid() && cancelled.elapsed() >= CancelWaitMs) {
            loop.quit();
            return;
        }
        if (counts->Total > 0) {
            dialog.setMaximum(counts->Total);
            dialog.setValue(counts->Done);
        }
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        task.Cancel();
        cancelled.start();
        dialog.setLabelText(QStringLiteral("Cancelling..."));
        dialog.setCancelButton(nullptr);
    });
    dialog.show();
    poll.start();
    loop.exec();
    if (finished)
        return std::move(*finished);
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
