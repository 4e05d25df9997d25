// Speed of the Track List's repaint, offscreen: a 2,000-entry list scrolled to the middle, with
// the playing entry and the selection in view, drawn at pixel ratios 1 and 2. Goal: under 5 ms.
#include "PlayerState.h"
#include "Settings.h"
#include "TForm2.h"
#include "TOwnerDrawListBox.h"
#include "TTrackListEvents.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

class TNoEvents : public TTrackListEvents
{
public:
    void ListBox1DblClick(int) override {}
    bool ListBox1KeyDown(int, Qt::KeyboardModifiers) override { return false; }
    void btnReloadClick() override {}
};

TTrackListEntries LongList()
{
    TTrackListEntries entries;
    for (int i = 0; i < 2000; ++i) {
        TTrackList entry;
        if (i % 20 == 0) {
            entry.Text = QStringLiteral("Stage %1 - the harbour at night\t(arranged)").arg(i / 20 + 1);
        } else {
            entry.Song_No = i;
            entry.Song_St = QString::asprintf("%.3d", i);
            entry.Text =
                QStringLiteral("Night Drive on the Coastal Highway & the long way home, part %1").arg(i);
            entry.PlayTime = 90000;
        }
        entries.append(entry);
    }
    return entries;
}

void BM_TrackListRepaint(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    TPlayerState player;
    TSettings settings;
    TNoEvents events;
    player.TrackList = LongList();
    player.CurListIndex = 1001;
    settings.ListWidth = 500;
    settings.ListHeight = 600;
    TForm2 form(player, settings, nullptr);
    form.FormCreate(events);
    form.show();
    form.SelectRow(1003);
    form.MakeVisible(1012);
    QWidget* view = form.ListBox()->viewport();
    QImage image(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        view->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = double(form.ListBox()->FullRowsVisible());
}
BENCHMARK(BM_TrackListRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
