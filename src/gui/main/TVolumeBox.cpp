// TVolumeBox: drawing the volume wedge and knob at the screen's resolution; the mouse on it.
#include "TVolumeBox.h"

#include "ImageScaling.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TVolumeBox::TVolumeBox(TVolumeControl& volume, QWidget* parent) : QWidget(parent), FVolume(volume)
{
    setObjectName(QStringLiteral("pbVolume"));
    setToolTip(QStringLiteral("Volume"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVolumeBox::SetKnob(const QImage& knob, int artScale)
{
    FKnob = knob;
    FScaledKnob = QImage();
    const int scale = std::max(1, artScale);
    FVolume.SetKnobSize(knob.width() / scale, knob.height() / scale);
    PaintVolume();
}

void TVolumeBox::FollowScale()
{
    const qreal ratio = devicePixelRatioF();
    FVolume.SetGeometry(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)),
                        int(std::lround(96 * ratio)));
}

void TVolumeBox::PaintVolume()
{
    setToolTip(FVolume.Hint());
    update();
}

void TVolumeBox::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (FVolume.Width() != int(std::lround(width() * ratio)) || FVolume.Dpi() != int(std::lround(96 * ratio)))
        FollowScale();
    const int w = FVolume.Width();
    const int h = FVolume.Height();
    if (w < 1 || h < 1)
        return;

    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(palette().color(QPalette::Window));
    {
        QPainter p(&frame);
        const TVolumeWedge wedge = FVolume.Wedge();
        // A light bottom and right edge, a dark slope: lines end before their last point.
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(wedge.BottomLeft, wedge.BottomRight - QPoint(1, 0));
        p.drawLine(wedge.BottomRight, wedge.TopRight + QPoint(0, 1));
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(wedge.TopRight, wedge.SlopeEnd);

        const QRect knob = FVolume.VolRect();
        if (!FKnob.isNull() && knob.width() > 0 && knob.height() > 0) {
            if (FScaledKnob.size() != knob.size())
                ScaleBitmap(&FKnob, &FScaledKnob, knob.width(), knob.height());
            p.drawImage(knob.topLeft(), FScaledKnob);
        }
    }
    frame.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frame);
    setToolTip(FVolume.Hint());
}

void TVolumeBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FollowScale();
}

int TVolumeBox::DeviceX(const QMouseEvent* event) const
{
    return int(std::floor(event->position().x() * devicePixelRatioF()));
}

void TVolumeBox::mousePressEvent(QMouseEvent* event)
{
    FVolume.MouseDown(DeviceX(event));
    PaintVolume();
}

void TVolumeBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    FVolume.MouseMove(DeviceX(event));
    PaintVolume();
}
