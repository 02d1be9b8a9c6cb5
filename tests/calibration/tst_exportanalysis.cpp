// Cycle-file rules, uniformity table and heating and cooling rates, in ℃
// and in ℉, without a window.
#include "calibration/ExportAnalysis.h"
#include "ExportFixtures.h"

#include <QtTest>

using namespace ExportAnalysis;
using ExportFixtures::probeRows;
using ExportFixtures::rows;
using ExportFixtures::steps;

Q_DECLARE_METATYPE(Export::SampleRow)
Q_DECLARE_METATYPE(QList<Export::SampleRow>)
Q_DECLARE_METATYPE(QList<Export::Segment>)

namespace {
const Units Celsius = unitsFor(QStringLiteral("℃"));
const Units Fahrenheit = unitsFor(QStringLiteral("℉"));

QVector<double> toF(const QVector<double> &celsius)
{
    QVector<double> f;
    for (double c : celsius)
        f.append(c * 9.0 / 5.0 + 32.0);
    return f;
}

// The rate example: heating 31 -> 91 in 3 s, cooling 89 -> 64 in 2 s.
const QVector<double> RateSamples{25, 28, 31, 50, 80, 91, 95, 95, 89, 70, 64, 60};

int g_messages = 0;
void countMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_messages;
}
}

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

    QTest::newRow("three steps") << "℃" << "3" << "95,60,72" << "1,2,0.5" << true
                                 << QVector<double>{95, 60, 72, 1, 2, 0.5};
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
    QCOMPARE(ExportAnalysis::readSteps(file, unitsFor(unit), list), ok);
    if (!ok)
        return;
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

    QTest::newRow("25 95 60") << QVector<double>{25, 95, 60} << int(RateStepsOk);
    QTest::newRow("25 34 20") << QVector<double>{25, 34, 20} << int(RateStepsSpanTooSmall);
    QTest::newRow("25 35") << QVector<double>{25, 35} << int(RateStepsTooFew);
    QTest::newRow("95 25 60") << QVector<double>{95, 25, 60} << int(RateStepsFirstAboveSecond);
    QTest::newRow("25 95 96") << QVector<double>{25, 95, 96} << int(RateStepsThirdAboveSecond);
    QTest::newRow("25 35 25 exactly ten") << QVector<double>{25, 35, 25} << int(RateStepsOk);
    QTest::newRow("60 60 60 equal") << QVector<double>{60, 60, 60} << int(RateStepsSpanTooSmall);
    QTest::newRow("fall under ten") << QVector<double>{25, 95, 86} << int(RateStepsSpanTooSmall);
}

void TestExportAnalysis::checkRateSteps()
{
    QFETCH(QVector<double>, celsius);
    QFETCH(int, code);
    QCOMPARE(ExportAnalysis::checkRateSteps(steps(celsius), Celsius), code);
    // The same file read in ℉: the 10 ℃ rule becomes 18 ℉, same verdict.
    QList<Export::Step> inF;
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
    QCOMPARE(row.size(), 5);
    QCOMPARE(Export::setTemperature(row), 60.0);
    QVERIFY(qFuzzyCompare(Export::probeMean(row, 0), 60.2));
    QVERIFY(qFuzzyCompare(Export::probeMean(row, 1), 59.85));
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
    QTest::newRow("same step twice keeps lower mean") << QVector<double>{60, 95, 60}
                                                      << QVector<double>{60.4, 95, 60.1}
                                                      << QVector<double>{60, 95} << QVector<double>{60.1, 95};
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
    QCOMPARE(uniformityTable(all, segments, steps(QVector<double>(stepCount, 60)), 2, table), code);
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

    QTest::newRow("worked example")
        << "℃" << RateSamples << 1.0 << int(RateOk)
        << QStringList{"31.0", "91.0", "3", "20.0", "89.0", "64.0", "2", "12.5"} << QVector<qint64>{};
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
    QTest::newRow("jump within one row: 0 s") << "℃" << QVector<double>{25, 95, 95, 60} << 1.0
                                              << int(RateZeroTime) << QStringList{} << QVector<qint64>{};
    QTest::newRow("interval 0") << "℃" << RateSamples << 0.0 << int(RateZeroTime) << QStringList{}
                                << QVector<qint64>{};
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
        << QStringList{"31.0", "91.0", "3", "20.0", "89.0", "64.0", "2", "12.5"}
        << QVector<qint64>{4, 1003, 2003, 3001, 4002, 4998, 6005, 7003, 8002, 8999, 10003, 11002};
    // 0.9 s and 0.6 s are neither 0 s nor rounded down before dividing.
    QTest::newRow("under a second at 0.3 s")
        << "℃" << RateSamples << 0.3 << int(RateOk)
        << QStringList{"31.0", "91.0", "1", "66.7", "89.0", "64.0", "1", "41.7"} << QVector<qint64>{};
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
    for (int i = 0; i < times.size(); ++i)
        rows[i].Time = rows.first().Time.addMSecs(times.at(i) - times.first());
    QStringList out;
    QCOMPARE(rateTexts(rows, rateSteps, 1, 1, units, out), code);
    QCOMPARE(out, texts);
}

void TestExportAnalysis::rateWithoutRows()
{
    QStringList out;
    QCOMPARE(rateTexts({}, steps({25, 95, 60}), 1, 1, Celsius, out), int(RateOk));
    QCOMPARE(out, QStringList(QVector<QString>(8).toList()));
    // Rows that do not match the probe count count as none.
    out.clear();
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
        sets << 20 + k;
    }
    g_messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countMessage);
    Export::UniformityTable table;
    const int uniformity = uniformityTable(all, segments, steps(sets), 2, table);
    QStringList texts;
    const int rate = rateTexts(probeRows(RateSamples), steps({25, 95, 60}), 1, 1, Celsius, texts);
    qInstallMessageHandler(previous);
    QCOMPARE(uniformity, int(UniformityOk));
    QCOMPARE(table.size(), 50);
    QCOMPARE(rate, int(RateOk));
    QCOMPARE(g_messages, 0);
}

QTEST_GUILESS_MAIN(TestExportAnalysis)
#include "tst_exportanalysis.moc"
