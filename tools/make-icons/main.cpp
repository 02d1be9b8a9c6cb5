// Draws the program's pictures with QPainter so that they can be reviewed and
// regenerated from source. Usage: make-icons <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Draws white glyphs on coloured rounded tiles, then a window icon, a product picture and a splash
// screen, and writes them all as PNG data into an existing folder. main walks a table that pairs a
// file name with a colour and a glyph function: tile paints the background and calls the glyph,
// grey derives the second version, and save writes the result. The glyphs share one 128-unit box
// and set their own pen and brush, because whatever was drawn before leaves its settings on the
// painter. A failed write is reported, and the remaining pictures are still attempted.
const int kIcon = 128;

using Glyph = std::function<void(QPainter &)>;

// Round caps reach half the width past the end points, so a 6-unit line extends 3 units beyond its
// coordinates.
QPen whitePen(qreal width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A rounded tile in the icon's colour with a white glyph on it, drawn in a
// 128 x 128 box.
QImage tile(const QColor &colour, const Glyph &glyph)
{
    QImage image(kIcon, kIcon, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it keeps the margin and the area outside the
    // rounded corners transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kIcon);
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 4, kIcon - 8, kIcon - 8), 22, 22);
    // The glyph inherits antialiasing, but also the tile's gradient brush and the absence of a
    // pen, so it has to choose both before drawing.
    glyph(p);
    return image;
}

// Open pages show their action in grey.
QImage grey(const QImage &source)
{
    // In the premultiplied format a colour channel may not exceed alpha, which the raised grey
    // below would do on faint edge pixels. Plain ARGB has no such limit.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Squeezes the range 0 to 255 into 96 to 223: black becomes 96 and white 96 + 127 =
            // 223. The glyph stays lighter than its tile, with about half the contrast.
            const int g = 96 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return out;
}

// Joins eight teeth and a disc into one path and subtracts the hole, so the tile's colour shows
// through the middle.
void gear(QPainter &p)
{
    const QPointF c(64, 64);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        // The transform called last acts on the points first: a tooth is turned about the origin
        // and then moved to the centre. With i = 2 it turns 90 degrees and lands on the right.
        t.rotate(i * 45);
        QPainterPath tooth;
        // The tooth spans radius 24 to 44, so it overlaps the disc of radius 30 and leaves no gap
        // when united with it.
        tooth.addRoundedRect(QRectF(-9, -44, 18, 20), 3, 3);
        teeth |= t.map(tooth);
    }
    QPainterPath body;
    body.addEllipse(c, 30, 30);
    QPainterPath hole;
    hole.addEllipse(c, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath((teeth | body) - hole);
}

void cycler(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(22, 44, 84, 56), 8, 8);
    p.drawLine(QPointF(30, 44), QPointF(40, 26));
    p.drawLine(QPointF(98, 44), QPointF(88, 26));
    p.drawLine(QPointF(40, 26), QPointF(88, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The columns fall at x = 36, 50, 64, 78 and 92, centred in the box.
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 5; ++col)
            p.drawEllipse(QPointF(36 + col * 14, 62 + r * 16), 4.5, 4.5);
}

void meter(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(24, 20, 80, 88), 10, 10);
    p.drawRect(QRectF(34, 32, 60, 26));
    QFont f("DejaVu Sans Mono");
    // A size in pixels, unlike one in points, does not vary with the screen resolution, so the
    // text keeps fitting its frame.
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    // Text is painted with the pen, so it has to come before the pen is switched off for the two
    // filled discs.
    p.drawText(QRectF(34, 32, 60, 26), Qt::AlignCenter, "37.0");
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(46, 84), 8, 8);
    p.drawEllipse(QPointF(82, 84), 8, 8);
}

// The tip reaches 11 units below bottom: a value of 84 puts its centre at 88 and its lower edge at
// 95.
void probe(QPainter &p, qreal x, qreal top, qreal bottom)
{
    p.setPen(whitePen(6));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, bottom + 4), 7, 7);
}

void probeFiles(QPainter &p)
{
    p.setPen(whitePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(30, 22, 60, 76), 6, 6);
    p.drawRoundedRect(QRectF(40, 32, 60, 76), 6, 6);
    probe(p, 56, 46, 84);
    probe(p, 72, 46, 84);
    probe(p, 88, 46, 84);
}

void probeCalibration(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(72, 72), 34, 34);
    p.drawEllipse(QPointF(72, 72), 18, 18);
    p.setPen(whitePen(7));
    p.drawLine(QPointF(20, 20), QPointF(66, 66));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Drawn last, the disc covers the rounded end of the diagonal line and joins it to the rings.
    p.drawEllipse(QPointF(72, 72), 8, 8);
}

void cycle(QPainter &p)
{
    p.setPen(whitePen(6));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs cover
    // 30 to 180 and 210 to 360 degrees, and each arrowhead sits at the start of one.
    p.drawArc(QRectF(24, 24, 80, 80), 30 * 16, 150 * 16);
    p.drawArc(QRectF(24, 24, 80, 80), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(96, 32), QPointF(106, 56), QPointF(82, 50)}));
    p.drawPolygon(QPolygonF({QPointF(32, 96), QPointF(22, 72), QPointF(46, 78)}));
    p.setPen(whitePen(5));
    p.drawPolyline(QPolygonF({QPointF(42, 76), QPointF(52, 76), QPointF(52, 54), QPointF(68, 54),
                              QPointF(68, 68), QPointF(86, 68)}));
}

void wells(QPainter &p)
{
    p.setPen(whitePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(20, 28, 88, 72), 6, 6);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const QPointF centre(36 + c * 19, 46 + r * 18);
            // An even sum of row and column fills the well, which gives a chessboard pattern with
            // 6 of the 12 filled.
            const bool marked = (r + c) % 2 == 0;
            p.setBrush(marked ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
            p.setPen(whitePen(3));
            p.drawEllipse(centre, 6, 6);
        }
}

// The bulb spans y = 77 to 107 and so overlaps the stem, which ends at 84. Both calibrate and
// product use this, with x as the centre line.
void thermometer(QPainter &p, qreal x)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(x - 9, 18, 18, 66), 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, 92), 15, 15);
    p.drawRect(QRectF(x - 3, 44, 6, 40));
}

void calibrate(QPainter &p)
{
    thermometer(p, 46);
    p.setPen(whitePen(9));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(70, 74), QPointF(82, 88), QPointF(106, 54)}));
}

void exportData(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({QPointF(26, 18), QPointF(70, 18), QPointF(86, 34), QPointF(86, 110),
                             QPointF(26, 110)}));
    p.drawLine(QPointF(38, 46), QPointF(70, 46));
    p.drawLine(QPointF(38, 62), QPointF(64, 62));
    p.setPen(whitePen(7));
    // The arrow starts inside the sheet and crosses its right edge at x = 86 to end at 106.
    p.drawLine(QPointF(56, 86), QPointF(104, 86));
    p.drawPolyline(QPolygonF({QPointF(92, 74), QPointF(106, 86), QPointF(92, 98)}));
}

void person(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(64, 44), 20, 20);
    QPainterPath body;
    body.moveTo(24, 108);
    // The control points at y = 70 pull the shoulders up to y = 79.5 at the middle, clear of the
    // head, which ends at 64.
    body.cubicTo(24, 70, 104, 70, 104, 108);
    body.closeSubpath();
    p.drawPath(body);
}

void clipboard(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(28, 24, 72, 88), 8, 8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(48, 16, 32, 16), 4, 4);
    for (int i = 0; i < 4; ++i) {
        // The rows fall at y = 50, 65, 80 and 95, inside the board's 24 to 112.
        const qreal y = 50 + i * 15;
        p.drawEllipse(QPointF(42, y), 2.5, 2.5);
        p.drawLine(QPointF(52, y), QPointF(88, y));
    }
}

void question(QPainter &p)
{
    p.setPen(whitePen(6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(64, 64), 42, 42);
    QFont f("DejaVu Sans");
    f.setPixelSize(62);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(22, 22, 84, 84), Qt::AlignCenter, "?");
}

// The product picture: a thermometer over a row of wells.
QImage product(int size)
{
    QImage image(kIcon, kIcon, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(48, 40), 100);
    fill.setColorAt(0, QColor(80, 170, 230));
    fill.setColorAt(1, QColor(20, 80, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, kIcon - 8, kIcon - 8));
    p.setBrush(Qt::white);
    for (int c = 0; c < 4; ++c)
        p.drawEllipse(QPointF(34 + c * 20, 92), 6, 6);
    thermometer(p, 64);
    p.setBrush(QColor(220, 60, 50));
    p.setPen(Qt::NoPen);
    // The red disc of radius 9 on the white bulb of radius 15 leaves a white rim 6 units wide.
    p.drawEllipse(QPointF(64, 92), 9, 9);
    p.drawRect(QRectF(61, 48, 6, 40));
    // Painting is finished before the image is read for scaling. The drawing is made at 128
    // pixels, so 160, 182 and 256 are enlargements.
    p.end();
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage splash()
{
    QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 640, 400);
    fill.setColorAt(0, QColor(24, 92, 160));
    fill.setColorAt(1, QColor(10, 40, 80));
    // The opaque gradient covers the whole image, so this one needs no clearing first.
    p.fillRect(image.rect(), fill);
    p.drawImage(QPointF(40, 120), product(160));
    QFont title("Noto Sans CJK SC");
    title.setPixelSize(38);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(220, 120, 400, 60), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("PCR仪校准系统软件"));
    QFont sub("Noto Sans CJK SC");
    sub.setPixelSize(22);
    p.setFont(sub);
    p.setPen(QColor(200, 225, 250));
    p.drawText(QRectF(220, 185, 400, 40), Qt::AlignLeft | Qt::AlignVCenter, "Vantor");
    sub.setPixelSize(16);
    p.setFont(sub);
    p.drawText(QRectF(40, 340, 560, 30), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("正在启动……"));
    return image;
}

// The format is passed outright and so does not depend on the file extension.
bool save(const QImage &image, const QDir &dir, const QString &name)
{
    if (image.save(dir.filePath(name), "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the application object exists, which picks its platform then. No
    // display is needed, but drawing text requires that object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application has taken out the options Qt itself recognises, which leaves
    // the program name and the folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons <output folder>\n");
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    struct Icon {
        const char *name;
        QColor colour;
        Glyph glyph;
        bool hasGrey;   // page actions show a grey icon while their page is open
    };
    // Twelve entries, nine of them with a grey version, make 21 files; the three pictures below
    // bring the total to 24.
    const Icon icons[] = {
        {"SystemSet", QColor(90, 110, 130), gear, true},
        {"RCRDevice", QColor(0, 140, 140), cycler, true},
        {"Electrometer", QColor(230, 130, 30), meter, true},
        {"StandardizerManagers", QColor(130, 80, 170), probeFiles, false},
        {"Standardizer", QColor(60, 160, 70), probeCalibration, true},
        {"CyclicFile", QColor(40, 110, 200), cycle, false},
        {"Layout", QColor(20, 160, 200), wells, true},
        {"Calibrate", QColor(210, 60, 50), calibrate, true},
        {"DataExport", QColor(70, 80, 180), exportData, true},
        {"Admin", QColor(150, 100, 60), person, true},
        {"AuditLog", QColor(90, 100, 120), clipboard, true},
        {"Help", QColor(30, 130, 220), question, false},
    };
    bool ok = true;
    for (const Icon &icon : icons) {
        const QImage image = tile(icon.colour, icon.glyph);
        // The operator &= does not short-circuit, so save still runs after an earlier failure, and
        // one failure is enough to keep ok false.
        ok &= save(image, dir, QString("%1.png").arg(icon.name));
        if (icon.hasGrey)
            ok &= save(grey(image), dir, QString("%1_grey.png").arg(icon.name));
    }
    // Qt reads the window icon by content, so a PNG named .ico serves.
    ok &= save(product(256), dir, "PCR.ico");
    ok &= save(product(182), dir, "pic.png");
    ok &= save(splash(), dir, "Open.png");
    return ok ? 0 : 1;
}
