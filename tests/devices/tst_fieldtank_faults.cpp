// FieldTank against a misbehaving bath: these wait out the driver's time-outs.

#include "devices/FieldTank.h"
#include "SimBath.h"
#include "WorkerCall.h"

#include <QTest>

#include <memory>

// Runs the FieldTank driver against a simulated bath on a pseudo-terminal that falls silent or
// answers badly, and against a port that does not exist, and expects the call to report failure. A
// new SimBath is made before each test row and dropped after it, so no fault carries over.
class TestFieldTankFaults : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readTemperatureFails_data();
    void readTemperatureFails();
    void setPointNeverConfirmed();
    void openMissingPortFails();

private:
    std::unique_ptr<SimBath> m_sim;
};

void TestFieldTankFaults::init()
{
    m_sim = std::make_unique<SimBath>();
    QVERIFY(m_sim->openPty());
}

void TestFieldTankFaults::cleanup()
{
    m_sim.reset();
}

void TestFieldTankFaults::readTemperatureFails_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("silent") << int(SimFault::Silent);
    // Each answer comes glued to the next one: "r: 25.00 Cr: 25.00 C".
    QTest::newRow("merged") << int(SimFault::Merge);
}

void TestFieldTankFaults::readTemperatureFails()
{
    QFETCH(int, kind);
    FieldTank bath;
    QVERIFY(onWorker([&] { return bath.Open("串口", m_sim->ptyPath(), "9600"); }));
    SimFault fault;
    fault.kind = SimFault::Kind(kind);
    // Set only after Open has succeeded, so the failure checked below comes from the read.
    m_sim->setFault(fault);
    double value = -999.0;
    QVERIFY(!onWorker([&] { return bath.ReadTemperature(value); }));
    QCOMPARE(value, -999.0);
    QVERIFY(bath.IsOpen());
}

void TestFieldTankFaults::setPointNeverConfirmed()
{
    FieldTank bath;
    QVERIFY(onWorker([&] { return bath.Open("串口", m_sim->ptyPath(), "9600"); }));
    SimFault fault;
    fault.kind = SimFault::Garbage;
    m_sim->setFault(fault);
    // Drops the lines received up to here, so that the comparison below sees only what
    // SetTemperature sends.
    m_sim->clearReceived();
    QVERIFY(!onWorker([&] { return bath.SetTemperature(50.0); }));
    // One write of the set point, then three queries; the driver goes round three times before it
    // gives up, twelve lines in all.
    const QStringList round{"s=50.00", "s", "s", "s"};
    QCOMPARE(m_sim->receivedLines(), round + round + round);
}

void TestFieldTankFaults::openMissingPortFails()
{
    FieldTank bath;
    QVERIFY(!onWorker([&] { return bath.Open("串口", "/dev/pts/does-not-exist", "9600"); }));
    QVERIFY(!bath.IsOpen());
}

QTEST_GUILESS_MAIN(TestFieldTankFaults)
#include "tst_fieldtank_faults.moc"
