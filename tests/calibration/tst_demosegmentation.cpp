// A run sampled from the simulator's temperature programme, as the demo
// records it, cut into its steps and analysed: which programme and cycle
// files the automatic segmentation can confirm.
#include "calibration/ExportAnalysis.h"
#include "calibration/StepSegmentation.h"
#include "ExportFixtures.h"
#include "SimProfile.h"

#include <QtTest>

#include <random>

namespace {

// 16 probes at 1 s from `from` for `seconds`, each with its own offset and
// noise as the simulator gives them.
QList<Export::SampleRow> sampled(const SimProfile &profile, double from, int seconds)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-0.1, 0.1);
    std::normal_distribution<double> noise(0.0, 0.02);
    QVector<double> offsets;
    for (int c = 0; c < 16; ++c)
        offsets << spread(random);
    QList<QVector<double>> values;
    for (int i = 0; i < seconds; ++i) {
        QVector<double> row;
        for (double offset : offsets)
            row << profile.temperatureAt(from + i) + offset + noise(random);
        values << row;
    }
    return ExportFixtures::rows(values);
}

QList<Export::Step> steps(const QVector<double> &temperatures, double minutes)
{
    return ExportFixtures::steps(temperatures, minutes);
}

} // namespace

class TestDemoSegmentation : public QObject
{
    Q_OBJECT

private slots:
    void uniformity_data();
    void uniformity();
    void rate();
};

void TestDemoSegmentation::uniformity_data()
{
    QTest::addColumn<QString>("programme");      // simulator --profile
    QTest::addColumn<double>("cycleMinutes");    // hold time of the cycle file's steps
    QTest::addColumn<int>("cut");

    // A 0.5 min hold ends 30 s before its nominal end, on the start row: the
    // markers coincide and OK finds no rows between them.
    QTest::newRow("half-minute holds") << "95:0.5,60:0.5,72:0.5" << 0.5 << int(StepSegmentation::CutNoData);
    QTest::newRow("1.5 min programme, 1 min cycle file") << "95:1.5,60:1.5,72:1.5" << 1.0
                                                         << int(StepSegmentation::CutOk);
}

void TestDemoSegmentation::uniformity()
{
    QFETCH(QString, programme);
    QFETCH(double, cycleMinutes);
    QFETCH(int, cut);

    QList<SimStep> simSteps;
    QVERIFY(SimProfile::parse(programme, simSteps));
    const SimProfile profile(25, simSteps, 3);
    const auto rows = sampled(profile, 0, 400);
    const auto uniformitySteps = steps({95, 60, 72}, cycleMinutes);

    QList<QDateTime> starts, ends;
    QCOMPARE(StepSegmentation::autoSegment(0.1, rows, uniformitySteps, 16, 1, 1.5, starts, ends),
             StepSegmentation::AutoFound);
    QList<QDateTime> markers;
    for (int k = 0; k < starts.size(); ++k)
        markers << starts[k] << ends[k];
    QList<Export::Segment> segments;
    QCOMPARE(StepSegmentation::cutSegments(markers, rows, uniformitySteps, 1.5, segments), cut);
    if (cut != StepSegmentation::CutOk)
        return;

    Export::UniformityTable table;
    QCOMPARE(ExportAnalysis::uniformityTable(rows, segments, uniformitySteps, 16, table), 0);
    QCOMPARE(table.size(), 3);
    for (const Export::UniformityRow &row : table) {
        QVERIFY(qAbs(Export::overallMean(row) - Export::setTemperature(row)) < 0.1);
        QVERIFY(Export::spread(row) < 0.4);
    }
}

void TestDemoSegmentation::rate()
{
    // The rate phase starts wherever the programme stands; a first step of 70
    // keeps the 72 hold out of the heating band, so the 60 -> 95 and 72 -> 95
    // rises and the 95 -> 60 fall give the programme's 3 ℃/s, within what
    // whole rows of a 5 s band allow (4 or 5 rows for 15 ℃).
    QList<SimStep> simSteps;
    QVERIFY(SimProfile::parse("95:1.5,60:1.5,72:1.5", simSteps));
    const SimProfile profile(25, simSteps, 3);
    const ExportAnalysis::Units units = ExportAnalysis::unitsFor("℃");
    const auto rateSteps = steps({70, 95, 60}, 1);
    QCOMPARE(ExportAnalysis::checkRateSteps(rateSteps, units), int(ExportAnalysis::RateStepsOk));
    // Two steps, as the demo's rate file has them, are refused before any analysis.
    QCOMPARE(ExportAnalysis::checkRateSteps(steps({95, 55}, 0.5), units), int(ExportAnalysis::RateStepsTooFew));

    for (double from : {0.0, 150.0, 250.0}) {
        QStringList texts;
        QCOMPARE(ExportAnalysis::rateTexts(sampled(profile, from, 400), rateSteps, 16, 1, units, texts), 0);
        const double heating = texts[Export::HeatingRate].toDouble();
        const double cooling = texts[Export::CoolingRate].toDouble();
        QVERIFY2(heating >= 2.4 && heating <= 4.0, qPrintable(texts.join(' ')));
        QVERIFY2(cooling >= 2.4 && cooling <= 4.0, qPrintable(texts.join(' ')));
    }
}

QTEST_GUILESS_MAIN(TestDemoSegmentation)
#include "tst_demosegmentation.moc"
