// TImportProgress: the import's thread, progress dialog and report box.
#include "TImportProgress.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>

// Runs the import on a worker thread and waits in a local event loop, so the caller is held up
// while the GUI keeps handling events. Progress comes back as queued calls to the dialog, and
// cancelling goes the other way through an atomic flag. The returned report can then be given to
// ShowImportReport, which turns it into a message box.
TImportReport RunImportWithProgress(QWidget* owner, TMusicImporter& importer, const QString& folder)
{
    QProgressDialog dialog(QStringLiteral("Importing music from\n%1").arg(folder), QStringLiteral("Cancel"),
                           0, 0, owner);
    dialog.setWindowTitle(ImportCaption);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Without this and the next line, reaching the maximum would reset and hide the dialog while
    // the thread may still be working.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);

    std::atomic<bool> cancel{false};
    // Only the thread's lambda and this function touch the report; the thread has ended when it is read.
    TImportReport report;
    QPointer<QProgressDialog> progress(&dialog);
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // Runs on the import's thread: progress reaches the dialog through its event queue.
        report = importer.Import(
            folder,
            [progress](int done, int total) {
                // Widgets may be touched only on the GUI thread, so the two numbers travel as
                // copies in a queued call.
                QMetaObject::invokeMethod(
                    progress,
                    [progress, done, total] {
                        if (!progress)
                            return;
                        progress->setMaximum(total);
                        progress->setValue(done);
                    },
                    Qt::QueuedConnection);
            },
            &cancel);
    }));
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancel = true;
        dialog.setLabelText(QStringLiteral("Cancelling..."));
        dialog.setCancelButton(nullptr);
    });
    QEventLoop loop;
    // Queued, so an import that ends before exec() still stops the loop: the quit waits as an
    // event, where a direct call would be lost.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    dialog.show();
    thread->start();
    loop.exec();
    // The finished signal comes shortly before the thread really ends, and a QThread must not be
    // destroyed while running.
    thread->wait();
    return report;
}

// With 15 games the text lists 12 and "...", while the details list all 15; errors are always in
// the text in full.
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
