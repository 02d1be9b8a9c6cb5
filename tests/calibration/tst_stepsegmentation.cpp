// Plateau detection and the checks that cut markers into segments.
#include "calibration/StepSegmentation.h"
#include "ExportFixtures.h"

#include <QtTest>

using namespace StepSegmentation;
using ExportFixtures::probeRows;
using ExportFixtures::rows;
using ExportFixtures::start;

namespace {

// 94.0, 94.5, 94.8, then 95.0 to the end: the plateau at 95 starts at row 2.
QVector<double> approach95(int count)
{
    // The three lead-in values are always returned, so a count below 3 still gives three rows and
    // no plateau. Their steps of 0.5, 0.3 and 0.2 all exceed the stability index of 0.1 the tests
    // pass, which keeps the approach itself from counting as steady.
    QVector<double> values{94.0, 94.5, 94.8};
    while (values.size() < count)
        values.append(95.0);
    return values;
}

QList<Export::Step> oneStep(double temperature, double minutes)
{
    return {Export::Step{temperature, minutes}};
}

// Marker time relative to the fixture's first row; a negative value lies before it. The cast drops
// any fraction of a millisecond.
QDateTime at(double seconds) { return start().addMSecs(qint64(seconds * 1000)); }

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for its
// namesake, which then runs once per row. The tests share no members, so each builds its own rows
// and can run alone.
class TestStepSegmentation : public QObject
{
    Q_OBJECT

private slots:
    void plateauFoundAtRow2();
    void holdRows_data();
    void holdRows();
    void fiveRowsAreNotSearched();
    void endBeyondLastRowFailsAll();
    void twoStepsScanOn();
    void unstableIndexFindsNothing();
    void fahrenheitTolerance_data();
    void fahrenheitTolerance();
    void cut_data();
    void cut();
    void cutKeepsRowsAfterStartUpToEnd();
};

void TestStepSegmentation::plateauFoundAtRow2()
{
    const auto data = probeRows(approach95(40));
    QList<QDateTime> starts, ends;
    QCOMPARE(autoSegment(0.1, data, oneStep(95, 1), 1, 1, 1.5, starts, ends), AutoFound);
    // Rows 3 to 7 are the first five steady ones, so the plateau is seen at row 7 and its start is
    // set five rows back, at row 2. That row still reads 94.8, which is within the 1.5 tolerance
    // of 95.
    QCOMPARE(starts, QList<QDateTime>{data[2].Time});
    // 1 min hold less 30 s at 1 s: 30 rows after the start.
    QCOMPARE(ends, QList<QDateTime>{data[32].Time});
}

void TestStepSegmentation::holdRows_data()
{
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<int>("endRow");    // -1: not found

    // Hold rows are (minutes * 60 - 30) / interval: (60 - 30) / 2 = 15, so the end is row 2 + 15 =
    // 17.
    QTest::newRow("2 s, 1 min: 15 rows") << 2.0 << 1.0 << 17;
    // 30 s less 30 s leaves no rows, which is still a valid result: start and end fall on the same
    // row.
    QTest::newRow("2 s, 0.5 min: same row") << 2.0 << 0.5 << 2;
    QTest::newRow("hold 0 min") << 2.0 << 0.0 << -1;
    // 0.4 min is 24 s, 6 s less than the part taken off. A negative remainder fails the search,
    // unlike a remainder of exactly 0.
    QTest::newRow("hold shorter than 30 s") << 1.0 << 0.4 << -1;
    QTest::newRow("interval 0") << 0.0 << 1.0 << -1;
    QTest::newRow("negative interval") << -2.0 << 1.0 << -1;
}

void TestStepSegmentation::holdRows()
{
    QFETCH(double, interval);
    QFETCH(double, minutes);
    QFETCH(int, endRow);

    // The fixture rows need a positive spacing, so they fall back to 1 s, while autoSegment still
    // receives the raw interval. The zero and negative cases therefore test its argument, not
    // badly spaced data.
    const auto data = probeRows(approach95(40), interval > 0 ? interval : 1);
    QList<QDateTime> starts, ends;
    const AutoResult result = autoSegment(0.1, data, oneStep(95, minutes), 1, interval, 1.5, starts, ends);
    if (endRow < 0) {
        QCOMPARE(result, AutoFailed);
        QVERIFY(starts.isEmpty() && ends.isEmpty());
    } else {
        QCOMPARE(result, AutoFound);
        QCOMPARE(starts.first(), data[2].Time);
        QCOMPARE(ends.first(), data[endRow].Time);
    }
}

// Six rows are the minimum, because a start lies five rows before the row where the plateau is
// seen. With six, that is row 5 and the start is row 0; the 0.5 min hold adds no rows, so the end
// fits too.
void TestStepSegmentation::fiveRowsAreNotSearched()
{
    QList<QDateTime> starts, ends;
    QCOMPARE(autoSegment(0.1, probeRows({95, 95, 95, 95, 95}), oneStep(95, 0.5), 1, 1, 1.5, starts, ends),
             AutoTooFewRows);
    QCOMPARE(autoSegment(0.1, probeRows({95, 95, 95, 95, 95, 95}), oneStep(95, 0.5), 1, 1, 1.5, starts, ends),
             AutoFound);
}

void TestStepSegmentation::endBeyondLastRowFailsAll()
{
    // Step 1 at 95 fits; step 2 at 95 with a 2 min hold runs past the last row.
    const auto data = probeRows(approach95(60));
    const QList<Export::Step> steps{{95, 1}, {95, 2}};
    QList<QDateTime> starts, ends;
    // Step 2 needs (120 - 30) / 1 = 90 rows after its start, more than the 60 there are. The times
    // already found for step 1 must not be left in the lists, since callers would get fewer pairs
    // than steps.
    QCOMPARE(autoSegment(0.1, data, steps, 1, 1, 1.5, starts, ends), AutoFailed);
    QVERIFY(starts.isEmpty());
    QVERIFY(ends.isEmpty());
}

void TestStepSegmentation::twoStepsScanOn()
{
    // 95 for 40 rows, then 60 for 40 rows, two probes.
    QList<QVector<double>> values;
    // The probes differ by 0.2, twice the stability index, yet both plateaus are found: steadiness
    // is judged over time, not between probes.
    for (int i = 0; i < 40; ++i)
        values.append({95.0, 95.2});
    for (int i = 0; i < 40; ++i)
        values.append({60.0, 60.2});
    const auto data = rows(values);
    QList<QDateTime> starts, ends;
    QCOMPARE(autoSegment(0.1, data, {{95, 1}, {60, 1}}, 2, 1, 1.5, starts, ends), AutoFound);
    // The second plateau is seen at row 44 (rows 40..44 steady) and starts
    // five rows earlier, on the last row of the first plateau.
    QCOMPARE(starts, (QList<QDateTime>{data[0].Time, data[39].Time}));
    // Each end is 30 rows after its own start: 0 + 30 and 39 + 30. The second start is taken from
    // row 39 although that row still reads 95.
    QCOMPARE(ends, (QList<QDateTime>{data[30].Time, data[69].Time}));
}

void TestStepSegmentation::unstableIndexFindsNothing()
{
    QList<QDateTime> starts, ends;
    // An index of 0: no difference is smaller than 0, so no plateau.
    QCOMPARE(autoSegment(0, probeRows(approach95(40)), oneStep(95, 0.5), 1, 1, 1.5, starts, ends), AutoFailed);
}

void TestStepSegmentation::fahrenheitTolerance_data()
{
    QTest::addColumn<double>("offsetCelsius");   // first probe's distance from the set temperature
    QTest::addColumn<bool>("found");

    // 96.4 ℃ is 205.52 ℉, 2.52 from 203 and inside 2.7. Had the tolerance stayed at 1.5 without
    // conversion, this row would fail.
    QTest::newRow("1.4 ℃ off") << 1.4 << true;
    // 96.6 ℃ is 205.88 ℉, 2.88 from 203 and outside 2.7.
    QTest::newRow("1.6 ℃ off") << 1.6 << false;
}

void TestStepSegmentation::fahrenheitTolerance()
{
    QFETCH(double, offsetCelsius);
    QFETCH(bool, found);
    // Everything in ℉: set 95 ℃ = 203 ℉, tolerance 1.5 ℃ = 2.7 ℉.
    const double plateau = (95 + offsetCelsius) * 9.0 / 5.0 + 32.0;
    const auto data = probeRows(QVector<double>(40, plateau));
    QList<QDateTime> starts, ends;
    QCOMPARE(autoSegment(0.1, data, oneStep(203, 0.5), 1, 1, 1.5 * 9.0 / 5.0, starts, ends) == AutoFound, found);

    // The segment check uses the same tolerance.
    QList<Export::Segment> segments;
    const int code = cutSegments({data[1].Time, data[5].Time}, data, oneStep(203, 0.5), 1.5 * 9.0 / 5.0, segments);
    QCOMPARE(code == CutOk, found);
}

void TestStepSegmentation::cut_data()
{
    QTest::addColumn<QList<double>>("markers");   // seconds after the first row
    QTest::addColumn<int>("stepCount");
    QTest::addColumn<double>("firstValue");       // value of every row (the steps are at 60)
    QTest::addColumn<int>("code");

    // Rows at 0 .. 19 s.
    QTest::newRow("complete") << QList<double>{1, 5, 10, 15} << 2 << 60.0 << int(CutOk);
    // Markers come in start and end pairs, two per step, so three steps need six.
    QTest::newRow("five markers for three steps") << QList<double>{1, 2, 3, 4, 5} << 3 << 60.0 << int(CutIncomplete);
    QTest::newRow("end before its start") << QList<double>{5, 1} << 1 << 60.0 << int(CutNotIncreasing);
    // Equal neighbours are allowed because one step may end where the next starts. Here the first
    // pair is 5 and 5, which encloses no row, so the failure comes from the missing data and not
    // from the order.
    QTest::newRow("equal times pass the order") << QList<double>{5, 5, 5, 8} << 2 << 60.0 << int(CutNoData);
    QTest::newRow("no steps, no markers") << QList<double>{} << 0 << 60.0 << int(CutNoMarkers);
    QTest::newRow("before the first row") << QList<double>{-1, 5} << 1 << 60.0 << int(CutBeforeFirstRow);
    QTest::newRow("after the last row") << QList<double>{1, 19.001} << 1 << 60.0 << int(CutAfterLastRow);
    QTest::newRow("on the first and last row") << QList<double>{0, 19} << 1 << 60.0 << int(CutOk);
    // The times are ordered and inside the data, but rows lie on whole seconds, so none falls
    // between 3.2 and 3.7.
    QTest::newRow("markers between two rows") << QList<double>{3.2, 3.7} << 1 << 60.0 << int(CutNoData);
    QTest::newRow("1.6 off the set temperature") << QList<double>{1, 5} << 1 << 61.6 << int(CutMismatch);
    // The tolerance is inclusive: 60 - 58.5 is exactly 1.5.
    QTest::newRow("1.5 off passes") << QList<double>{1, 5} << 1 << 58.5 << int(CutOk);
}

void TestStepSegmentation::cut()
{
    QFETCH(QList<double>, markers);
    QFETCH(int, stepCount);
    QFETCH(double, firstValue);
    QFETCH(int, code);

    const auto data = probeRows(QVector<double>(20, firstValue));
    QList<QDateTime> times;
    for (double s : markers)
        times.append(at(s));
    QList<Export::Segment> segments;
    QCOMPARE(cutSegments(times, data, ExportFixtures::steps(QVector<double>(stepCount, 60)), 1.5, segments), code);
    // A failed cut hands back no segments at all, not the ones that were good before the failure.
    QCOMPARE(segments.size(), code == CutOk ? stepCount : 0);
}

void TestStepSegmentation::cutKeepsRowsAfterStartUpToEnd()
{
    QList<QVector<double>> values;
    for (int i = 0; i < 20; ++i)
        values.append({60.0 + i * 0.01});
    const auto data = rows(values);
    QList<Export::Segment> segments;
    // The marker at 5 s ends the first segment and starts the second. As a start is exclusive and
    // an end inclusive, row 5 belongs to the first segment only and no row is counted twice.
    QCOMPARE(cutSegments({at(2), at(5), at(5), at(9)}, data, ExportFixtures::steps({60, 60}), 1.5, segments),
             int(CutOk));
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments[0].size(), 3);    // rows 3, 4, 5
    QCOMPARE(segments[0].first().Time, data[3].Time);
    QCOMPARE(segments[0].last().Time, data[5].Time);
    QCOMPARE(segments[1].size(), 4);    // rows 6 .. 9
    QCOMPARE(segments[1].first().Time, data[6].Time);
}

// Generates main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStepSegmentation)
#include "tst_stepsegmentation.moc"
