// The coefficient fit and the verification rules.

#include "probe/ThermistorFit.h"

#include <QtTest>

#include <cmath>

namespace {

// The reference curve, a pure B0 + B1 / T law with B0 = -4 and B1 = 4000. At 25 ℃ it gives -4 +
// 4000 / 298.15 = 9.416, about 12284 Ω.
double lnR(double celsius)
{
    return -4.0 + 4000.0 / (celsius + 273.15);
}

QString ohm(double celsius)
{
    // Seventeen significant digits bring a double back unchanged from its text, so the way through
    // strings adds no error to the fit.
    return QString::number(std::exp(lnR(celsius)), 'g', 17);
}

// Works on the stored decimal texts rather than on the solver's numbers, so their rounding is part
// of what is tested. c counts channels from 0.
double curve(const ThermistorFit::Coefficients &fit, int c, double celsius)
{
    const double x = 1.0 / (celsius + 273.15);
    return fit.B0.at(c).toDouble() + fit.B1.at(c).toDouble() * x + fit.B2.at(c).toDouble() * x * x
           + fit.B3.at(c).toDouble() * x * x * x;
}

} // namespace

class tst_ThermistorFit : public QObject
{
    Q_OBJECT
private slots:
    void workedExample();
    void polyFitReproducesCurve();
    void refusals_data();
    void refusals();
    void verificationReport_data();
    void verificationReport();
    void verificationRefusesShortLists();
    void manualJudgement_data();
    void manualJudgement();
};

void tst_ThermistorFit::workedExample()
{
    // Four temperatures for the four coefficients B0 to B3, so the cubic in 1 / T passes through
    // all points and B2 and B3 come out near zero.
    const QList<double> temps = {0, 25, 50, 75};
    QStringList standard;
    QList<QStringList> points;
    for (double t : temps) {
        standard << QString::number(t, 'f', 4);
        points << QStringList{ohm(t), ohm(t)};
    }
    ThermistorFit::Coefficients fit;
    QVERIFY(ThermistorFit::fitProgress(standard, points, QStringLiteral("2"), fit));
    QCOMPARE(fit.B0.size(), 2);
    for (int c = 0; c < 2; ++c) {
        QVERIFY(std::fabs(fit.B0.at(c).toDouble() - -4.0) < 4.0 * 1e-6);
        QVERIFY(std::fabs(fit.B1.at(c).toDouble() - 4000.0) < 4000.0 * 1e-6);
        // The texts are in fixed notation with exactly eight decimals, even for values near zero,
        // where a shortest format would switch to an exponent.
        for (const QStringList *list : {&fit.B0, &fit.B1, &fit.B2, &fit.B3}) {
            const QString text = list->at(c);
            QVERIFY2(!text.contains('e') && !text.contains('E'), qPrintable(text));
            QCOMPARE(text.section('.', 1).size(), 8);
        }
    }
}

// On the unrounded solution the curve holds to 1e-9; the 8-decimal texts
// are what is stored and shift the curve only by their rounding.
void tst_ThermistorFit::polyFitReproducesCurve()
{
    QVector<double> x, y;
    for (double t : {0.0, 25.0, 50.0, 75.0}) {
        x << 1.0 / (t + 273.15);
        y << lnR(t);
    }
    QVector<double> B;
    QVERIFY(ThermistorFit::PolyFit(x, y, 4, 4, B));
    QCOMPARE(B.size(), 4);
    // 1 / T covers just 0.00287 to 0.00366 here, so its powers are nearly proportional to each
    // other and small errors move the coefficients much more than the curve. That is why the curve
    // is held to 1e-9 and the coefficients to a relative 1e-6.
    for (int j = 0; j < 4; ++j) {
        const double fitted = B[0] + B[1] * x[j] + B[2] * std::pow(x[j], 2) + B[3] * std::pow(x[j], 3);
        QVERIFY2(std::fabs(fitted - y[j]) < 1e-9, qPrintable(QString::number(fitted - y[j])));
    }
    QVERIFY(std::fabs(B[0] + 4.0) / 4.0 < 1e-6);
    QVERIFY(std::fabs(B[1] - 4000.0) / 4000.0 < 1e-6);

    // The stored texts still give ln R to well within a milli-kelvin.
    QStringList standard;
    QList<QStringList> points;
    for (double t : {0.0, 25.0, 50.0, 75.0}) {
        standard << QString::number(t, 'f', 4);
        points << QStringList{ohm(t)};
    }
    ThermistorFit::Coefficients fit;
    QVERIFY(ThermistorFit::fitProgress(standard, points, QStringLiteral("1"), fit));
    // At these temperatures ln R changes by 0.033 to 0.054 per kelvin, so 1e-5 corresponds to 0.3
    // mK at most.
    for (double t : {0.0, 25.0, 50.0, 75.0})
        QVERIFY(std::fabs(curve(fit, 0, t) - lnR(t)) < 1e-5);
}

void tst_ThermistorFit::refusals_data()
{
    QTest::addColumn<QStringList>("standard");
    QTest::addColumn<QList<QStringList>>("points");
    QTest::addColumn<QString>("channels");

    const QStringList four = {"0.0000", "25.0000", "50.0000", "75.0000"};
    auto good = [](double t) { return QStringList{ohm(t), ohm(t)}; };
    // The sound input the rows start from: four points with two channels each.
    const QList<QStringList> fine = {good(0), good(25), good(50), good(75)};

    QTest::newRow("zero resistance") << four << QList<QStringList>{good(0), {"0", ohm(25)}, good(50), good(75)} << "2";
    QTest::newRow("negative resistance") << four << QList<QStringList>{good(0), good(25), {ohm(50), "-5"}, good(75)} << "2";
    QTest::newRow("resistance no number") << four << QList<QStringList>{good(0), good(25), good(50), {"abc", ohm(75)}} << "2";
    QTest::newRow("resistance nan") << four << QList<QStringList>{good(0), good(25), good(50), {"nan", ohm(75)}} << "2";
    QTest::newRow("resistance inf") << four << QList<QStringList>{good(0), {"inf", ohm(25)}, good(50), good(75)} << "2";
    QTest::newRow("resistance empty") << four << QList<QStringList>{good(0), {"", ohm(25)}, good(50), good(75)} << "2";
    QTest::newRow("temperature no number") << QStringList{"0.0000", "x", "50.0000", "75.0000"} << fine << "2";
    QTest::newRow("temperature empty") << QStringList{"0.0000", "", "50.0000", "75.0000"} << fine << "2";
    // -300 is a valid number but lies at -26.85 K, where 1 / T has no physical meaning.
    QTest::newRow("below absolute zero") << QStringList{"-300", "25", "50", "75"} << fine << "2";
    QTest::newRow("three points") << QStringList{"0", "25", "50"} << fine << "2";
    QTest::newRow("no points") << QStringList{} << QList<QStringList>{} << "2";
    // Two equal temperatures give two equal equations, which leaves fewer than four independent
    // ones for four unknowns.
    QTest::newRow("repeated temperatures") << QStringList{"25.0000", "25.0000", "50.0000", "75.0000"} << fine << "2";
    QTest::newRow("all equal") << QStringList{"25", "25", "25", "25"} << fine << "2";
    // The values of a point must match the channel count exactly; one too few is refused, and so
    // is one too many in the next row.
    QTest::newRow("short point list") << four << QList<QStringList>{good(0), {ohm(25)}, good(50), good(75)} << "2";
    QTest::newRow("long point list") << four << QList<QStringList>{good(0), good(25), {ohm(50), ohm(50), "1"}, good(75)} << "2";
    QTest::newRow("short progress") << four << QList<QStringList>{good(0), good(25)} << "2";
    QTest::newRow("channels no number") << four << fine << "two";
    QTest::newRow("channels zero") << four << fine << "0";
    QTest::newRow("channels empty") << four << fine << "";
}

void tst_ThermistorFit::refusals()
{
    QFETCH(QStringList, standard);
    QFETCH(QList<QStringList>, points);
    QFETCH(QString, channels);
    ThermistorFit::Coefficients fit;
    // A refusal must leave the caller's coefficients as they were, so that a failed fit cannot
    // replace good ones by halves.
    fit.B0 = QStringList{"untouched"};
    QVERIFY(!ThermistorFit::fitProgress(standard, points, channels, fit));
    QCOMPARE(fit.B0, QStringList{"untouched"});
}

void tst_ThermistorFit::verificationReport_data()
{
    QTest::addColumn<QStringList>("standard");
    QTest::addColumn<QList<QStringList>>("points");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("report");

    QTest::newRow("all pass") << QStringList{"25.0000", "50.0000"}
                              << QList<QStringList>{{"25.05", "24.95"}, {"50.00", "50.02"}} << "2"
                              << QStringLiteral("校准结果为：\n通道1:合格 \n通道2:合格 ");
    // Here the difference is exactly the double 0.1, and the limit itself still passes.
    QTest::newRow("exactly 0.1 passes") << QStringList{"0.1000"} << QList<QStringList>{{"0"}} << "1"
                                        << QStringLiteral("校准结果为：\n通道1:合格 ");
    // In binary 25.1 - 25.0 is slightly more than 0.1, about 0.1 + 1.4e-15, so it falls on the
    // failing side although it looks like the row above.
    QTest::newRow("25.1 against 25.0 fails") << QStringList{"25.1000"} << QList<QStringList>{{"25.0"}} << "1"
                                             << QStringLiteral("校准结果为：\n通道1:不合格 25.000℃ ");
    QTest::newRow("second channel fails") << QStringList{"25.0000"} << QList<QStringList>{{"25.0", "25.123"}} << "2"
                                          << QStringLiteral("校准结果为：\n通道1:合格 \n通道2:不合格 25.123℃ ");
    // A failing channel lists its failing readings, not the errors, with three decimals and in the
    // order of the points.
    QTest::newRow("two failing points in order")
        << QStringList{"25.0000", "50.0000"} << QList<QStringList>{{"25.3"}, {"49.5"}} << "1"
        << QStringLiteral("校准结果为：\n通道1:不合格 25.300℃ 49.500℃ ");
    // A comparison with nan is false whichever way it is put, so a plain "error above the limit"
    // would let this reading pass. It has to count as a failure.
    QTest::newRow("reading no number fails") << QStringList{"25.0000"} << QList<QStringList>{{"nan"}} << "1"
                                             << QStringLiteral("校准结果为：\n通道1:不合格 nan℃ ");
}

void tst_ThermistorFit::verificationReport()
{
    QFETCH(QStringList, standard);
    QFETCH(QList<QStringList>, points);
    QFETCH(QString, channels);
    QFETCH(QString, report);
    QString text;
    QVERIFY(ThermistorFit::verificationReport(standard, points, channels, text));
    QCOMPARE(text, report);
}

void tst_ThermistorFit::verificationRefusesShortLists()
{
    QString text = QStringLiteral("untouched");
    // In turn: one value for two channels, one point for two temperatures, a channel count that is
    // no number. The text must survive all three.
    QVERIFY(!ThermistorFit::verificationReport({"25.0000"}, {{"25.0"}}, "2", text));
    QVERIFY(!ThermistorFit::verificationReport({"25.0000", "30.0000"}, {{"25.0"}}, "1", text));
    QVERIFY(!ThermistorFit::verificationReport({"25.0000"}, {{"25.0"}}, "x", text));
    QCOMPARE(text, QStringLiteral("untouched"));
}

void tst_ThermistorFit::manualJudgement_data()
{
    QTest::addColumn<double>("standard");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("line");
    // The limit itself fails here, whereas verificationReport lets exactly 0.1 pass. The two rules
    // differ at this one value and both are pinned.
    QTest::newRow("exactly 0.1 fails") << 0.1 << "0" << QStringLiteral("通道3不合格  误差为：0.100℃ ");
    QTest::newRow("small error passes") << 25.0 << "25.04" << QStringLiteral("通道3合格  误差为：0.040℃ ");
    QTest::newRow("25.1 against 25.0") << 25.1 << "25.0" << QStringLiteral("通道3不合格  误差为：0.100℃ ");
    // A reading that is no number fails, and its text is shown in place of the error.
    QTest::newRow("no number") << 25.0 << "---" << QStringLiteral("通道3不合格  误差为：---℃ ");
}

void tst_ThermistorFit::manualJudgement()
{
    QFETCH(double, standard);
    QFETCH(QString, reading);
    QFETCH(QString, line);
    QCOMPARE(ThermistorFit::manualJudgement(3, standard, reading), line);
}

QTEST_GUILESS_MAIN(tst_ThermistorFit)
#include "tst_thermistorfit.moc"
