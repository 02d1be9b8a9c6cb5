// The demo's cycle files and the simulator's programme agree with the export
// analyses: a demo run, started at any moment of the simulated programme,
// gives every uniformity step a plateau with rows in it, and a rate phase in
// which the heating and the cooling can be found. The detection and the rate
// search follow the rules the exports apply (plateau: five stable means within
// 1.5 ℃ of the set temperature, the segment ending 30 s before the end of the
// hold; rate: bands 5 ℃ inside the three set temperatures).

#include "DemoPrograms.h"
#include "SimProfile.h"

#include <QtTest>

#include <cmath>

namespace {

QList<SimStep> simulatedSteps()
{
    QList<SimStep> steps;
    QString error;
    if (!SimProfile::parse(DemoPrograms::simulatorProfile(), steps, &error))
        qWarning() << error;
    return steps;
}

SimProfile demoProfile()
{
    return SimProfile(DemoPrograms::SimulatorStart, simulatedSteps(), DemoPrograms::SimulatorRamp, 0);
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

// The rate search: above T1 + 5, above T2 - 5, below T2 - 5, below T3 + 5.
bool rateFound(const QVector<double> &rows, double t1, double t2, double t3)
{
    int i = 0;
    const auto find = [&](const std::function<bool(double)> &test) {
        for (; i < rows.size(); ++i)
            if (test(rows.at(i)))
                return true;
        return false;
    };
    return find([=](double v) { return v > t1 + 5; }) && find([=](double v) { return v > t2 - 5; })
           && find([=](double v) { return v < t2 - 5; }) && find([=](double v) { return v < t3 + 5; });
}

} // namespace

class tst_DemoPrograms : public QObject
{
    Q_OBJECT
private slots:
    void rateCycleFilePassesTheCheck();
    void simulatorRunsTheUniformityProgramme();
    void uniformityRunIsSegmented();
    void rateRunIsAnalysed();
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

void tst_DemoPrograms::simulatorRunsTheUniformityProgramme()
{
    const QList<SimStep> simulated = simulatedSteps();
    const QList<DemoPrograms::Step> steps = DemoPrograms::uniformitySteps();
    QCOMPARE(simulated.size(), steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        QCOMPARE(simulated.at(i).temperature, steps.at(i).first.toDouble());
        QVERIFY(simulated.at(i).holdSeconds >= steps.at(i).second.toDouble() * 60);
    }
}

// Eight minutes of uniformity phase, started anywhere in the programme.
void tst_DemoPrograms::uniformityRunIsSegmented()
{
    const SimProfile profile = demoProfile();
    for (double offset = 0; offset < 420; offset += 10) {
        QString why;
        QVERIFY2(segments(readings(profile, offset, 8 * 60), &why),
                 qPrintable(QStringLiteral("started at %1 s: %2").arg(offset).arg(why)));
    }
}

// Four minutes of rate phase, started anywhere in the programme.
void tst_DemoPrograms::rateRunIsAnalysed()
{
    const SimProfile profile = demoProfile();
    const QList<DemoPrograms::Step> steps = DemoPrograms::rateSteps();
    QVERIFY(steps.size() >= 3);
    for (double offset = 0; offset < 420; offset += 10)
        QVERIFY2(rateFound(readings(profile, offset, 4 * 60), steps.at(0).first.toDouble(),
                           steps.at(1).first.toDouble(), steps.at(2).first.toDouble()),
                 qPrintable(QStringLiteral("started at %1 s").arg(offset)));
}

QTEST_GUILESS_MAIN(tst_DemoPrograms)
#include "tst_demoprograms.moc"
