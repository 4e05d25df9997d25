// The ROM Browser's artwork, drawn with QPainter at the screen's pixel ratio.
#include "BrowserIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int IconSize = 16;

void DrawChip(QPainter& p)
{
    // Pins: four on each long side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 3.5 + i * 2.5;
        p.drawRect(QRectF(2.0, y, 2.0, 1.4));
        p.drawRect(QRectF(12.0, y, 2.0, 1.4));
    }
    // Body with its notch.
    p.setPen(QPen(QColor(64, 64, 64), 0.8));
    p.setBrush(QColor(112, 112, 112));
    p.drawRoundedRect(QRectF(4.0, 2.0, 8.0, 12.0), 1.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    p.drawEllipse(QPointF(8.0, 2.4), 1.3, 1.3);
}

void DrawCross(QPainter& p)
{
    QPen pen(QColor(220, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 2.5), QPointF(2.5, 13.5));
}

void DrawWarning(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(11.0, 6.0);
    triangle.lineTo(16.0, 15.5);
    triangle.lineTo(6.0, 15.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 0.8));
    p.setBrush(QColor(255, 208, 0));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(10.4, 8.6, 1.2, 3.8));
    p.drawRect(QRectF(10.4, 13.2, 1.2, 1.2));
}
QImage BlankImage(qreal devicePixelRatio)
{
    const int pixels = qRound(IconSize * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void DrawMagnifier(QPainter& p)
{
    p.setPen(QPen(QColor(80, 80, 80), 1.6));
    p.setBrush(QColor(225, 238, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(QColor(80, 80, 80), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.0, 10.0), QPointF(14.0, 14.0));
}

void DrawReset(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(QPointF(8.0, 8.0), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

template <typename Draw> QIcon MakeIcon(Draw draw)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        QImage image = BlankImage(ratio);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p);
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
} // namespace

QImage DrawStateIcon(int state, qreal devicePixelRatio)
{
    QImage image = BlankImage(devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawChip(p);
    if (state == 0)
        DrawCross(p);
    else if (state == 2)
        DrawWarning(p);
    return image;
}

std::array<QIcon, 3> MakeStateIcons()
{
    std::array<QIcon, 3> icons;
    for (int state = 0; state < 3; ++state)
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0})
            icons[static_cast<size_t>(state)].addPixmap(QPixmap::fromImage(DrawStateIcon(state, ratio)));
    return icons;
}

QIcon MakeMagnifierIcon()
{
    return MakeIcon(DrawMagnifier);
}

QIcon MakeResetIcon()
{
    return MakeIcon(DrawReset);
}
