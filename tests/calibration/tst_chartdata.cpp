// Home range, marker visibility and placement, wheel zoom and mapping of the
// chart, without a window.
#include "calibration/ChartData.h"

#include <QtTest>

#include <cmath>
#include <limits>

using ChartData::HomeRange;

// Lets an Axes value travel in a QVariant, which the mapping rows need for addColumn and QFETCH.
Q_DECLARE_METATYPE(ChartData::Axes)

namespace {
// One fixed home hour, 08:00 to 09:00. Expected times are offsets from it, so no result depends on
// the clock of the machine.
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));
const QDateTime End = Start.addSecs(3600);
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
}

// Each slot ending in _data fills a table, and QtTest runs the slot of the same name once per row
// with that row fetched into locals. The functions under test get all their input as arguments, so
// the slots share no state and can run in any order.
class TestChartData : public QObject
{
    Q_OBJECT

private slots:
    void growHomeRange_data();
    void growHomeRange();
    void growthSequence();
    void homeTemperatures_data();
    void homeTemperatures();
    void timedEnd_data();
    void timedEnd();
    void curveNames_data();
    void curveNames();
    void readSampleValue_data();
    void readSampleValue();
    void timeTagVisible_data();
    void timeTagVisible();
    void valueLineVisible_data();
    void valueLineVisible();
    void valueLineLevel_data();
    void valueLineLevel();
    void wheelZoomRect_data();
    void wheelZoomRect();
    void mapping_data();
    void mapping();
    void freeMarkerPosition_data();
    void freeMarkerPosition();
    void placeMarkerLabel_data();
    void placeMarkerLabel();
};

// A value outside the range moves that limit to the value plus or minus 1; a value inside or on a
// limit moves nothing. The time axis is judged separately from the sample's own time.
void TestChartData::growHomeRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<qint64>("timeMs");        // sample time, ms after the home end
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("newMin");
    QTest::addColumn<double>("newMax");
    QTest::addColumn<qint64>("newEndMs");      // home end, ms after the old end
    QTest::addColumn<bool>("valuesGrew");

    // Only 101.5 lies outside 20..100, so the maximum becomes 101.5 + 1 = 102.5. The sample is a
    // second older than the home end, so the end stays.
    QTest::newRow("above max") << 20.0 << 100.0 << qint64(-1000) << QVector<double>{25, 101.5}
                               << 20.0 << 102.5 << qint64(0) << true;
    // Takes up the range the row above ended with: 101 would have passed the old limit of 100 but
    // fits in the margin, so no growth is reported and the axis need not change for every small
    // rise.
    QTest::newRow("inside after growth") << 20.0 << 102.5 << qint64(-1000) << QVector<double>{101}
                                         << 20.0 << 102.5 << qint64(0) << false;
    QTest::newRow("below min") << 20.0 << 102.5 << qint64(-1000) << QVector<double>{19}
                               << 18.0 << 102.5 << qint64(0) << true;
    QTest::newRow("exactly at limits") << 20.0 << 100.0 << qint64(0) << QVector<double>{20, 100}
                                       << 20.0 << 100.0 << qint64(0) << false;
    // One sample can move both limits: 10 - 1 = 9 and 110 + 1 = 111, while 50 has no effect.
    QTest::newRow("both sides") << 20.0 << 100.0 << qint64(0) << QVector<double>{10, 50, 110}
                                << 9.0 << 111.0 << qint64(0) << true;
    QTest::newRow("no values") << 20.0 << 100.0 << qint64(0) << QVector<double>{}
                               << 20.0 << 100.0 << qint64(0) << false;
    QTest::newRow("nan ignored") << 20.0 << 100.0 << qint64(0) << QVector<double>{NaN, 30}
                                 << 20.0 << 100.0 << qint64(0) << false;
    // Non-finite readings are skipped one by one, not the whole sample: 150 beside them still
    // raises the maximum to 151. An infinite limit would leave the axis without a usable span.
    QTest::newRow("inf ignored") << 20.0 << 100.0 << qint64(0) << QVector<double>{Inf, -Inf, 150}
                                 << 20.0 << 151.0 << qint64(0) << true;
    QTest::newRow("later time moves end") << 20.0 << 100.0 << qint64(5000) << QVector<double>{50}
                                          << 20.0 << 100.0 << qint64(5000) << false;
    // 900 ms past the end is not enough to move it, while 5000 ms in the row above moves it by the
    // full 5000 and not by whole steps.
    QTest::newRow("under a second later keeps end") << 20.0 << 100.0 << qint64(900) << QVector<double>{50}
                                                    << 20.0 << 100.0 << qint64(0) << false;
    QTest::newRow("earlier time keeps end") << 20.0 << 100.0 << qint64(-60000) << QVector<double>{50}
                                            << 20.0 << 100.0 << qint64(0) << false;
}

void TestChartData::growHomeRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(qint64, timeMs);
    QFETCH(QVector<double>, values);
    QFETCH(double, newMin);
    QFETCH(double, newMax);
    QFETCH(qint64, newEndMs);
    QFETCH(bool, valuesGrew);

    // All four fields are set here so that a row does not depend on the defaults of HomeRange.
    HomeRange home;
    home.min = min;
    home.max = max;
    home.start = Start;
    home.end = End;
    // The range is changed in place; the returned flags only say which of the two axes has to be
    // redrawn.
    const ChartData::Growth growth = ChartData::growHomeRange(home, End.addMSecs(timeMs), values);

    QCOMPARE(home.min, newMin);
    QCOMPARE(home.max, newMax);
    QCOMPARE(home.start, Start);
    QCOMPARE(home.end, End.addMSecs(newEndMs));
    QCOMPARE(growth.values, valuesGrew);
    // The time flag has no column of its own: it must be set exactly when the row expects the end
    // to move.
    QCOMPARE(growth.time, newEndMs != 0);
}

void TestChartData::growthSequence()
{
    // The range only grows, with a margin of 1 beyond each new extreme.
    HomeRange home;
    // Minimum and maximum keep their defaults here. The first step expects a minimum of 20
    // although its lowest value is 25, which pins the default minimum.
    home.start = Start;
    home.end = End;
    // Each entry holds the readings of one sample and the limits expected after it. The range
    // carries over from step to step, so the order matters: 18 and 102.5 in the fourth step are
    // exactly the limits reached before and cause no further growth.
    const QList<QPair<QVector<double>, QPair<double, double>>> steps = {
        {{25, 101.5}, {20, 102.5}},
        {{101}, {20, 102.5}},
        {{19}, {18, 102.5}},
        {{18, 102.5}, {18, 102.5}},
        {{60}, {18, 102.5}},
    };
    for (const auto &step : steps) {
        // The sample time is the start of the range, well before its end, so only the value limits
        // are exercised.
        ChartData::growHomeRange(home, Start, step.first);
        QCOMPARE(home.min, step.second.first);
        QCOMPARE(home.max, step.second.second);
    }
}

// Only the Celsius sign selects 20..100. Any other text, the empty one included, gives the same
// span in Fahrenheit: 20 * 9 / 5 + 32 = 68 and 100 * 9 / 5 + 32 = 212.
void TestChartData::homeTemperatures_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("celsius") << QStringLiteral("℃") << 20.0 << 100.0;
    QTest::newRow("fahrenheit") << QStringLiteral("℉") << 68.0 << 212.0;
    QTest::newRow("anything else") << QString() << 68.0 << 212.0;
}

void TestChartData::homeTemperatures()
{
    QFETCH(QString, unit);
    QFETCH(double, min);
    QFETCH(double, max);
    const auto range = ChartData::homeTemperatures(unit);
    QCOMPARE(range.first, min);
    QCOMPARE(range.second, max);
}

// The duration counts in whole seconds: 1.999 s adds 1 s, and a null time adds nothing, so the end
// equals the start.
void TestChartData::timedEnd_data()
{
    QTest::addColumn<QTime>("duration");
    QTest::addColumn<int>("seconds");
    QTest::newRow("01:30:00") << QTime(1, 30, 0) << 5400;
    QTest::newRow("null") << QTime() << 0;
    QTest::newRow("milliseconds dropped") << QTime(0, 0, 1, 999) << 1;
    QTest::newRow("23:59:59") << QTime(23, 59, 59) << 86399;
}

void TestChartData::timedEnd()
{
    QFETCH(QTime, duration);
    QFETCH(int, seconds);
    QCOMPARE(ChartData::timedEnd(Start, duration), Start.addSecs(seconds));
}

// The text is split at each comma without dropping empty parts, so "a,,c," gives four names and an
// empty text gives one empty name instead of an empty list.
void TestChartData::curveNames_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("three") << "a,b,c" << QStringList{"a", "b", "c"};
    QTest::newRow("empty parts kept") << "a,,c," << QStringList{"a", "", "c", ""};
    QTest::newRow("empty text is one curve") << "" << QStringList{""};

    QStringList many;
    for (int i = 0; i < 305; ++i)
        many << QString::number(i);
    // 305 names go in and the first 300 come out; the surplus is cut off at the end without an
    // error.
    QTest::newRow("more than 300") << many.join(QLatin1Char(',')) << QStringList(many.mid(0, 300));
}

void TestChartData::curveNames()
{
    QFETCH(QString, names);
    QFETCH(QStringList, expected);
    QCOMPARE(ChartData::curveNames(names), expected);
}

// The return value says whether the reading is plotted. Text that is no number still gives a point
// at 0, while a reading that spells out nan or inf gives no point at all.
void TestChartData::readSampleValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plotted");
    QTest::addColumn<double>("value");

    QTest::newRow("number") << "25.5" << true << 25.5;
    QTest::newRow("negative") << "-12.25" << true << -12.25;
    QTest::newRow("spaces") << " 37 " << true << 37.0;
    QTest::newRow("not a number counts as 0") << "abc" << true << 0.0;
    QTest::newRow("empty counts as 0") << "" << true << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("NaN") << "NaN" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("-inf") << "-inf" << false << 0.0;
    // Too large for a double, yet handled like "abc" and not like "inf": the conversion fails, so
    // 0 is plotted.
    QTest::newRow("overflow is not a number") << "1e999" << true << 0.0;
}

void TestChartData::readSampleValue()
{
    QFETCH(QString, text);
    QFETCH(bool, plotted);
    QFETCH(double, value);
    // No row expects -1, so a call that returns true without writing its result is caught.
    double read = -1;
    QCOMPARE(ChartData::readSampleValue(text, &read), plotted);
    // For a skipped reading the output value is not specified and is left unchecked.
    if (plotted)
        QCOMPARE(read, value);
}

// The limits have a tolerance of less than a second: 500 ms outside either end still shows the
// tag, a full second hides it. An invalid time is never visible.
void TestChartData::timeTagVisible_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("visible");

    QTest::newRow("inside") << Start.addSecs(600) << true;
    QTest::newRow("at min") << Start << true;
    QTest::newRow("at max") << End << true;
    QTest::newRow("half a second before min") << Start.addMSecs(-500) << true;
    QTest::newRow("one second before min") << Start.addSecs(-1) << false;
    QTest::newRow("half a second after max") << End.addMSecs(500) << true;
    QTest::newRow("one second after max") << End.addSecs(1) << false;
    QTest::newRow("invalid") << QDateTime() << false;
}

void TestChartData::timeTagVisible()
{
    QFETCH(QDateTime, time);
    QFETCH(bool, visible);
    QCOMPARE(ChartData::timeTagVisible(time, Start, End), visible);
}

// Both limits belong to the range, but unlike the time tags there is no tolerance: 19.999 is
// already hidden. NaN and infinity count as outside.
void TestChartData::valueLineVisible_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("visible");

    QTest::newRow("inside") << 37.5 << true;
    QTest::newRow("at min") << 20.0 << true;
    QTest::newRow("at max") << 100.0 << true;
    QTest::newRow("just below") << 19.999 << false;
    QTest::newRow("just above") << 100.001 << false;
    QTest::newRow("nan") << NaN << false;
    QTest::newRow("inf") << Inf << false;
}

void TestChartData::valueLineVisible()
{
    QFETCH(double, value);
    QFETCH(bool, visible);
    QCOMPARE(ChartData::valueLineVisible(value, 20, 100), visible);
}

// The fraction is cut off toward zero, so -3.7 gives -3 and not -4. The level stays a double; a
// detour through an integer type could not hold 1e300.
void TestChartData::valueLineLevel_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("level");
    QTest::newRow("37.5 draws at 37") << 37.5 << 37.0;
    QTest::newRow("whole") << 95.0 << 95.0;
    QTest::newRow("negative toward zero") << -3.7 << -3.0;
    QTest::newRow("huge, no overflow") << 1e300 << 1e300;
}

void TestChartData::valueLineLevel()
{
    QFETCH(double, value);
    QFETCH(double, level);
    QCOMPARE(ChartData::valueLineLevel(value), level);
}

void TestChartData::wheelZoomRect_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");

    // Qt reports 120 for one notch of a common wheel. The factor is 0.999 to the power of the
    // delta, about 0.887 for a notch forward, so the 400 px wide plot gives a rectangle about 355
    // px wide, which is a zoom in.
    const double notch = std::pow(0.999, 120);
    QTest::newRow("forward notch at centre") << QPointF(300, 200) << 120 << notch;
    // The factor of a backward notch is the reciprocal, so a notch forward and one back restore
    // the size.
    QTest::newRow("backward notch at centre") << QPointF(300, 200) << -120 << 1 / notch;
    QTest::newRow("forward notch off centre") << QPointF(500, 100) << 120 << notch;
    QTest::newRow("backward notch off centre") << QPointF(150, 350) << -120 << 1 / notch;
    QTest::newRow("no turn") << QPointF(500, 100) << 0 << 1.0;
}

void TestChartData::wheelZoomRect()
{
    QFETCH(QPointF, pointer);
    QFETCH(int, delta);
    QFETCH(double, factor);

    const QRectF plot(100, 50, 400, 300);   // centre (300, 200)
    const QRectF rect = ChartData::wheelZoomRect(plot, pointer, delta);
    QVERIFY(qAbs(rect.width() - plot.width() * factor) < 1e-9);
    QVERIFY(qAbs(rect.height() - plot.height() * factor) < 1e-9);
    const QPointF c = plot.center();
    // With the pointer at (500, 100) and a forward notch, x is 600 - 500 + 200 / 0.887, about
    // 325.5, so the centre moves from 300 toward the pointer. With the pointer in the centre, or
    // with factor 1, the formula gives the old centre.
    const QPointF expected = 2 * c - pointer - (c - pointer) / factor;
    QVERIFY(qAbs(rect.center().x() - expected.x()) < 1e-9);
    QVERIFY(qAbs(rect.center().y() - expected.y()) < 1e-9);
    // Zooming in moves the view toward the pointer, zooming out away from it.
    if (pointer != c && delta != 0) {
        // Rows with the pointer in the centre or without a turn are left out, because there the
        // distance does not change and neither direction could be checked.
        const double before = QLineF(c, pointer).length();
        const double after = QLineF(rect.center(), pointer).length();
        QCOMPARE(after < before, delta > 0);
    }
}

// Values grow upward and pixels downward, so the lowest value, 20, lies at the bottom edge, 20 +
// 400 = 420, and the highest, 100, at the top edge, 20.
void TestChartData::mapping_data()
{
    QTest::addColumn<ChartData::Axes>("axes");
    QTest::addColumn<QPointF>("value");
    QTest::addColumn<QPointF>("position");

    ChartData::Axes axes;
    axes.plotArea = QRectF(50, 20, 500, 400);
    axes.xMin = 1000;
    axes.xMax = 2000;
    axes.yMin = 20;
    axes.yMax = 100;
    QTest::newRow("bottom left") << axes << QPointF(1000, 20) << QPointF(50, 420);
    QTest::newRow("top right") << axes << QPointF(2000, 100) << QPointF(550, 20);
    QTest::newRow("middle") << axes << QPointF(1500, 60) << QPointF(300, 220);
    // Nothing is clamped to the plot: x is two spans past the minimum, 50 + 2 * 500 = 1050, and y
    // a quarter span below it, 420 + 100 = 520. Markers dragged outside the plot need this.
    QTest::newRow("outside") << axes << QPointF(3000, 0) << QPointF(1050, 520);
}

void TestChartData::mapping()
{
    QFETCH(ChartData::Axes, axes);
    QFETCH(QPointF, value);
    QFETCH(QPointF, position);
    QCOMPARE(ChartData::mapToPosition(axes, value), position);
    QCOMPARE(ChartData::mapToValue(axes, position), value);

    // An empty axis span or plot area gives finite positions, never inf/nan.
    ChartData::Axes flat = axes;
    // With minimum equal to maximum the span is 0, and a plain division by it would give inf or
    // nan.
    flat.xMax = flat.xMin;
    flat.yMax = flat.yMin;
    const QPointF p = ChartData::mapToPosition(flat, value);
    QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    // The way back divides by the size of the plot instead, so an empty rectangle is its critical
    // case.
    flat.plotArea = QRectF();
    const QPointF v = ChartData::mapToValue(flat, position);
    QVERIFY(std::isfinite(v.x()) && std::isfinite(v.y()));
}

void TestChartData::freeMarkerPosition_data()
{
    QTest::addColumn<double>("preferred");
    QTest::addColumn<QVector<double>>("taken");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("position");

    // gap 20, range 0..200 throughout
    QTest::newRow("nothing there") << 0.0 << QVector<double>{} << true << 0.0;
    QTest::newRow("far enough from a marker") << 50.0 << QVector<double>{30} << true << 50.0;
    // The nearest position that keeps the gap is taken: 0 is occupied, so 0 + 20.
    QTest::newRow("on a marker: beside it") << 0.0 << QVector<double>{0} << true << 20.0;
    QTest::newRow("stack of markers at the start") << 0.0 << QVector<double>{0, 0, 0} << true << 20.0;
    QTest::newRow("after a run of markers") << 0.0 << QVector<double>{0, 20, 40} << true << 60.0;
    // A distance of exactly the gap is enough: 20 lies 20 away from both 0 and 40.
    QTest::newRow("a gap wide enough between markers") << 0.0 << QVector<double>{0, 40, 60} << true << 20.0;
    // 20 is only 10 away from the marker at 30, and 30 + 20 = 50 is taken, so the search goes on
    // to 50 + 20 = 70.
    QTest::newRow("a gap too narrow is passed") << 0.0 << QVector<double>{0, 30, 50} << true << 70.0;
    QTest::newRow("before the range: brought in") << -50.0 << QVector<double>{} << true << 0.0;
    // Nothing is left to the right of 200, so the search turns left: 180 is too close to 185, and
    // 185 - 20 = 165 is free.
    QTest::newRow("right end full: nearest to the left") << 200.0 << QVector<double>{200, 185} << true << 165.0;
    // A marker every 20 leaves no position with a full gap. The call reports failure but still
    // hands back the preferred position, so the caller has a place to use.
    QTest::newRow("no room at all") << 100.0 << QVector<double>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}
                                    << false << 100.0;
}

void TestChartData::freeMarkerPosition()
{
    QFETCH(double, preferred);
    QFETCH(QVector<double>, taken);
    QFETCH(bool, found);
    QFETCH(double, position);

    // Lies outside 0..200, so an output left unwritten shows up, also in the row where no room is
    // found.
    double x = -1;
    QCOMPARE(ChartData::freeMarkerPosition(preferred, taken, 20, 0, 200, &x), found);
    QCOMPARE(x, position);
}

void TestChartData::placeMarkerLabel_data()
{
    // A 40 x 10 label, a gap of 3, the plot 0..400 x 0..100 (unless narrower),
    // the own line at x = 100. Lines are 2 px strokes; labels already placed
    // as given.
    QTest::addColumn<QVector<QRectF>>("lines");
    QTest::addColumn<QVector<QRectF>>("labels");
    QTest::addColumn<double>("plotWidth");
    QTest::addColumn<QPointF>("corner");

    // A vertical marker line as a rectangle 2 px wide, centred on x and as high as the plot.
    const auto stroke = [](double x) { return QRectF(x - 1, 0, 2, 100); };
    // The first choice is the gap to the right of the line and below the top edge: 100 + 3 = 103
    // and 0 + 3 = 3.
    QTest::newRow("alone: right of its line")
        << QVector<QRectF>{} << QVector<QRectF>{} << 400.0 << QPointF(103, 3);
    // On the right the label would end at 143, past the plot's 130, so it goes left: 100 - 3 - 40
    // = 57.
    QTest::newRow("no room right of it: left")
        << QVector<QRectF>{} << QVector<QRectF>{} << 130.0 << QPointF(57, 3);
    QTest::newRow("another line just right: left of its line")
        << QVector<QRectF>{stroke(120)} << QVector<QRectF>{} << 400.0 << QPointF(57, 3);
    // Beside another marker's line it would be read as that marker's label.
    QTest::newRow("lines close on both sides: across them, beside its own")
        << QVector<QRectF>{stroke(120), stroke(80), stroke(135), stroke(60)} << QVector<QRectF>{} << 400.0
        << QPointF(103, 3);
    QTest::newRow("lines close on both sides, a label at the top: below it, beside its own")
        << QVector<QRectF>{stroke(115), stroke(85)} << QVector<QRectF>{QRectF(88, 3, 40, 10)} << 400.0
        << QPointF(103, 14);
    // The stroke covers 99 to 101 and does not reach the label at 103, so a marker on the same
    // spot does not push the label away.
    QTest::newRow("a line on top of its own: right of both")
        << QVector<QRectF>{stroke(100)} << QVector<QRectF>{} << 400.0 << QPointF(103, 3);
    QTest::newRow("a label in the way: below it")
        << QVector<QRectF>{} << QVector<QRectF>{QRectF(90, 3, 60, 10)} << 400.0 << QPointF(103, 14);
    // The stroke ends at y = 9, but the label goes to 3 + 10 + 1 = 14, a full label height plus 1
    // px down, and not directly under the stroke.
    QTest::newRow("a value line across the top: below it")
        << QVector<QRectF>{QRectF(0, 7, 400, 2)} << QVector<QRectF>{} << 400.0 << QPointF(103, 14);
    // Lines every 10 px leave no free stretch for a 40 px label on either side, so lines have to
    // be crossed, but the label already at the top is still avoided. The own line at 100 is left
    // out because it is passed separately.
    QVector<QRectF> packed;
    for (int x = 10; x <= 390; x += 10) {
        if (x != 100)
            packed << stroke(x);
    }
    QTest::newRow("packed too tight: right, below the labels")
        << packed << QVector<QRectF>{QRectF(103, 3, 40, 10)} << 400.0 << QPointF(103, 14);
}

void TestChartData::placeMarkerLabel()
{
    QFETCH(QVector<QRectF>, lines);
    QFETCH(QVector<QRectF>, labels);
    QFETCH(double, plotWidth);
    QFETCH(QPointF, corner);

    const QRectF plot(0, 0, plotWidth, 100);
    const QPointF placed = ChartData::placeMarkerLabel(QSizeF(40, 10), 100, plot, 3, lines, labels);
    QCOMPARE(placed, corner);
    // Whatever is crossed or avoided, the label must lie completely inside the plot.
    QVERIFY(plot.contains(QRectF(placed, QSizeF(40, 10))));
}

// ChartData needs no widgets, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestChartData)
#include "tst_chartdata.moc"
