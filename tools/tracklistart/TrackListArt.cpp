// Draws the picture strip of the Track List's "Reload track list" button.
// Usage: ostrel_tracklistart OUT.png. Three 16 x 16 design images side by side (normal, disabled,
// pressed), drawn at four times that size so that they stay sharp when scaled for dense screens,
// on a transparent background (the bottom-left pixel is the transparent colour).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

constexpr int DesignSize = 16;
constexpr int Fineness = 4; // the strip's pixels per design pixel

// A circular arrow going clockwise round to its head at the top: the sign for "read again".
void DrawFace(QPainter& p, QPointF origin, QColor ink)
{
    p.save();
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);

    const QPointF centre(8.0, 8.5);
    const qreal radius = 5.0;
    QPen pen(ink, 2.0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // From the top, three quarters and a bit round; the gap at the upper right holds the head.
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawArc(ring, 60 * 16, 290 * 16);

    // The head at the arc's end (60 degrees), pointing on along the circle.
    const qreal a = 60.0 * M_PI / 180.0;
    const QPointF tip(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
    const QPointF along(std::sin(a), std::cos(a)); // the direction of travel, clockwise on screen
    const QPointF out(std::cos(a), -std::sin(a));  // away from the centre
    QPainterPath head;
    head.moveTo(tip + along * 3.2);
    head.lineTo(tip - along * 0.8 + out * 3.0);
    head.lineTo(tip - along * 0.8 - out * 3.0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(head);
    p.restore();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel_tracklistart OUT.png\n");
        return 2;
    }

    QImage strip(DesignSize * 3 * Fineness, DesignSize * Fineness, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.scale(Fineness, Fineness);
    DrawFace(p, QPointF(0, 0), QColor(0x1c, 0x6c, 0xa8));
    // Disabled: engraved grey, the way disabled glyphs have always looked.
    DrawFace(p, QPointF(DesignSize + 1, 1), QColor(0xff, 0xff, 0xff));
    DrawFace(p, QPointF(DesignSize, 0), QColor(0x90, 0x90, 0x90));
    // Pressed: the face sinks by one pixel.
    DrawFace(p, QPointF(2 * DesignSize + 1, 1), QColor(0x10, 0x50, 0x88));
    p.end();

    if (!strip.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
