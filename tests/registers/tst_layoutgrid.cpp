/*
 * Draws well grids in memory and checks their geometry, hit testing, selection, painting and
 * picture encoding through coordinates and pixels, without a window or a database. A grid must be
 * drawn before it can be clicked; a toggle then changes both the well's flag and the pixels, which
 * the point list and the image report. Encoding and decoding are static and turn an image into
 * text and back. The tests with a _data slot run once for each of its rows, and every test builds
 * its own grid, so they share no state and need no order. The letter names of spreadsheet columns
 * are checked here as well.
 */
#include "office/ExcelDocument.h"
#include "registers/LayoutGrid.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

class tst_LayoutGrid : public QObject
{
    Q_OBJECT

private slots:
    void columnName_data();
    void columnName();
    void parseCount_data();
    void parseCount();
    void geometry_data();
    void geometry();
    void drawingFitsTheScreen_data();
    void drawingFitsTheScreen();
    void drawingContent();
    void hitTest_data();
    void hitTest();
    void toggleRepaintsWell();
    void pointsInRowMajorOrder();
    void redrawStartsFresh();
    void pictureRoundTrip();
    void pictureStreamLayout();
    void undecodablePictureIsEmpty_data();
    void undecodablePictureIsEmpty();
};

// QImage::pixel() returns an opaque colour with 0xFF in the alpha byte; masking it off lets the
// tests compare with plain 0x000000 and 0xFFFFFF.
static QRgb pixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// The names count in base 26 without a zero digit, so the rows sit where a letter wraps: 52 = 1 *
// 26 + 26 is AZ, 53 = 2 * 26 + 1 is BA, and 703 = 26 * 26 + 26 + 1 is the first with three
// letters. Anything below 1 has no name.
void tst_LayoutGrid::columnName_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("702") << 702 << "ZZ";
    QTest::newRow("703") << 703 << "AAA";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("negative") << -5 << "";
}

void tst_LayoutGrid::columnName()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(ExcelDocument::columnName(column), name);
}

// The two rows at the limit are built from MaxCount, so they follow it if it changes. Each refused
// text expects a count of 0.
void tst_LayoutGrid::parseCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::newRow("default rows") << "8" << true << 8;
    QTest::newRow("one") << "1" << true << 1;
    QTest::newRow("largest") << QString::number(LayoutGrid::MaxCount) << true << LayoutGrid::MaxCount;
    QTest::newRow("too large") << QString::number(LayoutGrid::MaxCount + 1) << false << 0;
    QTest::newRow("huge") << "100000" << false << 0;
    QTest::newRow("zero") << "0" << false << 0;
    QTest::newRow("negative") << "-3" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("fraction") << "12.5" << false << 0;
    QTest::newRow("text") << "abc" << false << 0;
}

void tst_LayoutGrid::parseCount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, count);
    // Starts at 0 because the refused rows expect 0 afterwards: a failed parse must not leave a
    // partial number behind.
    int value = 0;
    QCOMPARE(LayoutGrid::parseCount(text, &value), ok);
    QCOMPARE(value, count);
}

// The expected sizes follow 100 * (n / 2) + 100 in whole numbers: 12 columns give 700 and 7 give
// 400. The frame leaves 50 pixels on each side and is divided by n, rounding down. For 7 columns
// that is 300 / 7 = 42, so the wells run from 50 + 21 = 71 to 71 + 6 * 42 = 323.
void tst_LayoutGrid::geometry_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("last");

    QTest::newRow("8 x 12") << 8 << 12 << QSize(700, 500) << QPoint(75, 75) << QPoint(625, 425);
    // Cells 40 high and 42 wide: the wells stop short of the right edge.
    QTest::newRow("5 x 7") << 5 << 7 << QSize(400, 300) << QPoint(71, 70) << QPoint(323, 230);
    // One row: cell height 0, every well on the frame's top line.
    QTest::newRow("1 x 4") << 1 << 4 << QSize(300, 100) << QPoint(75, 50) << QPoint(225, 50);
    // Both cell sizes are 0 here, so the first well is also the last and sits on the corner of the
    // frame.
    QTest::newRow("1 x 1") << 1 << 1 << QSize(100, 100) << QPoint(50, 50) << QPoint(50, 50);
}

void tst_LayoutGrid::geometry()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QSize, size);
    QFETCH(QPoint, first);
    QFETCH(QPoint, last);

    LayoutGrid grid;
    QVERIFY(!grid.isDrawn());
    grid.draw(rows, columns);
    QVERIFY(grid.isDrawn());
    QCOMPARE(grid.drawing().type(), CV_8UC3);
    // The matrix's cols are the width and its rows the height, the opposite order to the rows and
    // columns passed to draw().
    QCOMPARE(QSize(grid.drawing().cols, grid.drawing().rows), size);
    QCOMPARE(grid.wells().size(), rows * columns);
    QCOMPARE(QPoint(grid.wells().first().centre.x, grid.wells().first().centre.y), first);
    QCOMPARE(QPoint(grid.wells().last().centre.x, grid.wells().last().centre.y), last);
    QCOMPARE(grid.image().size(), size);
}

// However many wells, the drawing fits the room it is given, its wells do not
// overlap, and a click on each well's centre finds that well.
void tst_LayoutGrid::drawingFitsTheScreen_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<bool>("asDrawnAlone");   // the room changes nothing
    QTest::newRow("8 x 12 on a laptop") << 8 << 12 << QSize(1326, 688) << true;
    // At its natural size 64 wells in a line would need 100 * 32 + 100 = 3300 pixels, so this row
    // and those below must shrink to fit, whereas 8 x 12 needs just 700 x 500 and stays as it is.
    QTest::newRow("64 x 64 on a laptop") << 64 << 64 << QSize(1326, 688) << false;
    QTest::newRow("64 x 64 full HD") << 64 << 64 << QSize(1880, 1000) << false;
    QTest::newRow("16 x 64") << 16 << 64 << QSize(1880, 1000) << false;
    QTest::newRow("64 x 1") << 64 << 1 << QSize(1880, 1000) << false;
    QTest::newRow("1 x 64") << 1 << 64 << QSize(1880, 1000) << false;
}

// Fitting alone is not enough: a shrunken grid must still hold all its wells, each must be found
// by its centre, and a click must still select exactly one.
void tst_LayoutGrid::drawingFitsTheScreen()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QSize, room);
    QFETCH(bool, asDrawnAlone);
    LayoutGrid grid;
    grid.draw(rows, columns, room);
    const QSize size(grid.drawing().cols, grid.drawing().rows);
    QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    if (asDrawnAlone) {
        LayoutGrid alone;
        alone.draw(rows, columns);
        QCOMPARE(size, QSize(alone.drawing().cols, alone.drawing().rows));
        // The cast gives QCOMPARE a plain int value on both sides, as it takes references to two
        // operands of one type.
        QCOMPARE(grid.wellRadius(), int(LayoutGrid::WellRadius));
    }
    QCOMPARE(grid.wells().size(), rows * columns);
    // Each centre has to return its own index, so no neighbour's hit area may claim it, however
    // close the wells have moved.
    for (int i = 0; i < grid.wells().size(); ++i) {
        const cv::Point c = grid.wells().at(i).centre;
        QCOMPARE(grid.hitTest(c.x, c.y), i);
    }
    QVERIFY(grid.wellRadius() >= 2);
    QCOMPARE(grid.toggleAt(grid.wells().last().centre.x, grid.wells().last().centre.y), rows * columns - 1);
    QCOMPARE(grid.pointCount(), 1);
}

void tst_LayoutGrid::drawingContent()
{
    LayoutGrid grid;
    grid.draw(8, 12);
    const QImage image = grid.image();
    const QRgb black = 0x000000, white = 0xFFFFFF;
    // Frame from (50,50) to (650,450), three pixels thick.
    QCOMPARE(pixel(image, 50, 300), black);
    QCOMPARE(pixel(image, 650, 300), black);
    QCOMPARE(pixel(image, 300, 450), black);
    QCOMPARE(pixel(image, 45, 300), white);
    // A well ring of radius 15 around (75,75) with a white inside.
    QCOMPARE(pixel(image, 90, 75), black);
    QCOMPARE(pixel(image, 75, 75), white);
    // Column numbers start at x = 67 above the frame, row letters at y = 80
    // left of it: some ink near each, none far from both.
    auto inkIn = [&](const QRect &r) {
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
        // inclusive comparisons. Looking for any ink keeps the check independent of the exact
        // shape of the digits and letters.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (pixel(image, x, y) != white)
                    return true;
        return false;
    };
    QVERIFY(inkIn(QRect(67, 20, 14, 16)));
    QVERIFY(inkIn(QRect(15, 65, 16, 16)));
    QVERIFY(!inkIn(QRect(660, 460, 30, 30)));
}

// Indices run row by row from 0, so the last of 8 x 12 is 7 * 12 + 11 = 95. The hit area ends
// before the ring: 14 pixels away is a hit, 15 is not, and the offset 9,12 gives 81 + 144 = 225 =
// 15 * 15, also a miss. (100,100) lies 25 pixels each way from the four wells around it.
void tst_LayoutGrid::hitTest_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("well");
    QTest::newRow("centre of first") << QPoint(75, 75) << 0;
    QTest::newRow("centre of last") << QPoint(625, 425) << 95;
    QTest::newRow("just inside") << QPoint(75 + 14, 75) << 0;
    QTest::newRow("exactly 15 away") << QPoint(75 + 15, 75) << -1;
    QTest::newRow("9,12 is exactly 15") << QPoint(75 + 9, 75 + 12) << -1;
    QTest::newRow("between wells") << QPoint(100, 100) << -1;
    QTest::newRow("outside") << QPoint(5, 5) << -1;
    QTest::newRow("second row") << QPoint(125, 125) << 13;
}

void tst_LayoutGrid::hitTest()
{
    QFETCH(QPoint, click);
    QFETCH(int, well);
    LayoutGrid grid;
    grid.draw(8, 12);
    QCOMPARE(grid.hitTest(click.x(), click.y()), well);
}

void tst_LayoutGrid::toggleRepaintsWell()
{
    LayoutGrid grid;
    grid.draw(8, 12);
    // The click is one pixel off the centre each way, so the disc must be painted around the
    // well's own centre and not around the click.
    QCOMPARE(grid.toggleAt(76, 74), 0);
    QVERIFY(grid.wells().at(0).selected);
    QCOMPARE(pixel(grid.image(), 75, 75), QRgb(0x000000));
    QCOMPARE(pixel(grid.image(), 75 + 13, 75), QRgb(0x000000));

    QCOMPARE(grid.toggleAt(75, 75), 0);
    QVERIFY(!grid.wells().at(0).selected);
    QCOMPARE(pixel(grid.image(), 75, 75), QRgb(0xFFFFFF));
    // The ring itself survives the white disc.
    QCOMPARE(pixel(grid.image(), 90, 75), QRgb(0x000000));

    // A miss returns -1 and selects nothing.
    QCOMPARE(grid.toggleAt(100, 100), -1);
    QCOMPARE(grid.pointCount(), 0);
}

// Points are one-based row:column pairs joined by commas. A click at x = 175 is column (175 - 75)
// / 50 + 1 = 3, so (175,75) gives 1:3.
void tst_LayoutGrid::pointsInRowMajorOrder()
{
    LayoutGrid grid;
    grid.draw(8, 12);
    QCOMPARE(grid.points(), QString());
    QCOMPARE(grid.pointCount(), 0);
    // B2, then A3, then A1: stored row-major.
    grid.toggleAt(125, 125);
    grid.toggleAt(175, 75);
    grid.toggleAt(75, 75);
    QCOMPARE(grid.points(), QString("1:1,1:3,2:2"));
    QCOMPARE(grid.pointCount(), 3);

    // The row comes first in each pair, and the last well goes to the end of the list.
    grid.toggleAt(625, 425);
    QCOMPARE(grid.points(), QString("1:1,1:3,2:2,8:12"));
}

void tst_LayoutGrid::redrawStartsFresh()
{
    LayoutGrid grid;
    grid.draw(8, 12);
    grid.toggleAt(75, 75);
    grid.draw(5, 7);
    QCOMPARE(grid.pointCount(), 0);
    QCOMPARE(grid.rows(), 5);
    QCOMPARE(grid.columns(), 7);
    // (71,70) is only about 6 pixels from (75,75), well inside the disc painted before, so it is
    // white only if the old picture was wiped.
    QCOMPARE(pixel(grid.image(), 71, 70), QRgb(0xFFFFFF));
}

// One well is selected, so the picture holds a filled disc besides the lines and text. The
// encoding must bring back every pixel and keep the text on a single line.
void tst_LayoutGrid::pictureRoundTrip()
{
    LayoutGrid grid;
    grid.draw(5, 7);
    grid.toggleAt(71, 70);
    const QImage image = grid.image();
    const QString text = LayoutGrid::encodePicture(image);
    QVERIFY(!text.contains('\n'));
    const QPixmap back = LayoutGrid::decodePicture(text);
    QVERIFY(!back.isNull());
    QCOMPARE(back.toImage().convertToFormat(QImage::Format_RGB888), image);
}

void tst_LayoutGrid::pictureStreamLayout()
{
    LayoutGrid grid;
    grid.draw(1, 2);
    const QByteArray bytes = QByteArray::fromBase64(LayoutGrid::encodePicture(grid.image()).toLatin1());
    // A big-endian 1 (a picture follows), then a whole PNG file.
    QCOMPARE(bytes.left(4), QByteArray("\x00\x00\x00\x01", 4));
    // The signature must begin right after the four marker bytes. Both literals are given with
    // their length, since a byte array built from a literal alone would end at its first zero
    // byte.
    QCOMPARE(bytes.mid(4, 8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    QImage png;
    // A plain PNG load from offset 4 succeeds only if the rest is a complete picture file of its
    // own.
    QVERIFY(png.loadFromData(bytes.mid(4), "PNG"));
    QCOMPARE(png.convertToFormat(QImage::Format_RGB888), grid.image());
}

// The rows fail at different stages: no text, text that is not base64, a marker that announces no
// picture, and a marker that announces one of which only the first four bytes follow.
void tst_LayoutGrid::undecodablePictureIsEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("not base64") << QString("%%%%");
    QTest::newRow("empty picture marker") << QString(QByteArray("\x00\x00\x00\x00", 4).toBase64());
    QTest::newRow("truncated png") << QString(QByteArray("\x00\x00\x00\x01\x89PNG", 8).toBase64());
}

// Failure shows only as a null pixmap, which is what a caller has to test for.
void tst_LayoutGrid::undecodablePictureIsEmpty()
{
    QFETCH(QString, text);
    QVERIFY(LayoutGrid::decodePicture(text).isNull());
}

QTEST_MAIN(tst_LayoutGrid)
#include "tst_layoutgrid.moc"
