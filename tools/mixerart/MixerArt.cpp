// Draws the picture strip of the Mixer window's "Restore default settings" button.
// Usage: ostrel_mixerart OUT.png. Three 62 x 27 images side by side: normal, disabled, pressed,
// on a transparent background (the bottom-left pixel is the transparent colour).
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int ImageWidth = 62;
constexpr int ImageHeight = 27;

// A circular arrow and the word "Default", kept inside the part of the image that the 57 x 21
// button shows within its frame.
void DrawFace(QPainter& p, QPointF origin, QColor ink, QColor arrow)
{
    p.save();
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF ring(6.5, 8.5, 10.0, 10.0);
    QPen pen(arrow, 1.8);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 100 * 16, 280 * 16);
    // The arrow head at the open end of the ring, pointing back round it.
    QPainterPath head;
    head.moveTo(10.7, 6.2);
    head.lineTo(14.7, 8.6);
    head.lineTo(10.5, 11.2);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawPath(head);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The largest size that fits the room beside the arrow.
    const QString text = QStringLiteral("Default");
    const qreal room = 56.0 - 18.5;
    for (int size = 11; size >= 7; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room)
            break;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(18.5, 5.0, room + 4.0, 17.0), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel_mixerart OUT.png\n");
        return 2;
    }

    QImage strip(ImageWidth * 3, ImageHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    DrawFace(p, QPointF(0, 0), QColor(0x20, 0x20, 0x20), QColor(0x1c, 0x6c, 0xa8));
    // Disabled: engraved grey, the way disabled glyphs have always looked.
    DrawFace(p, QPointF(ImageWidth + 1, 1), QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff));
    DrawFace(p, QPointF(ImageWidth, 0), QColor(0x90, 0x90, 0x90), QColor(0x90, 0x90, 0x90));
    // Pressed: the face sinks by one pixel.
    DrawFace(p, QPointF(2 * ImageWidth + 1, 1), QColor(0x00, 0x00, 0x00), QColor(0x10, 0x50, 0x88));
    p.end();

    if (!strip.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
