// Draws the main window's button strips, the volume knob and the tray icon.
// Usage: ostrel_buttonart OUTDIR. Everything is drawn at twice its design size, so that it stays
// sharp on dense screens; the window scales it down for ordinary ones. Backgrounds are
// transparent (the bottom-left pixel of every image is the transparent colour).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int ArtScale = 2;

// The colours of one state of a glyph: the ink of its shapes and the colour of its accent.
struct TInk
{
    QColor Ink;
    QColor Accent;
};

using TGlyph = std::function<void(QPainter&, const TInk&)>;

void Fill(QPainter& p, const QPainterPath& path, const QColor& colour)
{
    p.fillPath(path, colour);
}

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

QPainterPath Box(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Transport glyphs, 16 x 12 design pixels.
void DrawPrevious(QPainter& p, const TInk& c)
{
    Fill(p, Box(2, 2, 2, 8), c.Ink);
    Fill(p, Polygon({{9, 2}, {4, 6}, {9, 10}}), c.Ink);
    Fill(p, Polygon({{14, 2}, {9, 6}, {14, 10}}), c.Ink);
}

void DrawPlay(QPainter& p, const TInk& c)
{
    Fill(p, Polygon({{5, 1}, {12.5, 6}, {5, 11}}), c.Accent);
}

void DrawPause(QPainter& p, const TInk& c)
{
    Fill(p, Box(4, 2, 3, 8), c.Ink);
    Fill(p, Box(9, 2, 3, 8), c.Ink);
}

void DrawStop(QPainter& p, const TInk& c)
{
    Fill(p, Box(4, 2, 8, 8), c.Ink);
}

void DrawNext(QPainter& p, const TInk& c)
{
    Fill(p, Polygon({{2, 2}, {7, 6}, {2, 10}}), c.Ink);
    Fill(p, Polygon({{7, 2}, {12, 6}, {7, 10}}), c.Ink);
    Fill(p, Box(12, 2, 2, 8), c.Ink);
}

void DrawLoad(QPainter& p, const TInk& c)
{
    Fill(p, Polygon({{8, 1}, {14, 7}, {2, 7}}), c.Accent);
    Fill(p, Box(2, 8.5, 12, 2.5), c.Ink);
}

// 12 x 12: the record dot.
void DrawRec(QPainter& p, const TInk& c)
{
    QPainterPath dot;
    dot.addEllipse(QPointF(6, 6), 4, 4);
    Fill(p, dot, c.Accent);
}

// 19 x 13: a loop with an arrow head and the figure 1 inside (repeat one song).
void DrawRepeat(QPainter& p, const TInk& c)
{
    QPen pen(c.Accent, 1.6);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath loop;
    loop.moveTo(11.5, 2.5);
    loop.lineTo(5, 2.5);
    loop.arcTo(QRectF(1.5, 2.5, 7, 8), 90, 180);
    loop.lineTo(13, 10.5);
    loop.arcTo(QRectF(9.5, 2.5, 7, 8), 270, 150);
    p.drawPath(loop);
    p.setPen(Qt::NoPen);
    Fill(p, Polygon({{10, 0}, {13.5, 2.5}, {10, 5}}), c.Accent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(7);
    p.setFont(font);
    p.setPen(c.Ink);
    p.drawText(QRectF(5.5, 3, 7, 7), Qt::AlignCenter, QStringLiteral("1"));
    p.setPen(Qt::NoPen);
}

// 12 x 11: the Track List: three bulleted lines.
void DrawList(QPainter& p, const TInk& c)
{
    for (int i = 0; i < 3; ++i) {
        Fill(p, Box(1, 1.5 + 3.5 * i, 2, 2), c.Accent);
        Fill(p, Box(4, 2 + 3.5 * i, 7, 1.2), c.Ink);
    }
}

// 12 x 11: the Mixer: three faders at different levels.
void DrawMixer(QPainter& p, const TInk& c)
{
    const qreal knobs[] = {6.5, 2.5, 4.5};
    for (int i = 0; i < 3; ++i) {
        const qreal x = 2 + 3.8 * i;
        Fill(p, Box(x - 0.4, 1, 0.9, 9), c.Ink);
        Fill(p, Box(x - 1.6, knobs[i], 3.2, 2), c.Accent);
    }
}

struct TStrip
{
    const char* File;
    int Width; // one state, design pixels
    int Height;
    int States;
    TGlyph Glyph;
    QColor Accent;
    QColor SelectedAccent; // the fourth state (held down)
};

const QColor InkNormal(0x1e, 0x1e, 0x1e);
const QColor InkPressed(0x00, 0x00, 0x00);
const QColor Engraved(0x8c, 0x8c, 0x8c);

// One state of a glyph at the origin of its cell (design pixels).
void DrawState(QPainter& p, const TStrip& s, int state)
{
    p.save();
    p.translate(state * s.Width, 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (state) {
    case 0:
        s.Glyph(p, {InkNormal, s.Accent});
        break;
    case 1:
        // Disabled: engraved grey, a white copy one pixel down and right beneath it.
        p.translate(1, 1);
        s.Glyph(p, {Qt::white, Qt::white});
        p.translate(-1, -1);
        s.Glyph(p, {Engraved, Engraved});
        break;
    case 2:
        // Pressed: the face sinks by one pixel.
        p.translate(1, 1);
        s.Glyph(p, {InkPressed, s.Accent.darker(125)});
        break;
    default:
        // Held down: sunk and lit.
        p.translate(1, 1);
        s.Glyph(p, {InkPressed, s.SelectedAccent});
        break;
    }
    p.restore();
}

bool SaveStrip(const QString& folder, const TStrip& s)
{
    QImage image(s.Width * s.States * ArtScale, s.Height * ArtScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(ArtScale, ArtScale);
    for (int state = 0; state < s.States; ++state)
        DrawState(p, s, state);
    p.end();
    return image.save(folder + QLatin1String(s.File), "PNG");
}

// The volume knob, 10 x 20 design pixels: a raised thumb with a groove down its middle.
bool SaveKnob(const QString& folder)
{
    QImage image(10 * ArtScale, 20 * ArtScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(ArtScale, ArtScale);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 10, 0);
    face.setColorAt(0, QColor(0xf4, 0xf4, 0xf4));
    face.setColorAt(1, QColor(0xb4, 0xb4, 0xb4));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.8));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(1, 1.5, 8, 17), 1.5, 1.5);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 0.8));
    p.drawLine(QPointF(5, 5), QPointF(5, 15));
    p.setPen(QPen(Qt::white, 0.6));
    p.drawLine(QPointF(5.7, 5), QPointF(5.7, 15));
    p.end();
    return image.save(folder + QStringLiteral("knob.png"), "PNG");
}

// The Track List window's icon, also the tray icon: a note on a display-blue square.
bool SaveIcon(const QString& folder)
{
    QImage image(16 * ArtScale, 16 * ArtScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(ArtScale, ArtScale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x1c, 0x2c), 0.8));
    p.setBrush(QColor(0x2a, 0x5c, 0x9a));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xf4, 0xff));
    p.drawEllipse(QPointF(5.5, 11.5), 2.4, 1.8);
    p.drawEllipse(QPointF(11.5, 10), 2.4, 1.8);
    p.drawRect(QRectF(7.1, 3.5, 1.2, 8));
    p.drawRect(QRectF(13.1, 2, 1.2, 8));
    p.drawPolygon(QPolygonF({QPointF(7.1, 3.5), QPointF(14.3, 2), QPointF(14.3, 4), QPointF(7.1, 5.5)}));
    p.end();
    return image.save(folder + QStringLiteral("tracklist_icon.png"), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel_buttonart OUTDIR\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    QDir().mkpath(folder);

    const QColor red(0xc8, 0x28, 0x2a);
    const QColor green(0x1f, 0x7a, 0x32);
    const QColor blue(0x1c, 0x6c, 0xa8);
    const TStrip strips[] = {
        {"rec.png", 12, 12, 4, DrawRec, red.darker(115), QColor(0xff, 0x30, 0x30)},
        {"prev.png", 16, 12, 3, DrawPrevious, InkNormal, InkNormal},
        {"play.png", 16, 12, 3, DrawPlay, green, green},
        {"pause.png", 16, 12, 3, DrawPause, InkNormal, InkNormal},
        {"stop.png", 16, 12, 3, DrawStop, InkNormal, InkNormal},
        {"next.png", 16, 12, 3, DrawNext, InkNormal, InkNormal},
        {"load.png", 16, 12, 3, DrawLoad, blue, blue},
        {"repeat.png", 19, 13, 4, DrawRepeat, QColor(0x50, 0x50, 0x50), QColor(0x10, 0x80, 0xe0)},
        {"list.png", 12, 11, 3, DrawList, blue, blue},
        {"mixer.png", 12, 11, 3, DrawMixer, blue, blue},
    };
    for (const TStrip& strip : strips)
        if (!SaveStrip(folder, strip)) {
            std::fprintf(stderr, "cannot write %s\n", strip.File);
            return 1;
        }
    if (!SaveKnob(folder) || !SaveIcon(folder)) {
        std::fprintf(stderr, "cannot write the knob or the icon\n");
        return 1;
    }
    return 0;
}
