// Criteria1586A against a misbehaving simulator: these wait out the driver's
// time-outs.

#include "devices/Criteria1586A.h"
#include "Sim1586A.h"
#include "WorkerCall.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

// Provokes silent, late and merged replies and failed opens, and checks what the driver is left
// with afterwards. Each test gets a fresh simulator from init(), opens the driver first and only
// then sets a fault, so the fault hits the request and not the opening. The recurring rule is that
// an answer belongs to its own request: one that comes too late or is left over must not be taken
// for the next one.
class TestCriteria1586AFaults : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void silentIdentity_data();
    void silentIdentity();
    void silentReading();
    void lateReplyNeverAnswersTheNext_data();
    void lateReplyNeverAnswersTheNext();
    void lateReadingWithinItsRetries();
    void mergedRepliesLeaveNothingBehind();
    void openFails_data();
    void openFails();

private:
    bool open(Criteria1586A &driver, const QString &link);
    void setFault(SimFault::Kind kind, int delayMs = 0, int count = -1);

    std::unique_ptr<Sim1586A> m_sim;
};

void TestCriteria1586AFaults::init()
{
    m_sim = std::make_unique<Sim1586A>();
    QVERIFY(m_sim->listenTcp());
    QVERIFY(m_sim->openPty());
}

// Runs after the test's local driver has been destroyed, so the driver never outlives its peer.
void TestCriteria1586AFaults::cleanup()
{
    m_sim.reset();
}

bool TestCriteria1586AFaults::open(Criteria1586A &driver, const QString &link)
{
    if (link == "tcp")
        return onWorker([&] { return driver.Open("网络", "127.0.0.1", QString::number(m_sim->tcpPort())); });
    return onWorker([&] { return driver.Open("串口", m_sim->ptyPath(), "115200"); });
}

// Builds the whole fault anew, so nothing of an earlier one carries over. Tests that want only the
// first reply disturbed pass a count of 1.
void TestCriteria1586AFaults::setFault(SimFault::Kind kind, int delayMs, int count)
{
    SimFault fault;
    fault.kind = kind;
    fault.delayMs = delayMs;
    fault.count = count;
    m_sim->setFault(fault);
}

void TestCriteria1586AFaults::silentIdentity_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("pty") << "pty";
}

void TestCriteria1586AFaults::silentIdentity()
{
    QFETCH(QString, link);
    Criteria1586A driver;
    QVERIFY(open(driver, link));
    setFault(SimFault::Silent);
    QString identity;
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    // A time-out is not a lost link: the request fails but the driver stays open, so the caller
    // may ask again.
    QVERIFY(driver.IsOpen());
}

void TestCriteria1586AFaults::silentReading()
{
    Criteria1586A driver;
    QVERIFY(open(driver, "tcp"));
    setFault(SimFault::Silent);
    // The start value lies outside plausible readings and must still be there after the failed
    // read.
    double value = -999.0;
    QVERIFY(!onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, -999.0);
}

void TestCriteria1586AFaults::lateReplyNeverAnswersTheNext_data()
{
    // Reuses the link rows, so both transports are covered here too.
    silentIdentity_data();
}

void TestCriteria1586AFaults::lateReplyNeverAnswersTheNext()
{
    QFETCH(QString, link);
    Criteria1586A driver;
    QVERIFY(open(driver, link));
    // Only the first reply is held back, by 1500 ms. That is longer than the identity request
    // waits, so the request fails and its answer arrives afterwards.
    setFault(SimFault::Late, 1500, 1);
    QString identity;
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    // The old answer goes out and waits in the driver's queue.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->repliesOnTheWay(), 0, 5000);
    // Gives the driver's side of the link a chance to take in the late bytes before the next
    // request.
    QCoreApplication::processEvents();
    // A new identity tells the two answers apart. With the same text in both, a stale reply taken
    // for the new one would go unnoticed.
    m_sim->setIdentity("FLUKE,1586A,NEW,1.02");
    QVERIFY(onWorker([&] { return driver.GetSerialNumber(identity); }));
    QCOMPARE(identity, QStringLiteral("FLUKE,1586A,NEW,1.02"));
}

void TestCriteria1586AFaults::lateReadingWithinItsRetries()
{
    Criteria1586A driver;
    QVERIFY(open(driver, "pty"));
    // Twice the delay that defeats the identity request, yet the reading must succeed: it asks
    // again after a missing reply, and only the first reply is delayed.
    setFault(SimFault::Late, 3000, 1);
    m_sim->setTemperature(0.01);
    double value = 0.0;
    QVERIFY(onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, 0.01);
}

void TestCriteria1586AFaults::mergedRepliesLeaveNothingBehind()
{
    Criteria1586A driver;
    QVERIFY(open(driver, "tcp"));
    // The first reply is held back until a second one joins it, so the first request times out and
    // the second finds two lines at once.
    setFault(SimFault::Merge);
    QString identity;
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    // Both identity lines arrive together now; one of them is left over.
    QVERIFY(onWorker([&] { return driver.GetSerialNumber(identity); }));
    QCOMPARE(identity, m_sim->identity());
    // Replies come singly again. If the spare identity line were still queued, the reading would
    // get it in place of 42.5 and fail.
    setFault(SimFault::None);
    m_sim->setTemperature(42.5);
    double value = 0.0;
    QVERIFY(onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, 42.5);
}

void TestCriteria1586AFaults::openFails_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    // A port nobody listens on: take a free one and give it back.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString freePort = QString::number(probe.serverPort());
    // The number was copied before closing, because the probe has no port afterwards. Nothing
    // listens there now, so the connection is refused.
    probe.close();
    QTest::newRow("missing serial port") << "串口" << "/dev/pts/does-not-exist" << "9600";
    QTest::newRow("refused connection") << "网络" << "127.0.0.1" << freePort;
}

void TestCriteria1586AFaults::openFails()
{
    QFETCH(QString, mode);
    QFETCH(QString, address);
    QFETCH(QString, port);
    Criteria1586A driver;
    QVERIFY(!onWorker([&] { return driver.Open(mode, address, port); }));
    QVERIFY(!driver.IsOpen());
    // A failed Open leaves nothing half open, so Close() has nothing to do and returns false.
    QVERIFY(!driver.Close());
}

QTEST_GUILESS_MAIN(TestCriteria1586AFaults)
#include "tst_criteria1586a_faults.moc"
