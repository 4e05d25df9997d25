// Speed of the ROM Browser window over a 50,000-game catalogue, offscreen: one typed character
// from the search timer to the repainted list, showing the window, a column click to the
// re-sorted list repainted, and how often the window repaints during a rescan of 1,000 sets.
#include "BenchCatalog.h"
#include "Settings.h"
#include "TForm3.h"
#include "TRomBrowserHost.h"
#include "TRomListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class TNoHost : public TRomBrowserHost
{
public:
    void ShowRomInfo(int) override {}
    bool ShowOptions() override { return false; }
};

// One browser over its own catalogue, created as at start-up, shown.
struct TBrowserFixture
{
    explicit TBrowserFixture(TCatalog catalog, const QStringList& romPaths = {}) : Catalog(std::move(catalog))
    {
        AppDir = Dir.path() + QLatin1Char('/');
        Settings.RomPaths = romPaths;
        Form = std::make_unique<TForm3>(Catalog, Settings, Engine, nullptr);
        Form->AttachHost(Host);
        Form->FormCreate(AppDir, AppDir + QStringLiteral("lists/en/"));
        List = Form->findChild<TRomListView*>(QStringLiteral("ListView1"));
        Search = Form->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    }

    QTemporaryDir Dir;
    QString AppDir;
    TCatalog Catalog;
    TSettings Settings;
    TBenchEngine Engine;
    TNoHost Host;
    std::unique_ptr<TForm3> Form;
    TRomListView* List = nullptr;
    QLineEdit* Search = nullptr;
};

// Made on first use and dropped before the application object goes.
std::unique_ptr<TBrowserFixture> SharedBrowser;

TBrowserFixture& Browser()
{
    if (!SharedBrowser)
        SharedBrowser = std::make_unique<TBrowserFixture>(MakeCatalog(CatalogSize));
    if (!SharedBrowser->Form->isVisible()) {
        SharedBrowser->Form->show();
        (void)QTest::qWaitForWindowExposed(SharedBrowser->Form.get());
    }
    return *SharedBrowser;
}

// The search timer fires: the view is rebuilt and the list painted, as the user sees it.
void FireSearchTimer(TBrowserFixture& f)
{
    QMetaObject::invokeMethod(&f.Form->SearchTimer(), "timeout");
    f.List->viewport()->repaint();
}

void BM_TypeOneCharacter(benchmark::State& state)
{
    TBrowserFixture& f = Browser();
    const QString base = QStringLiteral("drago");
    bool longer = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternating between "drago" and "dragon": each round is one typed or deleted character.
        f.Search->setText(longer ? base : base + QLatin1Char('n'));
        longer = !longer;
        state.ResumeTiming();
        FireSearchTimer(f);
    }
    state.counters["rows"] = static_cast<double>(f.Form->Browser().ViewList().size());
    f.Form->SearchTimer().stop();
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond);

void BM_TypeFirstCharacter(benchmark::State& state)
{
    TBrowserFixture& f = Browser();
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        // From the whole catalogue to the games with an "a" and back: the largest views.
        f.Search->setText(typed ? QString() : QStringLiteral("a"));
        typed = !typed;
        state.ResumeTiming();
        FireSearchTimer(f);
    }
    f.Form->SearchTimer().stop();
}
BENCHMARK(BM_TypeFirstCharacter)->Unit(benchmark::kMillisecond);

void BM_ShowBrowser(benchmark::State& state)
{
    TBrowserFixture& f = Browser();
    f.Search->setText(QString());
    FireSearchTimer(f);
    for (auto _ : state) {
        state.PauseTiming();
        f.Form->hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        f.Form->show();
        QCoreApplication::processEvents();
        f.Form->repaint();
    }
}
BENCHMARK(BM_ShowBrowser)->Unit(benchmark::kMillisecond);

// A click on the header of design column range(0) (1..7); each click changes the history, so
// every one is a first sort by that history.
void BM_ColumnClick(benchmark::State& state)
{
    TBrowserFixture& f = Browser();
    f.Search->setText(QString());
    FireSearchTimer(f);
    QHeaderView* header = f.List->header();
    const int logical = static_cast<int>(state.range(0)) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        header->resizeSection(logical, 60);
        const QPoint at(header->sectionViewportPosition(logical) + 30, header->height() / 2);
        // Another column first, so that this click promotes rather than only reverses.
        const int other = logical == 0 ? 1 : 0;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(other) + 5, header->height() / 2));
        state.ResumeTiming();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        f.List->viewport()->repaint();
    }
}
BENCHMARK(BM_ColumnClick)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

// The first click on a column right after the browser's creation, creation not counted.
void BM_FirstColumnClickAfterCreation(benchmark::State& state)
{
    const TCatalog catalog = MakeCatalog(CatalogSize);
    const int logical = static_cast<int>(state.range(0)) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<TBrowserFixture>(catalog);
        f->Form->show();
        (void)QTest::qWaitForWindowExposed(f->Form.get());
        QHeaderView* header = f->List->header();
        header->resizeSection(logical, 60);
        const QPoint at(header->sectionViewportPosition(logical) + 30, header->height() / 2);
        state.ResumeTiming();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        f->List->viewport()->repaint();
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstColumnClickAfterCreation)->DenseRange(1, 5)->Iterations(3)->Unit(benchmark::kMillisecond);

// The longest time the GUI thread went without handling its events while 1,000 sets were audited.
void BM_Rescan1000SetsLongestGap(benchmark::State& state)
{
    TAuditFixture audit;
    TBrowserFixture f(audit.Catalog, audit.RomPaths);
    // The fixture's engine answers for the sets it wrote.
    f.Engine.RomNames = audit.Engine.RomNames;
    f.Engine.Crcs = audit.Engine.Crcs;
    f.Form->show();
    (void)QTest::qWaitForWindowExposed(f.Form.get());
    auto* rescan = f.Form->findChild<QPushButton*>(QStringLiteral("btnRescan"));
    qint64 longest = 0;
    qint64 total = 0;
    for (auto _ : state) {
        QElapsedTimer run;
        run.start();
        QElapsedTimer gap;
        rescan->click();
        gap.start();
        while (f.Form->Auditing()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            f.List->viewport()->repaint();
            longest = std::max(longest, gap.restart());
        }
        total = run.elapsed();
    }
    state.counters["longest_gap_ms"] = static_cast<double>(longest);
    state.counters["rescan_ms"] = static_cast<double>(total);
    if (longest > 50)
        state.SkipWithError("the window went more than 50 ms without repainting");
}
BENCHMARK(BM_Rescan1000SetsLongestGap)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedBrowser.reset();
    return 0;
}
