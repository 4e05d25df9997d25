// ostrel_artwork: draws the built-in display bitmaps and the demo theme from a few palette values.
//
//   ostrel_artwork BUILTIN_DIR THEME_DIR
//
// BUILTIN_DIR receives back.png, digits.png, digits_alpha.png, icons.png and level.png (embedded in
// the program as BACK, DIGITS, DIGITS_ALPHA, ICONS and LEVEL); THEME_DIR receives the demo theme's
// bitmaps and colors.ini. The drawing is deterministic, so re-running it reproduces the files.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int PanelW = 376;
constexpr int PanelH = 159;
constexpr int CellW = 16;
constexpr int CellH = 22;
constexpr int ColonW = 8;
// The strips are wider than their 23 cells (22 x 16 + 8); the rest stays unused.
constexpr int StripW = 415;

struct TPalette
{
    QColor GlassTop;    // the display glass at its top edge
    QColor GlassBottom; // and at its bottom edge
    QColor Bezel;       // the frame around the glass and the meter well
    QColor Ink;         // lit segments, icons and rules
    int GhostAlpha;     // unlit segments, 0..255 coverage
    QColor DigitTop;    // the digit colour strip, top to bottom
    QColor DigitBottom;
    QColor MeterLow, MeterMid, MeterHigh; // meter colours from the bottom step to the top
    QColor MeterOff;                      // dark background of the meter strips
    double Grain;                         // amplitude of the glass texture
};

// A small hash for the glass texture, the same on every run.
double Noise(int x, int y)
{
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0 - 0.5;
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

// The glass colour at a panel position; icons sample it so they sit seamlessly on the background.
QColor Glass(const TPalette& p, int x, int y)
{
    double t = double(y) / (PanelH - 1);
    QColor c = Mix(p.GlassTop, p.GlassBottom, t);
    // A soft sheen in the upper third, as on a lit LCD under its window.
    const double sheen = std::exp(-std::pow((y - 22.0) / 26.0, 2.0)) * 0.10;
    c = Mix(c, QColor(255, 255, 255), sheen * (1.0 - double(x) / PanelW * 0.5));
    const double g = Noise(x, y) * p.Grain;
    return QColor(std::clamp(int(c.red() + g), 0, 255), std::clamp(int(c.green() + g), 0, 255),
                  std::clamp(int(c.blue() + g), 0, 255));
}

QImage NewImage(int w, int h, const QColor& fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// ---- seven-segment glyphs ----

// Segments a..g as in the usual naming: a top, b top right, c bottom right, d bottom, e bottom
// left, f top left, g middle.
QPainterPath SegmentPath(char segment)
{
    const double l = 3.0, r = 12.6, top = 2.0, mid = 11.0, bottom = 20.0, t = 2.4, gap = 0.55;
    auto horizontal = [&](double y) {
        QPainterPath path;
        const double x0 = l + gap, x1 = r - gap;
        path.moveTo(x0, y);
        path.lineTo(x0 + t / 2, y - t / 2);
        path.lineTo(x1 - t / 2, y - t / 2);
        path.lineTo(x1, y);
        path.lineTo(x1 - t / 2, y + t / 2);
        path.lineTo(x0 + t / 2, y + t / 2);
        path.closeSubpath();
        return path;
    };
    auto vertical = [&](double x, double y0, double y1) {
        QPainterPath path;
        y0 += gap;
        y1 -= gap;
        path.moveTo(x, y0);
        path.lineTo(x + t / 2, y0 + t / 2);
        path.lineTo(x + t / 2, y1 - t / 2);
        path.lineTo(x, y1);
        path.lineTo(x - t / 2, y1 - t / 2);
        path.lineTo(x - t / 2, y0 + t / 2);
        path.closeSubpath();
        return path;
    };
    switch (segment) {
    case 'a':
        return horizontal(top);
    case 'b':
        return vertical(r, top, mid);
    case 'c':
        return vertical(r, mid, bottom);
    case 'd':
        return horizontal(bottom);
    case 'e':
        return vertical(l, mid, bottom);
    case 'f':
        return vertical(l, top, mid);
    default:
        return horizontal(mid);
    }
}

const char* SegmentsOf(int cell)
{
    static const char* table[] = {"abcdef",  "bc",     "abdeg",  "abcdg", "bcfg", "acdfg", "acdefg", "abc",
                                  "abcdefg", "abcdfg", "abcdeg", "cdefg", "deg",  "bcdeg", "abdefg", "aefg"};
    return cell >= 0 && cell < 16 ? table[cell] : "";
}

// Coverage of one cell: white where lit, `ghost` where an unlit segment shows through.
void DrawCell(QPainter& p, int cell, int ghost)
{
    p.save();
    p.translate(cell * CellW, 0);
    // A slight italic lean, as on most segment displays.
    QTransform lean(1, 0, -0.10, 1, 1.1, 0);
    p.setPen(Qt::NoPen);
    const bool segmentCell = cell < 16 || cell == 20 || cell == 21;
    if (segmentCell && ghost > 0) {
        p.setBrush(QColor(ghost, ghost, ghost));
        for (char s : std::string("abcdefg"))
            p.drawPath(lean.map(SegmentPath(s)));
    }
    p.setBrush(Qt::white);
    if (cell < 16) {
        for (const char* s = SegmentsOf(cell); *s; ++s)
            p.drawPath(lean.map(SegmentPath(*s)));
    } else if (cell == 16) { // x, half height like the letter in "0x"
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 19.5));
        p.drawLine(QPointF(11.5, 11.5), QPointF(4.5, 19.5));
    } else if (cell == 17) { // play
        QPainterPath path;
        path.moveTo(4, 5);
        path.lineTo(13, 11);
        path.lineTo(4, 17);
        path.closeSubpath();
        p.drawPath(path);
    } else if (cell == 18) { // stop
        p.drawRect(QRectF(4, 6.5, 9, 9));
    } else if (cell == 19) { // pause
        p.drawRect(QRectF(4, 5.5, 3, 11));
        p.drawRect(QRectF(10, 5.5, 3, 11));
    } else if (cell == 20) { // dash
        p.drawPath(lean.map(SegmentPath('g')));
    } else if (cell == 22) { // colon, in its narrow cell
        p.drawRect(QRectF(2.5, 6.5, 2.6, 2.6));
        p.drawRect(QRectF(2.0, 14.0, 2.6, 2.6));
    }
    p.restore();
}

QImage MakeDigitsAlpha(int ghost)
{
    QImage image = NewImage(StripW, CellH, Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int cell = 0; cell < 23; ++cell)
        DrawCell(p, cell, ghost);
    return image;
}

QImage MakeDigitsColour(const TPalette& pal)
{
    QImage image = NewImage(StripW, CellH, pal.DigitTop);
    for (int y = 0; y < CellH; ++y) {
        const QRgb c = Mix(pal.DigitTop, pal.DigitBottom, double(y) / (CellH - 1)).rgb();
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, c);
    }
    return image;
}

// ---- meter ----

QColor MeterColour(const TPalette& pal, int step)
{
    // Green for the bulk of the scale, amber from step 30, red over the last eight steps.
    const double t = (step - 1) / 47.0;
    if (t < 0.62)
        return Mix(pal.MeterLow, pal.MeterMid, std::pow(t / 0.62, 3.0) * 0.35);
    if (t < 0.84)
        return Mix(pal.MeterLow, pal.MeterMid, 0.35 + (t - 0.62) / 0.22 * 0.65);
    return Mix(pal.MeterMid, pal.MeterHigh, std::min(1.0, (t - 0.84) / 0.08));
}

QImage MakeLevel(const TPalette& pal)
{
    QImage image = NewImage(60, 145, pal.MeterOff);
    for (int step = 1; step <= 48; ++step) {
        const int y0 = 145 - 3 * step; // two rows of bar over one row of gap
        const QColor lit = MeterColour(pal, step);
        const QColor unlit = Mix(pal.MeterOff, lit, 0.16);
        const QColor peak = Mix(lit, QColor(255, 255, 255), 0.45);
        for (int side = 0; side < 2; ++side) {
            const int base = side * 30;
            for (int row = 0; row < 2; ++row) {
                for (int x = 1; x < 9; ++x) {
                    // A lighter core along the middle gives the segments some body.
                    const double body = 1.0 - std::abs(x - 4.5) / 6.0;
                    const double edge = row == 0 ? 1.0 : 0.82;
                    image.setPixel(base + x, y0 + row, Mix(unlit, unlit.lighter(120), body).rgb());
                    image.setPixel(base + 10 + x, y0 + row,
                                   Mix(lit.darker(int(100 / edge)), lit.lighter(112), body).rgb());
                    image.setPixel(base + 20 + x, y0 + row,
                                   Mix(peak, QColor(255, 255, 255), body * 0.3).rgb());
                }
            }
        }
    }
    return image;
}

// ---- icons ----

// A narrow pixel font for the icon words.
const std::map<char, std::vector<const char*>>& PixelFont()
{
    static const std::map<char, std::vector<const char*>> font{
        {'N', {"1001", "1101", "1011", "1001", "1001"}}, {'O', {"0110", "1001", "1001", "1001", "0110"}},
        {'R', {"1110", "1001", "1110", "1010", "1001"}}, {'M', {"1001", "1111", "1111", "1001", "1001"}},
        {'L', {"100", "100", "100", "100", "111"}},      {'I', {"111", "010", "010", "010", "111"}},
        {'S', {"0111", "1000", "0110", "0001", "1110"}}, {'T', {"111", "010", "010", "010", "010"}},
        {'E', {"111", "100", "110", "100", "111"}},      {'X', {"1001", "1001", "0110", "1001", "1001"}},
    };
    return font;
}

void DrawWord(QImage& image, int cellX, const char* word, int y, const std::function<QRgb(int, int)>& ink)
{
    int width = -1;
    for (const char* c = word; *c; ++c)
        width += int(std::string(PixelFont().at(*c)[0]).size()) + 1;
    int x = cellX + (22 - width) / 2;
    for (const char* c = word; *c; ++c) {
        const auto& rows = PixelFont().at(*c);
        for (int r = 0; r < 5; ++r)
            for (int i = 0; rows[r][i]; ++i)
                if (rows[r][i] == '1')
                    image.setPixel(x + i, y + r, ink(x + i, y + r));
        x += int(std::string(rows[0]).size()) + 1;
    }
}

void DrawSymbol(QPainter& p, int kind)
{
    p.setPen(Qt::NoPen);
    if (kind == 0) { // NORM: a wave held between two limits
        p.setPen(QPen(p.brush().color(), 1.0));
        p.drawLine(QPointF(3, 4.5), QPointF(19, 4.5));
        p.drawLine(QPointF(3, 15.5), QPointF(19, 15.5));
        QPainterPath wave;
        for (int i = 0; i <= 28; ++i) {
            const double x = 4 + i * 0.5;
            const double y = 10 + 3.6 * std::sin(i * 0.45);
            i == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
        }
        p.setPen(QPen(p.brush().color(), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    } else if (kind == 1) { // LIST: bullets and lines
        for (int i = 0; i < 3; ++i) {
            p.drawRect(QRectF(4, 4 + i * 4, 2, 2));
            p.drawRect(QRectF(8, 4 + i * 4, 10, 2));
        }
    } else { // NEXT: two arrows and a bar
        QPainterPath path;
        path.moveTo(3, 5);
        path.lineTo(9, 10);
        path.lineTo(3, 15);
        path.closeSubpath();
        path.moveTo(9, 5);
        path.lineTo(15, 10);
        path.lineTo(9, 15);
        path.closeSubpath();
        p.drawPath(path);
        p.drawRect(QRectF(16, 5, 2.2, 10));
    }
}

QImage MakeIcons(const TPalette& pal)
{
    // Cells go to (290, 5), (317, 5) and (344, 5) of the panel, bright and dim for each.
    const int placeX[3] = {290, 317, 344};
    const char* words[3] = {"NORM", "LIST", "NEXT"};
    QImage image = NewImage(132, 28, Qt::black);
    for (int kind = 0; kind < 3; ++kind) {
        for (int dim = 0; dim < 2; ++dim) {
            const int cellX = kind * 44 + dim * 22;
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 22; ++x)
                    image.setPixel(cellX + x, y, Glass(pal, placeX[kind] + x, 5 + y).rgb());
            const double strength = dim ? pal.GhostAlpha / 255.0 : 1.0;
            // Symbols are drawn as coverage first, then laid over the glass in the ink colour.
            QImage mask(22, 28, QImage::Format_Grayscale8);
            mask.fill(0);
            {
                QPainter p(&mask);
                p.setRenderHint(QPainter::Antialiasing);
                p.setBrush(Qt::white);
                p.setPen(QPen(Qt::white, 1.0));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(QRectF(0.5, 0.5, 21, 27), 3, 3);
                p.setBrush(Qt::white);
                p.translate(0, 1);
                DrawSymbol(p, kind);
            }
            for (int y = 0; y < 28; ++y) {
                for (int x = 0; x < 22; ++x) {
                    const double a = mask.pixelColor(x, y).red() / 255.0 * strength;
                    image.setPixel(cellX + x, y, Mix(image.pixelColor(cellX + x, y), pal.Ink, a).rgb());
                }
            }
            DrawWord(image, cellX, words[kind], 20,
                     [&](int x, int y) { return Mix(image.pixelColor(x, y), pal.Ink, strength).rgb(); });
        }
    }
    return image;
}

// ---- background ----

QImage MakeBack(const TPalette& pal)
{
    QImage image = NewImage(PanelW, PanelH, pal.Bezel);
    QImage glass = NewImage(PanelW, PanelH, Qt::black);
    for (int y = 0; y < PanelH; ++y)
        for (int x = 0; x < PanelW; ++x)
            glass.setPixel(x, y, Glass(pal, x, y).rgb());
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(glass));
        p.drawRoundedRect(QRectF(2, 2, PanelW - 4, PanelH - 4), 6, 6);
        // The meter sits in a dark well of its own, like a separate LED strip.
        p.setBrush(pal.Bezel);
        p.drawRoundedRect(QRectF(5, 4, 28, 151), 3, 3);
        p.setBrush(pal.MeterOff);
        p.drawRect(QRectF(7, 6, 24, 147));
        // Thin rules between the digit row, the text rows and the information box.
        QColor rule = pal.Ink;
        rule.setAlpha(70);
        p.setPen(QPen(rule, 1.0));
        p.drawLine(QPointF(44, 37.5), QPointF(369, 37.5));
        p.drawLine(QPointF(44, 80.5), QPointF(369, 80.5));
    }
    return image;
}

bool Save(const QImage& image, const QString& path)
{
    const bool ok = image.convertToFormat(QImage::Format_RGB888).save(path);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return ok;
}

QString Hex(const QColor& c)
{
    // colors.ini writes blue, green, red: the low byte of the value is red.
    return QStringLiteral("%1%2%3")
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool WriteAll(const TPalette& pal, const QString& dir, const char* ext, bool builtinNames)
{
    QDir().mkpath(dir);
    const QString e = QLatin1String(ext);
    bool ok = Save(MakeBack(pal), dir + QStringLiteral("/back.") + e);
    ok = Save(MakeDigitsColour(pal), dir + QStringLiteral("/digits.") + e) && ok;
    ok = Save(MakeDigitsAlpha(pal.GhostAlpha),
              dir + (builtinNames ? QStringLiteral("/digits_alpha.") : QStringLiteral("/alpha.")) + e) &&
         ok;
    ok = Save(MakeIcons(pal), dir + QStringLiteral("/icons.") + e) && ok;
    ok = Save(MakeLevel(pal), dir + QStringLiteral("/level.") + e) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel_artwork BUILTIN_DIR THEME_DIR\n");
        return 2;
    }

    // The built-in look: an amber backlit LCD with dark segments beside an LED meter. The default
    // text colour of the display (003F87, a deep amber-brown) is chosen to read on this glass.
    TPalette amber;
    amber.GlassTop = QColor(250, 186, 92);
    amber.GlassBottom = QColor(233, 150, 52);
    amber.Bezel = QColor(26, 20, 16);
    amber.Ink = QColor(70, 28, 0);
    amber.GhostAlpha = 26;
    amber.DigitTop = QColor(58, 22, 0);
    amber.DigitBottom = QColor(58, 22, 0);
    amber.MeterLow = QColor(60, 225, 70);
    amber.MeterMid = QColor(255, 176, 20);
    amber.MeterHigh = QColor(255, 40, 30);
    amber.MeterOff = QColor(20, 14, 10);
    amber.Grain = 3.0;

    // The demo theme: a blue-green vacuum fluorescent display on dark glass.
    TPalette vfd;
    vfd.GlassTop = QColor(18, 30, 40);
    vfd.GlassBottom = QColor(6, 12, 18);
    vfd.Bezel = QColor(4, 6, 10);
    vfd.Ink = QColor(90, 240, 220);
    vfd.GhostAlpha = 22;
    vfd.DigitTop = QColor(170, 255, 240);
    vfd.DigitBottom = QColor(40, 200, 190);
    vfd.MeterLow = QColor(40, 200, 255);
    vfd.MeterMid = QColor(150, 120, 255);
    vfd.MeterHigh = QColor(255, 60, 200);
    vfd.MeterOff = QColor(4, 8, 14);
    vfd.Grain = 2.0;

    const QString builtinDir = QString::fromLocal8Bit(argv[1]);
    const QString themeDir = QString::fromLocal8Bit(argv[2]);
    bool ok = WriteAll(amber, builtinDir, "png", true);
    ok = WriteAll(vfd, themeDir, "bmp", false) && ok;

    QFile ini(themeDir + QStringLiteral("/colors.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write colors.ini\n");
        return 1;
    }
    QTextStream out(&ini);
    out << "// Nightfall: a blue-green fluorescent display on dark glass.\r\n"
        << "// Colours are written blue, green, red.\r\n"
        << "MW_FRAMECOLOR := " << Hex(QColor(12, 16, 24)) << "\r\n"
        << "TB_DESCCOLOR := " << Hex(QColor(120, 250, 235)) << "\r\n"
        << "TB_SONGCOLOR := " << Hex(QColor(150, 205, 255)) << "\r\n"
        << "IB_LABELCOLOR := " << Hex(QColor(60, 170, 165)) << "\r\n"
        << "IB_DESCCOLOR := " << Hex(QColor(200, 235, 240)) << "\r\n"
        << "LW_FONTCOLOR := " << Hex(QColor(160, 220, 225)) << "\r\n"
        << "LW_BGCOLOR := " << Hex(QColor(10, 18, 26)) << "\r\n"
        << "LW_PLAYINGCOLOR := " << Hex(QColor(90, 240, 220)) << "\r\n"
        << "LW_SELCOLOR := " << Hex(QColor(30, 60, 80)) << "\r\n"
        << "DIGIT_WIDTH := 16\r\n"
        << "COLON_WIDTH := 8\r\n";
    return ok ? 0 : 1;
}
