// Cycle-file rules, uniformity table and heating and cooling rates, in ℃
// and in ℉, without a window.
#include "calibration/ExportAnalysis.h"
#include "ExportFixtures.h"

#include <QtTest>

#include <cmath>

using namespace ExportAnalysis;
using ExportFixtures::probeRows;
using ExportFixtures::rows;
using ExportFixtures::steps;

// QTest::addColumn and QFETCH carry values through Qt's metatype system. The declarations stand at
// global scope, ahead of uniformityCodes_data(), which uses lists of rows and of segments as
// columns.
Q_DECLARE_METATYPE(Export::SampleRow)
Q_DECLARE_METATYPE(QList<Export::SampleRow>)
Q_DECLARE_METATYPE(QList<Export::Segment>)

namespace {
// temperature() turns a ℃ figure into the unit's own, so the tests write their set temperatures
// once in ℃ and run the same rule in either unit.
const Units Celsius = unitsFor(QStringLiteral("℃"));
const Units Fahrenheit = unitsFor(QStringLiteral("℉"));

// Converts at full precision, unlike the samples of ratePhase(): 31 gives 87.8 and 91 gives 195.8,
// the figures the "fahrenheit" row of rate_data() expects.
QVector<double> toF(const QVector<double> &celsius)
{
    QVector<double> f;
    for (double c : celsius)
        f.append(c * 9.0 / 5.0 + 32.0);
    return f;
}

// The rate example: heating 31 -> 91 in 3 s, cooling 89 -> 64 in 2 s.
const QVector<double> RateSamples{25, 28, 31, 50, 80, 91, 95, 95, 89, 70, 64, 60};

// A rate phase as the export reads it: `probes` probes (each a little off the
// next) rising from 25 ℃ at `slope` ℃/s to 95, holding, falling at the same
// slope to 60; rows `interval` s apart, each stored a few ms off its due time.
// With the unit "℉" the values are converted with 2 decimals, as stored
// samples are.
QList<Export::SampleRow> ratePhase(int probes, double slope, double interval, bool fahrenheit)
{
    QList<Export::SampleRow> list;
    // 70 is the climb from 25 to 95. At 3 ℃/s it takes 23.3 s, while the fall to 60 needs only
    // half of that.
    const double rise = 70 / slope, hold = 20;
    // The span allows a full rise time for the fall and 20 s more, so the rows always go on well
    // past the point where the block has reached 60. At 3 ℃/s the run is about 86.7 s long and the
    // fall is over at about 55 s.
    for (int i = 0; i * interval < 2 * rise + hold + 20; ++i) {
        const double t = i * interval;
        // Three stretches: the climb, the hold at 95 and the fall. The max() stops the fall at 60;
        // without it the line would go on down until the last row.
        const double block = t < rise ? 25 + slope * t
                             : t < rise + hold ? 95
                             : std::max(60.0, 95 - slope * (t - rise - hold));
        // The remainder runs from 0 to 12, so a row is between 6 ms early and 6 ms late: row 0
        // gets -6, row 1 gets -4, row 2 gets -2. The pattern is the same in each run, and the
        // shift is far below the shortest interval used here (0.5 s), so the rows stay in time
        // order.
        Export::SampleRow row{ExportFixtures::start().addMSecs(qint64(t * 1000) + (i * 7919) % 13 - 6), {}};
        for (int p = 0; p < probes; ++p) {
            // The first term sets the probes apart by 0.0371 each; the second is a small ripple
            // that repeats every five rows. Together they give the values decimals beyond a round
            // figure, so that the rounding of the printed temperatures has an effect on the rate.
            const double celsius = block + 0.0371 * p - 0.0123 * ((i + p) % 5);
            row.Values.append(fahrenheit ? ExportFixtures::readInFahrenheit(celsius) : celsius);
        }
        list.append(row);
    }
    return list;
}

// A printed figure as a whole number of its last printed digit, and how many
// decimals it has.
qint64 digitsOf(const QString &text, int &decimals)
{
    // Dropping the point leaves an exact integer: "3.0010" becomes 30010 with 4 decimals, and "3"
    // becomes 3 with none. A minus sign stays in the text and is parsed with it.
    const int point = text.indexOf(QLatin1Char('.'));
    decimals = point < 0 ? 0 : text.size() - point - 1;
    return QString(text).remove(QLatin1Char('.')).toLongLong();
}

// The rate an engineer works out from the record's printed figures: exact
// decimal arithmetic on the texts, rounded half away from zero to `decimals`.
QString byHand(const QString &start, const QString &end, const QString &time, int decimals)
{
    int ds = 0, de = 0, dt = 0;
    const qint64 s = digitsOf(start, ds), e = digitsOf(end, de), t = digitsOf(time, dt);
    // Both temperatures must have the same number of decimals, or e - s would subtract numbers of
    // different scale. The sentence returned here can't equal a printed rate, so the caller's
    // comparison fails and shows the reason.
    if (ds != decimals || de != decimals)
        return QStringLiteral("temperatures printed with other decimals");
    // The time may have up to three decimals where the temperatures have others. Multiplying by
    // 10^dt cancels its scale: "2.995" is read as 2995, and the numerator grows by 1000 to match.
    qint64 power = 1;
    for (int i = 0; i < dt; ++i)
        power *= 10;
    // rate · 10^decimals = (e − s) · 10^dt / t
    const qint64 numerator = (e - s) * power;
    // Doubling before the division keeps the half in integers. For 89.0 and 64.0 over 4 s with one
    // decimal, the numerator is 250: 500 / 4 = 125, plus 1 is 126, halved is 63, which prints as
    // 6.3. Working on the absolute value makes a half round away from zero. The time is the
    // divisor and must not be zero.
    const qint64 whole = (2 * qAbs(numerator) / t + 1) / 2;
    // The padding guarantees a digit in front of the point: a whole of 5 with one decimal becomes
    // "05" and then "0.5".
    QString digits = QString::number(whole).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return (numerator < 0 ? QStringLiteral("-") : QString()) + digits;
}

// A Qt message handler is a plain function and cannot carry state of its own, so the count is a
// global that analysesLogNothing() resets before it installs the handler.
int g_messages = 0;
void countMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_messages;
}
}

// QTest calls the private slots itself. A slot ending in _data fills a table, and the slot of the
// same name without the ending runs once for each of its rows.
class TestExportAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void readSteps_data();
    void readSteps();
    void checkRateSteps_data();
    void checkRateSteps();
    void uniformityExample();
    void uniformityOrder_data();
    void uniformityOrder();
    void uniformityCodes_data();
    void uniformityCodes();
    void rate_data();
    void rate();
    void rateWithoutRows();
    void rateRecomputedFromRecord_data();
    void rateRecomputedFromRecord();
    void rateOverPrintedTime();
    void analysesLogNothing();
};

void TestExportAnalysis::readSteps_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("temperatures");
    QTest::addColumn<QString>("times");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVector<double>>("expected");   // set temperatures, then hold minutes

    // The expected vector holds the set temperatures first and the hold minutes behind them, so
    // three steps need six values.
    QTest::newRow("three steps") << "℃" << "3" << "95,60,72" << "1,2,0.5" << true
                                 << QVector<double>{95, 60, 72, 1, 2, 0.5};
    // The step count and both lists have to agree: four items under a count of 3 are refused, not
    // cut down to three.
    QTest::newRow("count below items") << "℃" << "3" << "95,60,72,40" << "1,1,1,1" << false << QVector<double>{};
    QTest::newRow("times missing one") << "℃" << "3" << "95,60,72" << "1,1" << false << QVector<double>{};
    QTest::newRow("fahrenheit converts set temperatures only")
        << "℉" << "2" << "25,100" << "3,4" << true << QVector<double>{77, 212, 3, 4};
}

void TestExportAnalysis::readSteps()
{
    QFETCH(QString, unit);
    QFETCH(QString, count);
    QFETCH(QString, temperatures);
    QFETCH(QString, times);
    QFETCH(bool, ok);
    QFETCH(QVector<double>, expected);

    Tool::Struct_CyclicFile file;
    file.StepCount = count;
    file.Temperatures = temperatures;
    file.Times = times;
    QList<Export::Step> list;
    // The slot has the same name as the function under test and would hide it, so the call needs
    // the namespace. checkRateSteps() below has the same need.
    QCOMPARE(ExportAnalysis::readSteps(file, unitsFor(unit), list), ok);
    if (!ok)
        return;
    // Two expected values for each step. The check also protects the indexing below, where the
    // minutes start at list.size().
    QCOMPARE(list.size() * 2, expected.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].Temperature, expected[i]);
        QCOMPARE(list[i].Minutes, expected[list.size() + i]);
    }
}

void TestExportAnalysis::checkRateSteps_data()
{
    QTest::addColumn<QVector<double>>("celsius");
    QTest::addColumn<int>("code");

    // The rows also fix the order of the rules. 95, 25, 60 breaks both order rules and is reported
    // for its first step, and though its rise is negative it is not reported as a small span.
    // Equal temperatures pass the order rules and fail only on the span.
    QTest::newRow("25 95 60") << QVector<double>{25, 95, 60} << int(RateStepsOk);
    QTest::newRow("25 34 20") << QVector<double>{25, 34, 20} << int(RateStepsSpanTooSmall);
    QTest::newRow("25 35") << QVector<double>{25, 35} << int(RateStepsTooFew);
    QTest::newRow("95 25 60") << QVector<double>{95, 25, 60} << int(RateStepsFirstAboveSecond);
    QTest::newRow("25 95 96") << QVector<double>{25, 95, 96} << int(RateStepsThirdAboveSecond);
    QTest::newRow("25 35 25 exactly ten") << QVector<double>{25, 35, 25} << int(RateStepsOk);
    QTest::newRow("60 60 60 equal") << QVector<double>{60, 60, 60} << int(RateStepsSpanTooSmall);
    // Rise and fall are measured separately: 25 to 95 is ample, but 95 to 86 is only 9.
    QTest::newRow("fall under ten") << QVector<double>{25, 95, 86} << int(RateStepsSpanTooSmall);
}

void TestExportAnalysis::checkRateSteps()
{
    QFETCH(QVector<double>, celsius);
    QFETCH(int, code);
    QCOMPARE(ExportAnalysis::checkRateSteps(steps(celsius), Celsius), code);
    // The same file read in ℉: the 10 ℃ rule becomes 18 ℉, same verdict.
    QList<Export::Step> inF;
    // The 10 ℃ limit is inclusive and has to stay so after conversion: 25, 35, 25 becomes 77, 95,
    // 77, a span of exactly 18. With 34 as the second step the span is 16.2 and the file is
    // refused in both units.
    for (double c : celsius)
        inF.append(Export::Step{Fahrenheit.temperature(c), 1});
    QCOMPARE(ExportAnalysis::checkRateSteps(inF, Fahrenheit), code);
}

void TestExportAnalysis::uniformityExample()
{
    const auto data = rows({{60.1, 59.8}, {60.3, 59.9}});
    Export::UniformityTable table;
    QCOMPARE(uniformityTable(data, {data}, steps({60}), 2, table), int(UniformityOk));
    QCOMPARE(table.size(), 1);
    const Export::UniformityRow &row = table.first();
    // A table row holds the set temperature, one mean for each probe, the spread and the overall
    // mean, which makes 2 + 3 values here.
    QCOMPARE(row.size(), 5);
    QCOMPARE(Export::setTemperature(row), 60.0);
    QVERIFY(qFuzzyCompare(Export::probeMean(row, 0), 60.2));
    QVERIFY(qFuzzyCompare(Export::probeMean(row, 1), 59.85));
    // The spread is taken over all readings of the segment, 60.3 - 59.8 = 0.5. The difference of
    // the two probe means would be only 0.35, and no single row spreads by more than 0.4.
    QVERIFY(qFuzzyCompare(Export::spread(row), 0.5));
    QVERIFY(qFuzzyCompare(Export::overallMean(row), 60.025));
}

void TestExportAnalysis::uniformityOrder_data()
{
    QTest::addColumn<QVector<double>>("setTemperatures");
    QTest::addColumn<QVector<double>>("firstProbe");    // value of probe 1 in each step's segment
    QTest::addColumn<QVector<double>>("expectedSet");
    QTest::addColumn<QVector<double>>("expectedFirst");

    QTest::newRow("sorted by set temperature") << QVector<double>{95, 60, 72} << QVector<double>{95, 60, 72}
                                               << QVector<double>{60, 72, 95} << QVector<double>{60, 72, 95};
    // Steps with equal set temperatures share one table row. The overall means are 60.35 and
    // 60.05, so the later step wins here.
    QTest::newRow("same step twice keeps lower mean") << QVector<double>{60, 95, 60}
                                                      << QVector<double>{60.4, 95, 60.1}
                                                      << QVector<double>{60, 95} << QVector<double>{60.1, 95};
    // The lowest mean belongs to the middle step, so keeping simply the first or the last of the
    // equal steps would fail.
    QTest::newRow("three equal steps leave one") << QVector<double>{40, 40, 40} << QVector<double>{40.3, 40.2, 40.5}
                                                 << QVector<double>{40} << QVector<double>{40.2};
}

void TestExportAnalysis::uniformityOrder()
{
    QFETCH(QVector<double>, setTemperatures);
    QFETCH(QVector<double>, firstProbe);
    QFETCH(QVector<double>, expectedSet);
    QFETCH(QVector<double>, expectedFirst);

    QList<Export::Segment> segments;
    QList<Export::SampleRow> all;
    for (double v : firstProbe) {
        // The second probe is always 0.1 lower, which puts the overall mean at v - 0.05. The order
        // of the first probe's values is therefore also the order of the means by which equal
        // steps are chosen.
        const auto segment = rows({{v, v - 0.1}});
        segments.append(segment);
        all += segment;
    }
    Export::UniformityTable table;
    QCOMPARE(uniformityTable(all, segments, steps(setTemperatures), 2, table), int(UniformityOk));
    QCOMPARE(table.size(), expectedSet.size());
    for (int i = 0; i < table.size(); ++i) {
        QCOMPARE(Export::setTemperature(table[i]), expectedSet[i]);
        QCOMPARE(Export::probeMean(table[i], 0), expectedFirst[i]);
    }
}

void TestExportAnalysis::uniformityCodes_data()
{
    QTest::addColumn<QList<Export::SampleRow>>("all");
    QTest::addColumn<QList<Export::Segment>>("segments");
    QTest::addColumn<int>("stepCount");
    QTest::addColumn<int>("code");

    const auto good = rows({{60, 60}, {60, 60}});
    const auto shortRow = rows({{60}});
    QTest::newRow("no rows") << QList<Export::SampleRow>{} << QList<Export::Segment>{} << 1
                             << int(UniformityNoRows);
    // The test asks for two probes and this row has one value. The segment is wrong in the same
    // way, yet the code is that of the first row, which shows which check comes first.
    QTest::newRow("first row of another count") << shortRow << QList<Export::Segment>{shortRow} << 1
                                                << int(UniformityProbeMismatch);
    QTest::newRow("segment row of another count") << good << QList<Export::Segment>{good + shortRow} << 1
                                                  << int(UniformityBadSegment);
    QTest::newRow("empty segment") << good << QList<Export::Segment>{Export::Segment{}} << 1
                                   << int(UniformityBadSegment);
    QTest::newRow("more segments than steps") << good << QList<Export::Segment>{good, good} << 1
                                              << int(UniformityBadSegment);
    QTest::newRow("no segments gives an empty table") << good << QList<Export::Segment>{} << 0
                                                      << int(UniformityOk);
}

void TestExportAnalysis::uniformityCodes()
{
    QFETCH(QList<Export::SampleRow>, all);
    QFETCH(QList<Export::Segment>, segments);
    QFETCH(int, stepCount);
    QFETCH(int, code);
    Export::UniformityTable table;
    // Only the number of steps matters for these codes, so all of them are set to 60.
    QCOMPARE(uniformityTable(all, segments, steps(QVector<double>(stepCount, 60)), 2, table), code);
    // A refused call must leave no partial table behind, even when an earlier row of the segment
    // was good.
    if (code != UniformityOk)
        QVERIFY(table.isEmpty());
}

void TestExportAnalysis::rate_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QVector<double>>("samples");    // ℃, one probe
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVector<qint64>>("times");     // ms after the first row; empty: one interval apart

    // The bands run from 30 to 90 going up and from 90 to 65 going down. The first row past 30 is
    // 31 at 2 s and the first past 90 is 91 at 5 s: 60 / 3 = 20.0. On the way down 89 at 8 s and
    // 64 at 10 s give 25 / 2 = 12.5.
    QTest::newRow("worked example")
        << "℃" << RateSamples << 1.0 << int(RateOk)
        << QStringList{"31.0", "91.0", "3", "20.0", "89.0", "64.0", "2", "12.5"} << QVector<qint64>{};
    // The cooling rate is 25 / 4 = 6.25, a tie at one decimal, and has to print as 6.3, not 6.2.
    QTest::newRow("worked example at 2 s")
        << "℃" << RateSamples << 2.0 << int(RateOk)
        << QStringList{"31.0", "91.0", "6", "10.0", "89.0", "64.0", "4", "6.3"} << QVector<qint64>{};
    // In ℉ the bands are 9 ℉ wide and the same rows are found.
    QTest::newRow("fahrenheit")
        << "℉" << RateSamples << 1.0 << int(RateOk)
        << QStringList{"87.8", "195.8", "3", "36.0", "192.2", "147.2", "2", "22.5"} << QVector<qint64>{};
    QTest::newRow("ends at 95: no cooling start")
        << "℃" << QVector<double>{25, 28, 31, 50, 80, 91, 95} << 1.0 << int(RateNoCoolingStart) << QStringList{}
        << QVector<qint64>{};
    QTest::newRow("never above 30") << "℃" << QVector<double>{25, 26, 27} << 1.0 << int(RateNoHeatingStart)
                                    << QStringList{} << QVector<qint64>{};
    QTest::newRow("never reaches 90") << "℃" << QVector<double>{25, 31, 80} << 1.0 << int(RateNoHeatingEnd)
                                      << QStringList{} << QVector<qint64>{};
    QTest::newRow("never back under 65") << "℃" << QVector<double>{25, 31, 91, 80, 70} << 1.0
                                         << int(RateNoCoolingEnd) << QStringList{} << QVector<qint64>{};
    // The row at 95 is the first above 30 and also the first above 90, so heating starts and ends
    // on the same row and there is no time to divide by.
    QTest::newRow("jump within one row: 0 s") << "℃" << QVector<double>{25, 95, 95, 60} << 1.0
                                              << int(RateZeroTime) << QStringList{} << QVector<qint64>{};
    QTest::newRow("interval 0") << "℃" << RateSamples << 0.0 << int(RateZeroTime) << QStringList{}
                                << QVector<qint64>{};
    // The rows run backwards here, so the heating time is -3 s. It gets the same code as a time of
    // zero, and no negative rate is printed.
    QTest::newRow("negative interval") << "℃" << RateSamples << -1.0 << int(RateZeroTime) << QStringList{}
                                       << QVector<qint64>{};
    // The times are the rows' own. Readings due during a stall are taken in a
    // burst afterwards: 31 at 2 s, 91 at 3 s, five rows apart.
    QTest::newRow("burst after a stall")
        << "℃" << QVector<double>{25, 28, 31, 40, 50, 60, 80, 91, 95, 95, 89, 70, 64, 60} << 1.0 << int(RateOk)
        << QStringList{"31.0", "91.0", "1", "60.0", "89.0", "64.0", "2", "12.5"}
        << QVector<qint64>{0, 1000, 2000, 2500, 2510, 2520, 2530, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
    // Readings a few milliseconds off their due time give the same figures.
    QTest::newRow("true times a little off")
        << "℃" << RateSamples << 1.0 << int(RateOk)
        << QStringList{"31.0", "91.0", "2.995", "20.0", "89.0", "64.0", "2.001", "12.5"}
        << QVector<qint64>{4, 1003, 2003, 3001, 4002, 4998, 6005, 7003, 8002, 8999, 10003, 11002};
    // 0.9 s and 0.6 s are neither 0 s nor rounded down before dividing.
    QTest::newRow("under a second at 0.3 s")
        << "℃" << RateSamples << 0.3 << int(RateOk)
        << QStringList{"31.0", "91.0", "0.9", "66.7", "89.0", "64.0", "0.6", "41.7"} << QVector<qint64>{};
}

void TestExportAnalysis::rate()
{
    QFETCH(QString, unit);
    QFETCH(QVector<double>, samples);
    QFETCH(double, interval);
    QFETCH(int, code);
    QFETCH(QStringList, texts);
    QFETCH(QVector<qint64>, times);

    const Units units = unitsFor(unit);
    QList<Export::Step> rateSteps;
    for (double t : {25.0, 95.0, 60.0})
        rateSteps.append(Export::Step{units.temperature(t), 1});
    const QVector<double> values = units.fahrenheit ? toF(samples) : samples;

    QList<Export::SampleRow> rows = probeRows(values, interval);
    // Only the differences count: the first row keeps its time and the others are placed relative
    // to it. In the row "true times a little off", 31 is at 2003 ms and 91 at 4998 ms, which
    // prints as 2.995 s. An empty list leaves the even spacing of probeRows(), and a list must not
    // be longer than the samples.
    for (int i = 0; i < times.size(); ++i)
        rows[i].Time = rows.first().Time.addMSecs(times.at(i) - times.first());
    QStringList out;
    QCOMPARE(rateTexts(rows, rateSteps, 1, 1, units, out), code);
    QCOMPARE(out, texts);
}

void TestExportAnalysis::rateRecomputedFromRecord_data()
{
    QTest::addColumn<int>("probes");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("interval");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("decimals");

    struct Run {
        const char *name;
        int probes;
        double slope;
        double interval;
    };
    const Run runs[] = {
        {"1 probe, 3 ℃/s, 1 s", 1, 3.0, 1.0},
        {"4 probes, 2.7 ℃/s, 1 s", 4, 2.7, 1.0},
        {"15 probes, 3.3 ℃/s, 0.5 s", 15, 3.3, 0.5},
        {"3 probes, 1.9 ℃/s, 2 s", 3, 1.9, 2.0},
        {"7 probes, 4.1 ℃/s, 1 s", 7, 4.1, 1.0},
    };
    // Five runs in two units with 0 to 4 decimals make 50 rows. The name includes all three, so
    // each row can be told apart in the test's output.
    for (const Run &run : runs) {
        for (const char *unit : {"℃", "℉"}) {
            for (int decimals = 0; decimals <= 4; ++decimals) {
                QTest::addRow("%s, %s, %d decimals", run.name, unit, decimals)
                    << run.probes << run.slope << run.interval << QString::fromUtf8(unit) << decimals;
            }
        }
    }
}

void TestExportAnalysis::rateRecomputedFromRecord()
{
    QFETCH(int, probes);
    QFETCH(double, slope);
    QFETCH(double, interval);
    QFETCH(QString, unit);
    QFETCH(int, decimals);

    const Units units = unitsFor(unit);
    QList<Export::Step> rateSteps;
    for (double t : {25.0, 95.0, 60.0})
        rateSteps.append(Export::Step{units.temperature(t), 1});
    QStringList texts;
    QCOMPARE(rateTexts(ratePhase(probes, slope, interval, units.fahrenheit), rateSteps, probes, decimals, units,
                       texts),
             int(RateOk));
    QCOMPARE(texts.size(), int(Export::RateTextCount));
    // The record prints texts 0, 1, 2 and 4, 5, 6; the certificate 3 and 7.
    QCOMPARE(texts.at(3), byHand(texts.at(0), texts.at(1), texts.at(2), decimals));
    // Start and end are swapped against the heating line: text 4 is the warmer start of the
    // cooling and text 5 its cooler end. The printed cooling rate is positive.
    QCOMPARE(texts.at(7), byHand(texts.at(5), texts.at(4), texts.at(6), decimals));
    // Close to the slope as well: the printed figures lose nothing that matters.
    const double scale = units.fahrenheit ? 1.8 : 1.0;
    // The tolerance is 5 % of the slope plus half a unit of the last printed digit. For 3 ℃/s that
    // is 0.65 with no decimals and about 0.15 with four.
    QVERIFY2(qAbs(texts.at(3).toDouble() - slope * scale) < 0.05 * slope * scale + 0.5 * std::pow(10.0, -decimals),
             qPrintable(texts.join(' ')));
}

void TestExportAnalysis::rateOverPrintedTime()
{
    // 67.6238 -> 91.6289 over 7.999 s as stored: the record prints 7.999 s,
    // not 8 s, and the rate is 24.0051 / 7.999.
    QList<Export::SampleRow> rows = probeRows({25, 67.6238, 80, 91.6289, 95, 95, 89, 70, 64, 60});
    // The band rows are the second and the fourth, 8999 - 1000 = 7999 ms apart. Dividing by 8 s
    // would print 3.0006, so four decimals are enough to tell the two times apart.
    const QVector<qint64> ms{0, 1000, 5000, 8999, 10000, 11000, 12000, 13000, 14000, 15000};
    for (int i = 0; i < rows.size(); ++i)
        rows[i].Time = rows.first().Time.addMSecs(ms.at(i));
    QStringList texts;
    QCOMPARE(rateTexts(rows, steps({25, 95, 60}), 1, 4, Celsius, texts), int(RateOk));
    QCOMPARE(texts, (QStringList{"67.6238", "91.6289", "7.999", "3.0010", "89.0000", "64.0000", "2", "12.5000"}));
}

void TestExportAnalysis::rateWithoutRows()
{
    QStringList out;
    // No rows is not an error: the code is RateOk, and the list still has its eight places, all
    // empty, so indexing by text number stays valid.
    QCOMPARE(rateTexts({}, steps({25, 95, 60}), 1, 1, Celsius, out), int(RateOk));
    QCOMPARE(out, QStringList(QVector<QString>(8).toList()));
    // Rows that do not match the probe count count as none.
    out.clear();
    // The samples have one value per row and the call asks for two probes, so every row is passed
    // over.
    QCOMPARE(rateTexts(probeRows(RateSamples), steps({25, 95, 60}), 2, 1, Celsius, out), int(RateOk));
    QCOMPARE(out.size(), 8);
    QVERIFY(out.join(QString()).isEmpty());
}

// The analyses run for every export and in the benchmark over a day's rows:
// a line per row would flood the daily log.
void TestExportAnalysis::analysesLogNothing()
{
    QList<Export::Segment> segments;
    QList<Export::SampleRow> all;
    QVector<double> sets;
    for (int k = 0; k < 50; ++k) {
        const auto segment = rows({{20.0 + k, 20.1 + k}, {20.0 + k, 20.1 + k}});
        segments.append(segment);
        all += segment;
        // The set temperatures run from 20 to 69 without a repeat, so no steps are merged and the
        // table must have 50 rows.
        sets << 20 + k;
    }
    g_messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countMessage);
    Export::UniformityTable table;
    const int uniformity = uniformityTable(all, segments, steps(sets), 2, table);
    QStringList texts;
    const int rate = rateTexts(probeRows(RateSamples), steps({25, 95, 60}), 1, 1, Celsius, texts);
    // The previous handler goes back before the first QCOMPARE, because a failing QCOMPARE returns
    // from the function at once and would leave the counting handler installed. For the same
    // reason both results are kept in variables first.
    qInstallMessageHandler(previous);
    QCOMPARE(uniformity, int(UniformityOk));
    QCOMPARE(table.size(), 50);
    QCOMPARE(rate, int(RateOk));
    QCOMPARE(g_messages, 0);
}

QTEST_GUILESS_MAIN(TestExportAnalysis)
#include "tst_exportanalysis.moc"
