// A whole automatic calibration of a probe set against the simulated bench
// (bath over a pseudo-terminal, Fluke 1586A and acquisition unit over TCP,
// the real drivers), waits scaled down: the stored coefficients make the
// next verification pass.

#include "probe/Thermistor.h"
#include "ProbePageFixture.h"
#include "probe/ThermistorSettings.h"
#include "Sim1586A.h"
#include "Sim4306A.h"
#include "SimBath.h"

#include <QtTest>

#include <cmath>

using namespace ProbePageFixture;

namespace {

constexpr double Scale = 0.0005;   // a 20 s reading every 10 ms

// Probes after ln R = B0 + B1 / T with B0 = ln(10000) - 3950 / 298.15, about -4.038, which gives
// 10000 Ω at 25 ℃. One value per channel, joined with commas as the probe file stores them.
Tool::Struct_Standardizer betaProbes(int channels)
{
    Tool::Struct_Standardizer s = probeFile("T-001", "演示探头组", channels);
    const double beta = 3950.0;
    QStringList b0, b1;
    for (int i = 0; i < channels; ++i) {
        b0 << QString::number(std::log(10000.0) - beta / 298.15, 'f', 6);
        b1 << QString::number(beta, 'f', 1);
    }
    s.B0_R0 = b0.join(',');
    s.B1 = b1.join(',');
    return s;
}

} // namespace

class tst_ProbeSim : public QObject
{
    Q_OBJECT
private slots:
    void calibrateThenVerify();
};

void tst_ProbeSim::calibrateThenVerify()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    ScriptedDialogs dialogs;
    BleBackends::setAdapterCheck([] { return false; });
    Tool::setWaitScale(Scale);

    SimBath bath;
    bath.setTimeConstant(60);
    // 1 / 0.0005 = 2000: the bath runs faster by the factor by which the waits are shortened, so
    // it settles within the same number of readings as at true pace.
    bath.setSpeed(1.0 / Scale);
    bath.setTemperature(25);
    QVERIFY(bath.openPty());
    Sim1586A reference;
    reference.setNoise(0.002);
    // Both instruments measure this one bath. They hold a reference to it, so the bath is declared
    // before them and destroyed after them.
    reference.setTemperatureSource([&bath] { return bath.temperature(); });
    // Port 0 lets the system pick a free port; the settings below take the real number from
    // tcpPort().
    QVERIFY(reference.listenTcp(0));
    Sim4306A::Config config;
    config.noise = 0.002;
    config.offsetSpread = 0.08;
    config.seed = 7;
    Sim4306A unit(config);
    unit.setTemperatureSource([&bath] { return bath.temperature(); });
    QVERIFY(unit.listenTcp(0));

    const int channels = 4;
    QVERIFY(Tool::addStandardizer(betaProbes(channels)));
    {
        // Has to be stored before the page is built, because the page takes its instruments from
        // the settings when it is constructed.
        ThermistorSettings s;
        // Through a fixed name, as the demo reaches the bath simulator.
        QVERIFY(QFile::link(bath.ptyPath(), db.file("bath.tty")));
        s.field = {"油槽", "串口", db.file("bath.tty"), "9600"};
        s.criteria = {"Fluke 1586A", "网络", "127.0.0.1", QString::number(reference.tcpPort())};
        s.collection = {"4306A", "网络", "127.0.0.1", QString::number(unit.tcpPort())};
        s.delay = "0";
        s.index = "0.05";
        s.number = "CH101";
        s.mode = "PT385-4W";
        s.R0 = "100";
        s.A4 = s.B4 = s.A = s.B = s.C = s.D = "0";
        s.setPoints = QStringList{"20", "30", "40", "50", "", "", "", "", ""};
        s.store();
    }

    Thermistor page;
    QCOMPARE(child<QComboBox>(&page, "comboBox_Criteria")->currentText(), QStringLiteral("Fluke 1586A"));
    child<QComboBox>(&page, "comboBox_Channel")->setCurrentText("演示探头组");
    calibrationButton(&page)->click();
    QVERIFY(page.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!page.workerAlive(), 120000);
    // The closing message is waited for separately, as it may come after the worker has ended.
    QTRY_VERIFY(dialogs.texts().contains(QStringLiteral("校准结束！")));
    QVERIFY(std::fabs(bath.setPoint() - 50.0) < 1e-9);

    QList<Tool::Struct_Standardizer> stored;
    QVERIFY(Tool::getStandardizer(stored, "T-001"));
    const QStringList b0 = stored.value(0).B0_R0.split(',');
    QCOMPARE(b0.size(), channels);
    QVERIFY(stored.value(0).B0_R0 != betaProbes(channels).B0_R0);
    // The texts have to be plain decimals without an exponent.
    for (const QString &b : b0)
        QVERIFY2(std::isfinite(b.toDouble()) && !b.contains('e'), qPrintable(b));

    verificationButton(&page)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!page.workerAlive(), 120000);
    // One line per channel, numbered from 1, with the space the report leaves after the verdict.
    QString expected = QStringLiteral("校准结果为：");
    for (int c = 1; c <= channels; ++c)
        expected += QStringLiteral("\n通道%1:合格 ").arg(c);
    QTRY_COMPARE(dialogs.lastText(), expected);
    Tool::setWaitScale(1.0);
    BleBackends::setAdapterCheck(nullptr);
}

QTEST_MAIN(tst_ProbeSim)
#include "tst_probesim.moc"
