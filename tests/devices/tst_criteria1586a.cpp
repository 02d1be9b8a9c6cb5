// Criteria1586A end to end against the 1586A simulator, over TCP and over a
// pseudo-terminal.

#include "ChannelCases.h"
#include "devices/Criteria1586A.h"
#include "Sim1586A.h"
#include "WorkerCall.h"

#include <QTest>

#include <memory>

// Runs the driver against a simulator that init() sets up anew for each test, with a TCP listener
// and a pseudo-terminal open at once, so a test picks its link just by name. The open() helper
// turns that name into the mode, address and port the driver expects. Apart from Close(), driver
// calls that may wait for the instrument go through onWorker, while the simulator is configured
// and inspected directly from the test. Replies are shaped by setFault(), setReadReply() or
// setTemperature() after the link is open, so opening itself stays undisturbed. Checks on what
// reached the simulator are retried, because bytes arrive there only after the sending call.
class TestCriteria1586A : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openIdentifyReadClose_data();
    void openIdentifyReadClose();
    void setChannelSequence_data();
    void setChannelSequence();
    void setChannelRefusedSendsNothing();
    void readingReplies_data();
    void readingReplies();
    void twoEnabledChannelsFail();
    void splitRepliesStillRead_data();
    void splitRepliesStillRead();
    void garbageIdentityFails();
    void peerDisconnectCloses_data();
    void peerDisconnectCloses();
    void deletingClosesTheLink();
    void manualModeOpensNothing();

private:
    void addLinks();
    bool open(Criteria1586A &driver, const QString &link);

    std::unique_ptr<Sim1586A> m_sim;
};

// Both listeners are opened for each test, even one that uses a single link. A failed check here
// makes QtTest skip the test function, so the tests need not check the simulator again.
void TestCriteria1586A::init()
{
    m_sim = std::make_unique<Sim1586A>();
    QVERIFY(m_sim->listenTcp());
    QVERIFY(m_sim->openPty());
}

void TestCriteria1586A::cleanup()
{
    // Drivers are locals of the test functions and are gone by now, so the simulator outlives the
    // links made to it.
    m_sim.reset();
}

// Supplies the "link" column for tests that must hold on both transports; the values are the names
// open() understands.
void TestCriteria1586A::addLinks()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("pty") << "pty";
}

// Returns the driver's own result instead of checking it, since QVERIFY works only in functions
// that return void. Any name but "tcp" selects the pseudo-terminal.
bool TestCriteria1586A::open(Criteria1586A &driver, const QString &link)
{
    if (link == "tcp")
        return onWorker([&] { return driver.Open("网络", "127.0.0.1", QString::number(m_sim->tcpPort())); });
    return onWorker([&] { return driver.Open("串口", m_sim->ptyPath(), "9600"); });
}

void TestCriteria1586A::openIdentifyReadClose_data()
{
    addLinks();
}

void TestCriteria1586A::openIdentifyReadClose()
{
    QFETCH(QString, link);
    Criteria1586A driver;
    // A driver that was never opened refuses to write, and its Close() reports false because there
    // is nothing to close.
    QVERIFY(!driver.IsOpen());
    QVERIFY(!onWorker([&] { return driver.Write("*IDN?\r\n"); }));
    QVERIFY(!driver.Close());

    QVERIFY(open(driver, link));
    QVERIFY(driver.IsOpen());
    // A second Open on an open driver is refused and must leave the first link alone: the identity
    // below is still read over it.
    QVERIFY(!onWorker([&] { return driver.Open("网络", "127.0.0.1", "1"); }));

    QString identity;
    QVERIFY(onWorker([&] { return driver.GetSerialNumber(identity); }));
    QCOMPARE(identity, m_sim->identity());

    m_sim->setTemperature(31.25);
    double value = 0.0;
    QVERIFY(onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, 31.25);

    // Close() answers true only for the call that really closes the link; the repeat two lines
    // down gets false.
    QVERIFY(driver.Close());
    QVERIFY(!driver.IsOpen());
    QVERIFY(!driver.Close());
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    // The link can be opened again after a close.
    QVERIFY(open(driver, link));
    QVERIFY(onWorker([&] { return driver.GetSerialNumber(identity); }));
}

void TestCriteria1586A::setChannelSequence_data()
{
    // The rows must fill the columns "channel" and "lines", which the test fetches by name.
    ChannelCases::addRows(true);
}

void TestCriteria1586A::setChannelSequence()
{
    QFETCH(Struct_Channel, channel);
    QFETCH(QStringList, lines);
    Criteria1586A driver;
    QVERIFY(open(driver, "tcp"));
    // Forgets whatever opening the link sent, so the comparison covers the lines of SetChannel
    // alone.
    m_sim->clearReceived();
    QVERIFY(onWorker([&] { return driver.SetChannel(channel); }));
    // The whole list is compared, order included: the reset comes first, since sent later it would
    // undo the settings, then the rate, then the lines of the row. The check is retried because
    // the last lines may still be on their way when SetChannel returns.
    QTRY_COMPARE(m_sim->receivedLines(), QStringList({"*RST", "RATE FAST"}) + lines);
}

void TestCriteria1586A::setChannelRefusedSendsNothing()
{
    Criteria1586A driver;
    QVERIFY(open(driver, "pty"));
    Struct_Channel channel = ChannelCases::channel("101", "铂电阻", "ITS90", "四线制");
    // The text begins with a usable number, so a look at the leading digits alone would accept it.
    // Sent as it stands, the line break would end the command early and make *RST a command of its
    // own.
    channel.R0 = "25.5\r\n*RST";
    m_sim->clearReceived();
    QVERIFY(!onWorker([&] { return driver.SetChannel(channel); }));
    // The second refusal is for text that is no number at all, without any line break in it.
    channel.R0 = "twenty-five";
    QVERIFY(!onWorker([&] { return driver.SetChannel(channel); }));
    // A line sent after them arrives first of all: nothing went out before.
    QVERIFY(onWorker([&] { return driver.Write("*IDN?\r\n"); }));
    QTRY_COMPARE(m_sim->receivedLines(), QStringList{"*IDN?"});
}

void TestCriteria1586A::readingReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("exponent") << "2.5E+01" << true << 25.0;
    QTest::newRow("two values") << "2.5E+01,2.6E+01" << false << 0.0;
    QTest::newRow("empty line") << "" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("garbage") << "#?x" << false << 0.0;
}

void TestCriteria1586A::readingReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(double, value);
    Criteria1586A driver;
    QVERIFY(open(driver, "tcp"));
    m_sim->setReadReply(reply);
    // -999.0 is no value of any row, so finding it afterwards proves that a failed read left the
    // caller's variable untouched.
    double got = -999.0;
    QCOMPARE(onWorker([&] { return driver.ReadTemperature(got); }), ok);
    QCOMPARE(got, ok ? value : -999.0);
}

// SetChannel enables channel 101 and the raw command adds 102, which gives a reading two values.
// The driver must fail rather than pick one of them.
void TestCriteria1586A::twoEnabledChannelsFail()
{
    Criteria1586A driver;
    QVERIFY(open(driver, "tcp"));
    QVERIFY(onWorker([&] { return driver.SetChannel(ChannelCases::channel("101", "热电偶", "K")); }));
    QVERIFY(onWorker([&] { return driver.Write("ROUT:CHAN:STAT ON,(@102)\r\n"); }));
    // The read has to wait until the simulator has handled the raw command; before that only one
    // channel is on and the read could succeed.
    QTRY_COMPARE(m_sim->enabledChannels().size(), 2);
    double value = -999.0;
    QVERIFY(!onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, -999.0);
}

void TestCriteria1586A::splitRepliesStillRead_data()
{
    addLinks();
}

void TestCriteria1586A::splitRepliesStillRead()
{
    QFETCH(QString, link);
    Criteria1586A driver;
    QVERIFY(open(driver, link));
    SimFault fault;
    // Replies now come in pieces, so the driver has to collect up to the end of the line instead
    // of taking the first bytes as the answer.
    fault.kind = SimFault::Split;
    m_sim->setFault(fault);
    QString identity;
    QVERIFY(onWorker([&] { return driver.GetSerialNumber(identity); }));
    QCOMPARE(identity, m_sim->identity());
    // A sign and four decimals make a lost piece visible: without its head or its tail the text
    // would give another number.
    m_sim->setTemperature(-38.8344);
    double value = 0.0;
    QVERIFY(onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, -38.8344);
}

void TestCriteria1586A::garbageIdentityFails()
{
    Criteria1586A driver;
    QVERIFY(open(driver, "pty"));
    SimFault fault;
    // Set after opening, so the link is up and only the content of the replies is bad. Both the
    // identity and the reading must be rejected.
    fault.kind = SimFault::Garbage;
    m_sim->setFault(fault);
    QString identity;
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    double value = -999.0;
    QVERIFY(!onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, -999.0);
}

// The link is lost in two ways on each transport: while the driver is idle, and in answer to a
// request it is waiting on.
void TestCriteria1586A::peerDisconnectCloses_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("onRequest");
    QTest::newRow("tcp, hang-up") << "tcp" << false;
    QTest::newRow("pty, hang-up") << "pty" << false;
    QTest::newRow("tcp, on request") << "tcp" << true;
    QTest::newRow("pty, on request") << "pty" << true;
}

void TestCriteria1586A::peerDisconnectCloses()
{
    QFETCH(QString, link);
    QFETCH(bool, onRequest);
    Criteria1586A driver;
    QVERIFY(open(driver, link));
    QString identity;
    if (onRequest) {
        SimFault fault;
        fault.kind = SimFault::Disconnect;
        m_sim->setFault(fault);
        // The request that triggers the disconnection fails too, since its reply never comes.
        QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    } else {
        m_sim->disconnectPeers();
    }
    // The driver learns of the hang-up through events, so the state is polled instead of being
    // checked once.
    QTRY_VERIFY(!driver.IsOpen());
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    QVERIFY(!onWorker([&] { return driver.SetChannel(ChannelCases::channel("101", "频率", QString())); }));
    // The loss has already closed the driver, so Close() finds nothing to do and returns false.
    QVERIFY(!driver.Close());
}

void TestCriteria1586A::deletingClosesTheLink()
{
    auto driver = std::make_unique<Criteria1586A>();
    QVERIFY(open(*driver, "tcp"));
    // The client count must reach 1 first; otherwise the 0 expected after the deletion could be
    // the count from before the connection was noticed.
    QTRY_COMPARE(m_sim->tcpClients(), 1);
    driver.reset();
    QTRY_COMPARE(m_sim->tcpClients(), 0);

    // The pseudo-terminal is released too: a new driver gets it at once.
    driver = std::make_unique<Criteria1586A>();
    QVERIFY(open(*driver, "pty"));
    driver.reset();
    Criteria1586A again;
    QVERIFY(open(again, "pty"));
    QString identity;
    // Opening the path is not enough: a request and its answer show that the new driver really
    // owns the terminal.
    QVERIFY(onWorker([&] { return again.GetSerialNumber(identity); }));
}

void TestCriteria1586A::manualModeOpensNothing()
{
    Criteria1586A driver;
    // This mode has no link behind it, so Open reports false and the driver does not count as
    // open.
    QVERIFY(!onWorker([&] { return driver.Open("手动", QString(), QString()); }));
    QVERIFY(!driver.IsOpen());
}

QTEST_GUILESS_MAIN(TestCriteria1586A)
#include "tst_criteria1586a.moc"
