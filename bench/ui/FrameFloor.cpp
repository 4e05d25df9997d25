// The reference for the program's CPU figures while a song plays: the least a Qt program can do
// to show the display's busiest part. A window of the main panel's size whose timer fires every
// 16 ms and repaints the meter's rectangle from a prepared image, nothing else: no engine, no
// composition, no other window. bench/scripts/idle_cpu.sh runs it beside the real program, so
// the program's cost can be given as a ratio to what Qt itself costs on the same machine.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class TFloorPanel : public QWidget
{
public:
    TFloorPanel()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(376, 159);
        FFrames[0] = QImage(size() * devicePixelRatioF(), QImage::Format_RGB32);
        FFrames[0].fill(QColor(240, 160, 64));
        FFrames[0].setDevicePixelRatio(devicePixelRatioF());
        FFrames[1] = FFrames[0].copy();
        FFrames[1].fill(QColor(32, 200, 32));
    }

    void Tick()
    {
        FShown ^= 1;
        // The meter's rectangle, as the display repaints it on a busy tick.
        update(8, 7, 22, 145);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), FFrames[FShown]);
    }

private:
    QImage FFrames[2];
    int FShown = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFloorPanel panel;
    panel.setWindowTitle(QStringLiteral("Frame floor"));
    panel.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(16);
    QObject::connect(&timer, &QTimer::timeout, &panel, &TFloorPanel::Tick);
    timer.start();
    return app.exec();
}
