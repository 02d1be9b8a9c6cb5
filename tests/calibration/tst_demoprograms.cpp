// The demo's cycle files and the simulator's programmes agree with the export
// analyses. The simulator plays the uniformity programme from the channel
// set-up of a run's first phase and the rate programme from that of its
// second, so a demo run gives every uniformity step a plateau with rows in
// it, and a rate phase whose heating and cooling are the block's own ramps.
// The detection and the rate search follow the rules the exports apply
// (plateau: five stable means within 1.5 ℃ of the set temperature, the
// segment ending 30 s before the end of the hold; rate: bands 5 ℃ inside the
// three set temperatures).

#include "calibration/ExportAnalysis.h"
#include "calibration/ReportFill.h"
#include "calibration/StepSegmentation.h"
#include "protocols/Protocol4306A.h"
#include "DemoPrograms.h"
#include "ExportFixtures.h"
#include "Sim4306A.h"
#include "SimProfile.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QtTest>

#include <cmath>

namespace {

QList<QList<SimStep>> simulatedProgrammes()
{
    QList<QList<SimStep>> programmes;
    QString error;
    if (!SimProfile::parseProgrammes(DemoPrograms::simulatorProfile(), programmes, &error))
        qWarning() << error;
    return programmes;
}

SimProfile demoProfile()
{
    return SimProfile(DemoPrograms::SimulatorStart, simulatedProgrammes().value(0), DemoPrograms::SimulatorRamp, 0);
}

// The acquisition-unit simulator as run-demo.sh starts it.
Sim4306A::Config demoSimulator()
{
    Sim4306A::Config config;
    const QList<QList<SimStep>> programmes = simulatedProgrammes();
    config.profile = SimProfile(DemoPrograms::SimulatorStart, programmes.value(0), DemoPrograms::SimulatorRamp, 0);
    for (const QList<SimStep> &steps : programmes)
        config.phases << SimProfile(DemoPrograms::SimulatorStart, steps, DemoPrograms::SimulatorRamp, 0);
    return config;
}

// The channel set-up a phase starts with, as the driver sends it: one
// coefficient block per probe, the first channel first.
void setUp(Sim4306A &sim, int probes)
{
    for (int channel = 0; channel < probes; ++channel)
        sim.answer(Protocol4306A::writeRequest(1, Protocol4306A::coefficientRegister(channel),
                                               Protocol4306A::Coefficients{1, 2, 3, 4}));
}

// The phase's samples: every probe, one row per suggested interval, the first
// `delay` seconds after the set-up.
QList<Export::SampleRow> phaseRows(Sim4306A &sim, double setUpAt, double delay, double seconds, int probes)
{
    QList<QVector<double>> values;
    for (double t = 0; t <= seconds; t += DemoPrograms::SuggestedInterval) {
        sim.setSimulatedTime(setUpAt + delay + t);
        QVector<double> row;
        for (int c = 0; c < probes; ++c)
            row << sim.channelTemperature(c);
        values << row;
    }
    return ExportFixtures::rows(values, DemoPrograms::SuggestedInterval);
}

QList<Export::Step> cycleSteps(const QList<DemoPrograms::Step> &program)
{
    QList<Export::Step> steps;
    for (const DemoPrograms::Step &step : program)
        steps << Export::Step{step.first.toDouble(), step.second.toDouble()};
    return steps;
}

// One reading per interval from the offset on.
QVector<double> readings(const SimProfile &profile, double offset, double seconds)
{
    QVector<double> rows;
    for (double t = 0; t <= seconds; t += DemoPrograms::SuggestedInterval)
        rows << profile.temperatureAt(offset + t);
    return rows;
}

// The plateau detection with stability index 0.1; true when every step got a
// start, an end inside the rows and a non-empty segment at its temperature.
bool segments(const QVector<double> &rows, QString *why)
{
    const double interval = DemoPrograms::SuggestedInterval;
    int g = 0;
    for (const DemoPrograms::Step &step : DemoPrograms::uniformitySteps()) {
        const double set = step.first.toDouble();
        const int hold = int(step.second.toDouble() * 60 / interval - 30 / interval);
        QVector<double> window;
        bool found = false;
        for (; g < rows.size(); ++g) {
            window << rows.at(g);
            if (window.size() <= 5)
                continue;
            window.removeFirst();
            bool stable = std::abs(rows.at(g) - set) < 1.5;
            for (int k = 1; k < window.size(); ++k)
                stable = stable && std::abs(window.at(k) - window.at(k - 1)) < 0.1;
            if (!stable)
                continue;
            const int start = g - 5;
            if (start + hold >= rows.size()) {
                *why = QStringLiteral("step %1: the end lies beyond the rows").arg(set);
                return false;
            }
            if (hold < 1) {
                *why = QStringLiteral("step %1: no row between start and end").arg(set);
                return false;
            }
            if (std::abs(rows.at(start + 1) - set) > 1.5) {
                *why = QStringLiteral("step %1: the segment does not match the cycle file").arg(set);
                return false;
            }
            g = start;
            found = true;
            break;
        }
        if (!found) {
            *why = QStringLiteral("step %1: no plateau").arg(set);
            return false;
        }
    }
    return true;
}

} // namespace

class tst_DemoPrograms : public QObject
{
    Q_OBJECT
private slots:
    void rateCycleFilePassesTheCheck();
    void simulatorPlaysBothProgrammes();
    void uniformityRunIsSegmented();
    void demoRunShowsTheBlocksRates_data();
    void demoRunShowsTheBlocksRates();
    void retriedSetUpKeepsThePhase();
    void demoRecordsGiveEveryReport();
};

void tst_DemoPrograms::rateCycleFilePassesTheCheck()
{
    const QList<DemoPrograms::Step> steps = DemoPrograms::rateSteps();
    QVERIFY(steps.size() >= 3);
    const double t1 = steps.at(0).first.toDouble();
    const double t2 = steps.at(1).first.toDouble();
    const double t3 = steps.at(2).first.toDouble();
    QVERIFY(t1 < t2);
    QVERIFY(t3 < t2);
    QVERIFY(t2 - t1 >= 10);
    QVERIFY(t2 - t3 >= 10);
}

void tst_DemoPrograms::simulatorPlaysBothProgrammes()
{
    const QList<QList<SimStep>> simulated = simulatedProgrammes();
    const QList<QList<DemoPrograms::Step>> files{DemoPrograms::uniformitySteps(), DemoPrograms::rateSteps()};
    QCOMPARE(simulated.size(), files.size());
    for (int p = 0; p < files.size(); ++p) {
        QCOMPARE(simulated.at(p).size(), files.at(p).size());
        for (int i = 0; i < files.at(p).size(); ++i) {
            QCOMPARE(simulated.at(p).at(i).temperature, files.at(p).at(i).first.toDouble());
            QVERIFY(simulated.at(p).at(i).holdSeconds >= files.at(p).at(i).second.toDouble() * 60);
        }
    }
}

// Eight minutes of the uniformity programme, started anywhere in it (a start
// time set later than the set-up).
void tst_DemoPrograms::uniformityRunIsSegmented()
{
    const SimProfile profile = demoProfile();
    for (double offset = 0; offset < 420; offset += 10) {
        QString why;
        QVERIFY2(segments(readings(profile, offset, 8 * 60), &why),
                 qPrintable(QStringLiteral("started at %1 s: %2").arg(offset).arg(why)));
    }
}

void tst_DemoPrograms::demoRunShowsTheBlocksRates_data()
{
    QTest::addColumn<double>("freeRunning");   // seconds the simulator ran before the run
    QTest::addColumn<double>("delay");         // from a phase's set-up to its first reading
    for (double free : {0.0, 95.0, 1000.0}) {
        for (double delay : {0.0, 0.3, 0.5, 1.0, 1.7, 5.2, 10.0})
            QTest::addRow("%g s free, first reading after %g s", free, delay) << free << delay;
    }
}

// The README's demo run: uniformity for 5 minutes, then the rate phase for
// 4 minutes, both read at the suggested interval. The certificate's rates are the block's
// ramp, not a span across a hold of the uniformity programme.
void tst_DemoPrograms::demoRunShowsTheBlocksRates()
{
    QFETCH(double, freeRunning);
    QFETCH(double, delay);
    const int probes = 15;
    Sim4306A::Config config = demoSimulator();
    Sim4306A sim(config);

    sim.setSimulatedTime(freeRunning);
    setUp(sim, probes);
    QCOMPARE(sim.phase(), 0);
    const QList<Export::SampleRow> uniformity = phaseRows(sim, freeRunning, delay, 5 * 60, probes);
    const QList<Export::Step> uniformitySteps = cycleSteps(DemoPrograms::uniformitySteps());
    QList<QDateTime> starts, ends;
    QCOMPARE(StepSegmentation::autoSegment(0.1, uniformity, uniformitySteps, probes,
                                           DemoPrograms::SuggestedInterval, 1.5, starts, ends),
             StepSegmentation::AutoFound);
    QList<QDateTime> markers;
    for (int k = 0; k < starts.size(); ++k)
        markers << starts[k] << ends[k];
    QList<Export::Segment> segments;
    QCOMPARE(StepSegmentation::cutSegments(markers, uniformity, uniformitySteps, 1.5, segments),
             int(StepSegmentation::CutOk));
    Export::UniformityTable table;
    QCOMPARE(ExportAnalysis::uniformityTable(uniformity, segments, uniformitySteps, probes, table), 0);
    QCOMPARE(table.size(), 3);
    for (const Export::UniformityRow &row : table)
        QVERIFY(qAbs(Export::overallMean(row) - Export::setTemperature(row)) < 0.1);

    // 继续, some minutes later: the rate phase's own set-up.
    const double rateSetUp = freeRunning + 5 * 60 + delay + 90;
    sim.setSimulatedTime(rateSetUp);
    setUp(sim, probes);
    QCOMPARE(sim.phase(), 1);
    const QList<Export::SampleRow> rate = phaseRows(sim, rateSetUp, delay, 4 * 60, probes);
    const ExportAnalysis::Units units = ExportAnalysis::unitsFor(QStringLiteral("℃"));
    const QList<Export::Step> rateSteps = cycleSteps(DemoPrograms::rateSteps());
    QCOMPARE(ExportAnalysis::checkRateSteps(rateSteps, units), int(ExportAnalysis::RateStepsOk));
    QStringList texts;
    QCOMPARE(ExportAnalysis::rateTexts(rate, rateSteps, probes, 2, units, texts),
             int(ExportAnalysis::RateOk));
    const double heating = texts.at(Export::HeatingRate).toDouble();
    const double cooling = texts.at(Export::CoolingRate).toDouble();
    // The band edges fall on whole readings, so the rate is within a few
    // tenths of the ramp. A span across a hold would read 0.35.
    QVERIFY2(qAbs(heating - DemoPrograms::SimulatorRamp) <= 0.2, qPrintable(texts.join(' ')));
    QVERIFY2(qAbs(cooling - DemoPrograms::SimulatorRamp) <= 0.2, qPrintable(texts.join(' ')));
}

// A driver that repeats the first write (no answer in time) is still at the
// same set-up; the next run's set-up begins with the uniformity programme.
void tst_DemoPrograms::retriedSetUpKeepsThePhase()
{
    Sim4306A sim(demoSimulator());
    QCOMPARE(sim.phase(), -1);
    const QByteArray first = Protocol4306A::writeRequest(1, Protocol4306A::coefficientRegister(0),
                                                         Protocol4306A::Coefficients{1, 2, 3, 4});
    const QByteArray reading = Protocol4306A::readRequest(1, Protocol4306A::TemperatureRegister, 30);
    sim.answer(first);
    sim.answer(first);
    QCOMPARE(sim.phase(), 0);
    sim.answer(reading);
    setUp(sim, 15);
    QCOMPARE(sim.phase(), 1);
    sim.answer(reading);
    setUp(sim, 15);
    QCOMPARE(sim.phase(), 0);

    // A single programme plays on whatever is set up.
    Sim4306A::Config single;
    single.profile = SimProfile(25, {SimStep{60, 600}}, 0, 0);
    single.offsetSpread = 0;
    Sim4306A plain(single);
    plain.setSimulatedTime(100);
    setUp(plain, 15);
    QCOMPARE(plain.phase(), -1);
    QCOMPARE(plain.channelTemperature(0), 60.0);
}

// The original record takes at most 15 probes: the demo's probe file and
// placement map stay within it, and within the unit's channels.
void tst_DemoPrograms::demoRecordsGiveEveryReport()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    QProcess demo;
    demo.start(qEnvironmentVariable("PCR_BUILD_DIR") + QStringLiteral("/tools/pcr-demo/pcr-demo"),
               {db.file(QStringLiteral("PCR.db3"))});
    QVERIFY(demo.waitForFinished(60000));
    QCOMPARE(demo.exitCode(), 0);

    QList<Tool::Struct_Standardizer> probes;
    QVERIFY(Tool::getStandardizer(probes, QStringLiteral("T-001")));
    QCOMPARE(probes.size(), 1);
    QList<Tool::Struct_Layout> maps;
    QVERIFY(Tool::getLayout(maps, QStringLiteral("演示布点图")));
    QCOMPARE(maps.size(), 1);

    const int channels = probes.first().NumberChannels.toInt();
    QCOMPARE(probes.first().ChannelNames.split(',').size(), channels);
    QCOMPARE(maps.first().PointCount.toInt(), channels);
    QCOMPARE(ReportFill::wells(maps.first().Points).size(), channels);
    QVERIFY(channels <= ReportFill::RecordWells);
    QVERIFY(channels <= Protocol4306A::ChannelCount);
}

QTEST_GUILESS_MAIN(tst_DemoPrograms)
#include "tst_demoprograms.moc"
