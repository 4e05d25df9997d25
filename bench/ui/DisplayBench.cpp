// Speed of one display tick (meter step, compose, scale, texts, both rows scrolling; and with
// nothing changing) and of ScaleBitmap beside stb_image_resize on the same frame. A busy tick's
// goal is 0.25 ms at ratio 2.
#include "DisplayPanel.h"
#include "ImageScaling.h"
#include "ThemeLoader.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "StbReference.h"

namespace {

class TNullHost : public IDisplayHost
{
public:
    void BlitDisplay(const QRect&) override {}
    void SetPanelCursor(TPanelCursor) override {}
    void SetPanelHint(const QString&, bool) override {}
    void StartWindowMove(QPoint) override {}
};

void BM_DisplayTick(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    TThemeData theme;
    TThemeLoader::LoadBuiltinBitmaps(theme);
    TSettings settings;
    TPlayerState player;
    TDisplayTexts texts;
    TMeterLevels levels;
    TNullHost host;
    player.CurSong = 12;
    player.StatusIcon = siPlaying;
    player.SongLine =
        QStringLiteral("#12 Night Drive on the Coastal Highway, extended arrangement with the long intro");
    texts.GameTitle =
        QStringLiteral("Thunder Harbor Racing Championship Edition (World, revision B) - arcade");
    texts.InfoMaker = QStringLiteral("Ostrel Test Works");
    texts.InfoSystem = QStringLiteral("Arcade system board");
    texts.InfoHardware = QStringLiteral("FM synthesis, PCM");
    texts.InfoFile = QStringLiteral("thunderh.zip");
    texts.InfoParent = QStringLiteral("thunder");
    TDisplayPanel panel(theme, settings, player, texts, levels, host);
    panel.SetClientSize({376, 159}, ratio);
    // Past both waits, so both rows scroll in every measured tick.
    for (int i = 0; i < 120; ++i)
        panel.DrawDisplay(true);
    int tick = 0;
    for (auto _ : state) {
        levels.VULevelL = (tick * 7) % 49;
        levels.VULevelR = (tick * 11) % 49;
        ++tick;
        panel.StepMeter();
        panel.DrawDisplay(true);
        benchmark::DoNotOptimize(panel.PanelView().constBits());
    }
}
BENCHMARK(BM_DisplayTick)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A tick with nothing loaded: the meter at rest, no row wider than its box.
void BM_DisplayTickAtRest(benchmark::State& state)
{
    TThemeData theme;
    TThemeLoader::LoadBuiltinBitmaps(theme);
    TSettings settings;
    TPlayerState player;
    TDisplayTexts texts;
    TMeterLevels levels;
    TNullHost host;
    TDisplayPanel panel(theme, settings, player, texts, levels, host);
    panel.SetClientSize({376, 159}, qreal(state.range(0)));
    for (int i = 0; i < 300; ++i)
        panel.DrawDisplay(true);
    for (auto _ : state) {
        panel.StepMeter();
        panel.DrawDisplay(true);
        benchmark::DoNotOptimize(panel.PanelView().constBits());
    }
}
BENCHMARK(BM_DisplayTickAtRest)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

QImage Frame()
{
    TThemeData theme;
    TThemeLoader::LoadBuiltinBitmaps(theme);
    return theme.BackBitmap.convertToFormat(QImage::Format_RGB32);
}

void BM_ScaleBitmap(benchmark::State& state)
{
    const QImage source = Frame();
    QImage dest;
    for (auto _ : state) {
        ScaleBitmap(&source, &dest, 752, 318);
        benchmark::DoNotOptimize(dest.constBits());
    }
}
BENCHMARK(BM_ScaleBitmap)->Unit(benchmark::kMicrosecond);

void BM_StbResize(benchmark::State& state)
{
    const QImage source = Frame();
    QImage dest(752, 318, QImage::Format_RGB32);
    for (auto _ : state) {
        StbResizeInto(source, dest);
        benchmark::DoNotOptimize(dest.constBits());
    }
}
BENCHMARK(BM_StbResize)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
