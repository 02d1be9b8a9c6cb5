// FieldTank end to end against the bath simulator over a pseudo-terminal,
// and the bath adapter Criteria.

#include "devices/FieldTank.h"
#include "SimBath.h"
#include "WorkerCall.h"

#include <QTest>

#include <memory>

// Runs FieldTank against a simulated bath and compares both the returned values and the exact
// lines the simulator received. Each test gets a new simulator on its own pseudo-terminal, opens a
// bath on that path and makes the calls that talk to the bath through onWorker. Tests that check
// traffic call clearReceived() first, so that only the lines of the call under test are compared.
// The metatype declared here lets whole channel records serve as a test data column.
Q_DECLARE_METATYPE(Struct_Channel)

namespace {
// A record that SetChannel accepts. The refusal rows each spoil one field of it, and its number
// texts are spelled unevenly so that setChannel() can show how they are rewritten for the bath.
Struct_Channel its90()
{
    Struct_Channel c;
    c.SensorType = "铂电阻";
    c.SensorModel = "ITS90";
    c.Wiring = "四线制";
    c.R0 = "25.5";
    c.A = "-3.9083E-03";
    c.B = "0.0001234567";
    c.C = "0";
    c.A4 = "-1.2E-05";
    c.B4 = "100.000";
    return c;
}
}

class TestFieldTank : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test slot and again for each data row; if
    // init() fails, the test body is skipped.
    void init();
    void cleanup();
    void openIdentifyReadClose();
    void initThenReadNeedsOneAttempt();
    void setPoint_data();
    void setPoint();
    void bathSettlesOnItsSetPoint();
    void setChannel();
    void setChannelRefused_data();
    void setChannelRefused();
    void staleLineIsNotJoinedIntoTheAnswer();
    void splitReplies();
    void garbage();
    void peerDisconnectCloses();
    void deletingClosesThePort();
    void modelTable_data();
    void modelTable();
    void adapterForwardsToTheBath();
    void adapterWithoutBath();

private:
    // Gives back the result of Open itself, so it also serves tests that expect a refusal. It
    // needs the simulator that init() created.
    bool open(FieldTank &bath) { return onWorker([&] { return bath.Open("串口", m_sim->ptyPath(), "9600"); }); }
    void setFault(SimFault::Kind kind)
    {
        SimFault fault;
        fault.kind = kind;
        m_sim->setFault(fault);
    }

    std::unique_ptr<SimBath> m_sim;
};

void TestFieldTank::init()
{
    // The simulator answers at once; what the bath's own pauses are for is
    // checked where it shows (initThenReadNeedsOneAttempt).
    FieldTank::setPacingForTests({50, 50, 10});
    // A new simulator drops the serial number, temperature, fault and received lines that the
    // previous test left behind.
    m_sim = std::make_unique<SimBath>();
    QVERIFY(m_sim->openPty());
}

void TestFieldTank::cleanup()
{
    m_sim.reset();
    // The pacing is static and so shared by every FieldTank; without this the short test pauses
    // would outlive the test.
    FieldTank::setPacingForTests(FieldTank::Pacing());
}

void TestFieldTank::openIdentifyReadClose()
{
    FieldTank bath;
    QString text;
    QVERIFY(!onWorker([&] { return bath.Read(text); }));
    QVERIFY(!onWorker([&] { return bath.Write("r\r\n"); }));
    // Unlike the adapter, whose Close succeeds without a bath, closing a FieldTank that is not
    // open returns false.
    QVERIFY(!bath.Close());

    QVERIFY(open(bath));
    QVERIFY(bath.IsOpen());
    // A second Open on a bath that is already open is refused.
    QVERIFY(!open(bath));

    m_sim->setSerial("RKB-2L-0042");
    QString serial;
    QVERIFY(onWorker([&] { return bath.GetSerialNumber(serial); }));
    QCOMPARE(serial, QStringLiteral("RKB-2L-0042"));

    m_sim->setTemperature(-5.0);
    double value = 0.0;
    QVERIFY(onWorker([&] { return bath.ReadTemperature(value); }));
    QCOMPARE(value, -5.0);

    QVERIFY(bath.Close());
    QVERIFY(!bath.IsOpen());
    QVERIFY(!onWorker([&] { return bath.ReadTemperature(value); }));
    // The same object can be opened again after Close, on the same path.
    QVERIFY(open(bath));
}

void TestFieldTank::initThenReadNeedsOneAttempt()
{
    // The bath's own pauses keep the set-up answers apart from the request.
    FieldTank::setPacingForTests(FieldTank::Pacing());
    FieldTank bath;
    QVERIFY(open(bath));
    m_sim->clearReceived();
    QVERIFY(onWorker([&] { return bath.Init(); }));
    // The bath answers every setting with "OK"; those answers must not spoil
    // the first temperature request.
    double value = 0.0;
    QVERIFY(onWorker([&] { return bath.ReadTemperature(value); }));
    QCOMPARE(value, 25.0);
    // The single "r" at the end is the proof: had an "OK" from the settings been taken for the
    // temperature, a second request would show up here.
    QCOMPARE(m_sim->receivedLines(),
             QStringList({"lf=on", "u=C", "sa=n", "pc=s", "co=au", "hg=auto", "r"}));
}

void TestFieldTank::setPoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sent");
    QTest::newRow("two decimals") << 37.5 << "37.50";
    QTest::newRow("three decimals rounded") << 37.126 << "37.13";
    QTest::newRow("negative") << -20.0 << "-20.00";
}

void TestFieldTank::setPoint()
{
    QFETCH(double, value);
    QFETCH(QString, sent);
    FieldTank bath;
    QVERIFY(open(bath));
    m_sim->clearReceived();
    QVERIFY(onWorker([&] { return bath.SetTemperature(value); }));
    // The set point goes out with two decimals and is then asked for with a bare "s". For 37.126
    // the lines are "s=37.13" and "s", and the simulator ends up at 37.13.
    QCOMPARE(m_sim->receivedLines(), QStringList({"s=" + sent, "s"}));
    QCOMPARE(m_sim->setPoint(), sent.toDouble());
}

void TestFieldTank::bathSettlesOnItsSetPoint()
{
    m_sim->setTemperature(25.0);
    m_sim->setTimeConstant(20.0);
    m_sim->setSpeed(400.0);   // 20 s of bath time per 50 ms
    // After ten time constants the remaining gap is 35 * e^-10, about 0.0016 degrees. That and
    // this noise stay below the tolerance of 0.011, which is just over one 0.01 step.
    m_sim->setNoise(0.004);
    FieldTank bath;
    QVERIFY(open(bath));
    QVERIFY(onWorker([&] { return bath.SetTemperature(60.0); }));
    double value = 0.0;
    QVERIFY(onWorker([&] { return bath.ReadTemperature(value); }));
    // An exponential approach from 25 to 60 passes 25.5 after about 0.3 s of bath time, less than
    // 1 ms here, so the first reading should already be above it.
    QVERIFY2(value > 25.5, qPrintable(QString::number(value)));
    // Ten time constants are 200 s of bath time, 0.5 s here.
    QTRY_VERIFY2_WITH_TIMEOUT(onWorker([&] { return bath.ReadTemperature(value); }) && qAbs(value - 60.0) <= 0.011,
                              qPrintable(QString::number(value)), 20000);
}

void TestFieldTank::setChannel()
{
    FieldTank bath;
    QVERIFY(open(bath));
    m_sim->clearReceived();
    QVERIFY(onWorker([&] { return bath.SetChannel(its90()); }));
    // R0 goes out first, under the name Rtp. The texts are parsed and printed again with six
    // significant digits: "0.0001234567" becomes 0.000123457 and "100.000" becomes 100.
    QCOMPARE(m_sim->receivedLines(), QStringList({"Rtp=25.5", "A=-0.0039083", "B=0.000123457", "C=0",
                                                  "A4=-1.2e-05", "B4=100"}));
}

void TestFieldTank::setChannelRefused_data()
{
    QTest::addColumn<Struct_Channel>("channel");
    // Each row starts again from the accepted record and changes one field, so a refusal can only
    // be due to that field.
    Struct_Channel c = its90();
    c.Wiring = "三线制";
    QTest::newRow("three-wire") << c;
    c = its90();
    c.SensorModel = "PT385";
    QTest::newRow("PT385") << c;
    c = its90();
    c.SensorType = "热敏电阻";
    QTest::newRow("thermistor") << c;
    c = its90();
    // B4 is the last value to be sent. Refusing it with nothing on the wire means the whole record
    // is checked before the first line goes out.
    c.B4 = "abc";
    QTest::newRow("last coefficient not a number") << c;
    c = its90();
    c.R0 = "";
    QTest::newRow("empty Rtpw") << c;
    c = its90();
    c.C = "nan";
    QTest::newRow("nan") << c;
}

void TestFieldTank::setChannelRefused()
{
    QFETCH(Struct_Channel, channel);
    FieldTank bath;
    QVERIFY(open(bath));
    m_sim->clearReceived();
    QVERIFY(!onWorker([&] { return bath.SetChannel(channel); }));
    // A line sent after it arrives first of all: nothing went out before.
    QVERIFY(onWorker([&] { return bath.Write("sn\r\n"); }));
    // The line may still be on its way when Write returns, so the comparison is repeated until it
    // arrives.
    QTRY_COMPARE(m_sim->receivedLines(), QStringList{"sn"});
}

void TestFieldTank::staleLineIsNotJoinedIntoTheAnswer()
{
    FieldTank bath;
    QVERIFY(open(bath));
    m_sim->inject("r: 99.00 C\r\n");   // an answer that came too late for its request
    // Waits until the stale line is in the reply queue; otherwise it could arrive after the
    // request and the test would exercise a different case.
    QTRY_COMPARE(bath.link().pendingReplies(), 1);
    m_sim->clearReceived();
    double value = 0.0;
    QVERIFY(onWorker([&] { return bath.ReadTemperature(value); }));
    QCOMPARE(value, 25.0);
    // One "r" and a value of 25.0, not 99.0, show that the old line was dropped without costing
    // another attempt.
    QCOMPARE(m_sim->receivedLines(), QStringList{"r"});
}

void TestFieldTank::splitReplies()
{
    FieldTank bath;
    QVERIFY(open(bath));
    setFault(SimFault::Split);
    QString serial;
    QVERIFY(onWorker([&] { return bath.GetSerialNumber(serial); }));
    double value = 0.0;
    QVERIFY(onWorker([&] { return bath.ReadTemperature(value); }));
    QCOMPARE(value, 25.0);
    QVERIFY(onWorker([&] { return bath.SetChannel(its90()); }));
}

void TestFieldTank::garbage()
{
    FieldTank bath;
    QVERIFY(open(bath));
    setFault(SimFault::Garbage);
    // A value no reading would give, so the comparison below shows that a failed read leaves the
    // caller's variable alone.
    double value = -999.0;
    QVERIFY(!onWorker([&] { return bath.ReadTemperature(value); }));
    QCOMPARE(value, -999.0);
    QString serial = "untouched";
    QVERIFY(!onWorker([&] { return bath.GetSerialNumber(serial); }));
    QCOMPARE(serial, QStringLiteral("untouched"));
    m_sim->clearReceived();
    QVERIFY(!onWorker([&] { return bath.SetChannel(its90()); }));
    // The first coefficient is tried three times, then SetChannel gives up; A and the later ones
    // are never sent.
    QCOMPARE(m_sim->receivedLines(), QStringList({"Rtp=25.5", "Rtp=25.5", "Rtp=25.5"}));
}

void TestFieldTank::peerDisconnectCloses()
{
    FieldTank bath;
    QVERIFY(open(bath));
    m_sim->disconnectPeers();
    // The hang-up is noticed through the event loop, so the closed state has to be waited for.
    QTRY_VERIFY(!bath.IsOpen());
    double value = 0.0;
    QVERIFY(!onWorker([&] { return bath.ReadTemperature(value); }));
    QVERIFY(!onWorker([&] { return bath.Init(); }));
    // The link has already ended by itself, so there is nothing left to close and the result is
    // false.
    QVERIFY(!bath.Close());
}

void TestFieldTank::deletingClosesThePort()
{
    auto bath = std::make_unique<FieldTank>();
    QVERIFY(open(*bath));
    // Destroyed without Close(): the destructor has to release the port, so that a second bath can
    // open the same path and get a reading.
    bath.reset();
    FieldTank again;
    QVERIFY(open(again));
    double value = 0.0;
    QVERIFY(onWorker([&] { return again.ReadTemperature(value); }));
}

void TestFieldTank::modelTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::newRow("RKB-1L") << "RKB-1L" << "-20" << "150";
    QTest::newRow("RKB-2L") << "RKB-2L" << "-45" << "150";
    QTest::newRow("RKB-3L") << "RKB-3L" << "-80" << "100";
    QTest::newRow("RKB-4L") << "RKB-4L" << "35" << "95";
    QTest::newRow("RKB-5H") << "RKB-5H" << "35" << "300";
    // An unknown model gets the range "0" to "0" but still the common resolution of 0.01.
    QTest::newRow("unknown") << "RKB-9X" << "0" << "0";
}

void TestFieldTank::modelTable()
{
    QFETCH(QString, model);
    QFETCH(QString, min);
    QFETCH(QString, max);
    // The bath is never opened: models, ranges and modes are answered without a link.
    FieldTank bath;
    QString gotMin, gotMax, resolution;
    bath.GetRange(model, gotMin, gotMax);
    bath.GetResolution(model, resolution);
    QCOMPARE(gotMin, min);
    QCOMPARE(gotMax, max);
    QCOMPARE(resolution, QStringLiteral("0.01"));
    QCOMPARE(bath.GetModels(), QStringList({"RKB-1L", "RKB-2L", "RKB-3L", "RKB-4L", "RKB-5H"}));
    QCOMPARE(bath.GetModes(), QStringList{"串口"});
}

void TestFieldTank::adapterForwardsToTheBath()
{
    FieldTank bath;
    Criteria adapter(&bath);
    // With the bath still closed the adapter's Open fails; the same call succeeds once the bath
    // itself has been opened.
    QVERIFY(!onWorker([&] { return adapter.Open("", "", ""); }));
    QVERIFY(open(bath));
    QVERIFY(onWorker([&] { return adapter.Open("", "", ""); }));
    QVERIFY(adapter.IsOpen());

    QString serial;
    QVERIFY(onWorker([&] { return adapter.GetSerialNumber(serial); }));
    QCOMPARE(serial, QStringLiteral("RKB2L-20240117"));
    m_sim->setTemperature(36.6);
    double value = 0.0;
    QVERIFY(onWorker([&] { return adapter.ReadTemperature(value); }));
    QCOMPARE(value, 36.6);
    m_sim->clearReceived();
    QVERIFY(onWorker([&] { return adapter.SetChannel(its90()); }));
    // One line for each coefficient; their text is compared in setChannel().
    QCOMPARE(m_sim->receivedLines().size(), 6);

    QString data = "kept";
    QVERIFY(adapter.Read(data));
    QCOMPARE(data, QStringLiteral("kept"));
    QVERIFY(adapter.Write("r\r\n"));
    QVERIFY(adapter.Close());
    QVERIFY(!adapter.IsOpen());
    // Closing the adapter leaves the bath's own link up.
    QVERIFY(bath.IsOpen());
}

void TestFieldTank::adapterWithoutBath()
{
    Criteria adapter;
    QString text = "kept";
    double value = -1.0;
    QVERIFY(!adapter.Open("串口", "x", "9600"));
    QVERIFY(adapter.Close());
    QVERIFY(adapter.Read(text));
    QVERIFY(adapter.Write("x"));
    QVERIFY(!adapter.GetSerialNumber(text));
    QVERIFY(!adapter.SetChannel(its90()));
    QVERIFY(!adapter.ReadTemperature(value));
    // The same variable went through Read, which succeeds, and GetSerialNumber, which fails;
    // neither may change it.
    QCOMPARE(text, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(TestFieldTank)
#include "tst_fieldtank.moc"
