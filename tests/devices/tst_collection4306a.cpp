// The acquisition-unit driver end to end against the simulator, over TCP and
// over a pseudo-terminal, with every operation called from a worker thread
// while this (GUI) thread runs the event loop that carries the link.

#include "devices/Collection4306A.h"
#include "Sim4306A.h"
#include "WorkerCall.h"

#include <QtTest>

#include <cmath>

using namespace Protocol4306A;

namespace {

// The three texts handed unchanged to Collection4306A::Open. A default-made one, with an empty ip,
// is how endpoint() reports that the simulator could not listen on TCP.
struct Endpoint {
    QString mode;
    QString ip;
    QString port;
};

// With no noise and a flat profile, a temperature read by the driver can be compared with what the
// simulator reports at any later moment of the test. The tests still ask
// sim.channelTemperature(ch) for each channel instead of assuming 60, since offsetSpread is not
// zero here.
Sim4306A::Config plateauConfig(quint8 address = 1)
{
    Sim4306A::Config config;
    config.address = address;
    config.noise = 0;
    config.offsetSpread = 0.1;
    config.seed = 7;
    config.profile = SimProfile(60, {{60, 1e9}}, 0, 1);   // 60 ℃ throughout
    return config;
}

// Makes the simulator reachable over the asked link and returns what the driver needs to open it.
// The endpoint is only of use while that simulator lives, so each test keeps both in the same
// scope.
Endpoint endpoint(Sim4306A &sim, const QString &link)
{
    if (link == QLatin1String("tcp")) {
        // Port 0 lets the system pick a free port, which is read back below, so that test runs
        // side by side do not collide.
        if (!sim.listenTcp(0))
            return {};
        return {QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.tcpPort())};
    }
    // Any link name other than "tcp" ends up here. For the serial mode, the ip field carries what
    // openPty() returns and the port field carries the speed.
    return {QStringLiteral("串口"), sim.openPty(), QStringLiteral("115200")};
}

// Coefficients travel in the record as text. Nine significant digits bring any 32-bit float back
// exactly: -4.01f becomes "-4.01000023" and parses to the same float. With fewer digits, the exact
// comparison against sim.coefficients() could fail.
Struct_Channel channel(const Coefficients &b, const QString &unit = QStringLiteral("℃"))
{
    Struct_Channel record;
    record.Unit = unit;
    record.A = QString::number(double(b[0]), 'g', 9);
    record.B = QString::number(double(b[1]), 'g', 9);
    record.C = QString::number(double(b[2]), 'g', 9);
    record.D = QString::number(double(b[3]), 'g', 9);
    return record;
}

QList<Struct_Channel> repeated(int n, const Struct_Channel &record)
{
    QList<Struct_Channel> list;
    for (int i = 0; i < n; ++i)
        list.append(record);
    return list;
}

// Gives each channel a block of its own, so that a block written to or read from the wrong channel
// shows up. For i = 3 it is about -4.03, then 4003, 1.5 and -0.75.
Coefficients blockFor(int i)
{
    return {-4.0f - 0.01f * i, 4000.0f + i, 0.5f * i, -0.25f * i};
}

// The lambda writes to a local by reference, which holds only because onWorker returns after the
// function has finished. The driver is called off the GUI thread because this thread must stay
// free to carry the link.
bool openIn(Collection4306A &driver, const Endpoint &e)
{
    bool ok = false;
    onWorker([&] { ok = driver.Open(e.mode, e.ip, e.port); });
    return ok;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the list inside a QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Struct_Channel>)

class TestCollection4306A : public QObject
{
    Q_OBJECT

private slots:
    void openConfigureRead_data();
    void openConfigureRead();
    void unitOfLastRecordDecides_data();
    void unitOfLastRecordDecides();
    void learnedAddress();
    void openTwiceSendsNoHandshake();
    void closedDriverRefuses();
    void readingArrivalIsWhenTheReplyCame();
    void readingStampedWhenItArrivesNotWhenTaken();
    void refusedChannelLists_data();
    void refusedChannelLists();
    void getChannelRange_data();
    void getChannelRange();
    void rawFramesQueuedInOrder();
    void writeRefusesNonHex_data();
    void writeRefusesNonHex();
    void splitRepliesAreJoined_data();
    void splitRepliesAreJoined();
    void peerDisconnectCloses_data();
    void peerDisconnectCloses();
    void deletingDriverClosesLink_data();
    void deletingDriverClosesLink();
};

void TestCollection4306A::openConfigureRead_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("pty") << "pty";
}

void TestCollection4306A::openConfigureRead()
{
    QFETCH(QString, link);
    Sim4306A sim(plateauConfig());
    const Endpoint e = endpoint(sim, link);
    // Stops here when the simulator could not be set up, so that the failure is not mistaken for
    // one of the driver.
    QVERIFY(!e.ip.isEmpty());
    Collection4306A driver;
    QCOMPARE(driver.GetModes(), QStringList({"串口", "网络"}));

    QVERIFY(openIn(driver, e));
    QVERIFY(driver.IsOpen());

    QString serial;
    bool serialOk = false;
    QList<Struct_Channel> records;
    for (int i = 0; i < 16; ++i)
        records.append(channel(blockFor(i)));
    bool setOk = false;
    QStringList temperatures;
    bool readOk = false;
    QString c1, c2, c3, c4;
    bool channelOk = false;
    // The order matters: ReadValues returns one value for each record given to SetChannels, so the
    // channels are configured first. GetChannel comes last and reads back the block that was just
    // written for the last channel.
    onWorker([&] {
        serialOk = driver.GetSerialNumber(serial);
        setOk = driver.SetChannels(records);
        readOk = driver.ReadValues(temperatures);
        channelOk = driver.GetChannel(15, c1, c2, c3, c4);
    });
    QVERIFY(serialOk);
    QCOMPARE(serial, QStringLiteral("4306A00001"));
    QVERIFY(setOk);
    // Looks at what the simulator now holds, so a SetChannels that returned true without writing
    // every block would be caught.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(sim.coefficients(i), blockFor(i));
    QVERIFY(readOk);
    QCOMPARE(temperatures.size(), 16);
    // The expected value is narrowed to float first, because the reading crosses the link as a
    // 32-bit float. Formatting the double directly could differ in the sixth decimal.
    for (int ch = 0; ch < 16; ++ch)
        QCOMPARE(temperatures.at(ch), QString::number(double(float(sim.channelTemperature(ch))), 'f', 6));
    QVERIFY(channelOk);
    // GetChannel gives eight decimals. For i = 15, the last three are "4015.00000000",
    // "7.50000000" and "-3.75000000"; the first is formatted from the float, since -4.15 has no
    // exact binary form.
    const Coefficients last = blockFor(15);
    QCOMPARE(QStringList({c1, c2, c3, c4}),
             QStringList({QString::number(double(last[0]), 'f', 8), QString::number(double(last[1]), 'f', 8),
                          QString::number(double(last[2]), 'f', 8), QString::number(double(last[3]), 'f', 8)}));

    bool closed = false;
    bool reopened = false;
    onWorker([&] {
        closed = driver.Close();
        // Closed at once for the caller; an Open right behind the Close
        // queues after it and succeeds.
        reopened = !driver.IsOpen() && driver.Open(e.mode, e.ip, e.port);
    });
    QVERIFY(closed);
    QVERIFY(reopened);
    QVERIFY(driver.IsOpen());
}

void TestCollection4306A::unitOfLastRecordDecides_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("resistances");
    // The expectation covers both channels: here channel 0 must also come back as a resistance,
    // although its own record says ℃.
    QTest::newRow("celsius then ohm") << "℃" << "Ohm" << true;
    QTest::newRow("ohm then celsius") << "Ohm" << "℃" << false;
    QTest::newRow("fahrenheit reads temperatures") << "℉" << "℉" << false;
}

void TestCollection4306A::unitOfLastRecordDecides()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, resistances);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    const Coefficients b = {-4.0f, 4000.0f, 0.0f, 0.0f};
    bool setOk = false;
    bool readOk = false;
    QStringList values;
    onWorker([&] {
        setOk = driver.SetChannels({channel(b, first), channel(b, second)});
        readOk = driver.ReadValues(values);
    });
    QVERIFY(setOk);
    QVERIFY(readOk);
    QCOMPARE(values.size(), 2);
    for (int ch = 0; ch < 2; ++ch) {
        const double expected = resistances ? sim.resistanceAt(ch, sim.channelTemperature(ch))
                                            : sim.channelTemperature(ch);
        // The margin is one millionth of the value plus a fixed 1e-6, which leaves room for float
        // rounding and the six printed decimals. At 60 it is 0.000061, and the fixed part keeps it
        // above zero for values near 0.
        QVERIFY2(std::abs(values.at(ch).toDouble() - expected) <= std::abs(expected) * 1e-6 + 1e-6,
                 qPrintable(values.at(ch)));
    }
}

void TestCollection4306A::learnedAddress()
{
    // Open is given no unit address, so the driver has to learn 0x2a from the handshake. The
    // operations that follow succeed only if it then uses that address.
    Sim4306A::Config config = plateauConfig(0x2a);
    config.identity = "UNIT-42";
    Sim4306A sim(config);
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    QString serial;
    bool ok = false;
    QStringList values;
    bool readOk = false;
    onWorker([&] {
        ok = driver.GetSerialNumber(serial);
        readOk = driver.SetChannels({channel(blockFor(0))}) && driver.ReadValues(values);
    });
    QVERIFY(ok);
    // The identity fills five registers, which is ten characters. The seven of "UNIT-42" come back
    // with three blanks behind them, and GetSerialNumber does not trim them.
    QCOMPARE(serial, QStringLiteral("UNIT-42   "));
    QVERIFY(readOk);
    QCOMPARE(values.size(), 1);
}

void TestCollection4306A::openTwiceSendsNoHandshake()
{
    Sim4306A sim(plateauConfig());
    const Endpoint e = endpoint(sim, "tcp");
    Collection4306A driver;
    QVERIFY(openIn(driver, e));
    // The spies are attached after the first Open, so they count only what the second one emits.
    QSignalSpy opens(&driver.link(), &DeviceLink::Open_signals);
    QSignalSpy writes(&driver.link(), &DeviceLink::Write_signals);
    QVERIFY(!openIn(driver, e));
    // Nothing was handed to the link, so nothing can reach the unit.
    QCOMPARE(opens.count(), 0);
    QCOMPARE(writes.count(), 0);
    QVERIFY(driver.IsOpen());
}

void TestCollection4306A::closedDriverRefuses()
{
    Collection4306A driver;
    QSignalSpy writes(&driver.link(), &DeviceLink::Write_signals);
    QSignalSpy closes(&driver.link(), &DeviceLink::Close_signals);
    QVERIFY(!driver.IsOpen());
    // This is even-length hex, which an open driver would accept, so the refusal comes from the
    // closed state and not from the check on the text.
    QVERIFY(!driver.Write("010300010001cad5"));
    QVERIFY(!driver.Close());
    // The results start as true, so an operation that left its result unset would fail the test
    // instead of passing it.
    bool serialOk = true, valuesOk = true, setOk = true, channelOk = true;
    onWorker([&] {
        QString s, c1, c2, c3, c4;
        QStringList values;
        serialOk = driver.GetSerialNumber(s);
        valuesOk = driver.ReadValues(values);
        setOk = driver.SetChannels({channel(blockFor(0))});
        channelOk = driver.GetChannel(0, c1, c2, c3, c4);
    });
    QVERIFY(!serialOk);
    QVERIFY(!valuesOk);
    QVERIFY(!setOk);
    QVERIFY(!channelOk);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(closes.count(), 0);
}

// A reading is of the moment its reply came, however long it took.
void TestCollection4306A::readingArrivalIsWhenTheReplyCame()
{
    Sim4306A::Config config = plateauConfig();
    config.lateMs = 250;   // inside the read window
    Sim4306A sim(config);
    Collection4306A driver;
    // -1 stands for no reading yet.
    QCOMPARE(driver.lastReadingArrival(), qint64(-1));
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    bool ok = false;
    onWorker([&] { ok = driver.SetChannels(repeated(4, channel(blockFor(0)))); });
    QVERIFY(ok);

    // The fault is set after SetChannels, so the one late reply it allows is spent on the reading
    // and not on the setup.
    sim.setFault(Sim4306A::Fault::Late, 1);
    QStringList values;
    const qint64 asked = DeviceLink::arrivalNow();
    onWorker([&] { ok = driver.ReadValues(values); });
    const qint64 returned = DeviceLink::arrivalNow();
    QVERIFY(ok);
    const qint64 arrived = driver.lastReadingArrival();
    // arrivalNow() counts in nanoseconds, so 250 ms is 250,000,000. This lower bound rejects a
    // stamp taken when the request went out, and the check against returned rejects one later than
    // the call.
    QVERIFY2(arrived - asked >= 250 * 1000000LL, qPrintable(QString::number((arrived - asked) / 1000000)));
    QVERIFY(arrived <= returned);

    // A failed reading leaves the time of the last good one.
    sim.setFault(Sim4306A::Fault::NotANumber);
    onWorker([&] { ok = driver.ReadValues(values); });
    QVERIFY(!ok);
    QCOMPARE(driver.lastReadingArrival(), arrived);
}

// The worker is held between handing the request over and taking the reply,
// while the reply arrives: the reading is of the moment it arrived, well
// before the worker took it.
void TestCollection4306A::readingStampedWhenItArrivesNotWhenTaken()
{
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    bool ok = false;
    onWorker([&] { ok = driver.SetChannels(repeated(4, channel(blockFor(0)))); });
    QVERIFY(ok);

    constexpr int HoldMs = 200;
    std::atomic<qint64> queuedAt{-1};
    // Runs in the worker, right after it has handed the request over.
    const QMetaObject::Connection hold = connect(
        &driver.link(), &DeviceLink::Write_signals, &driver.link(),
        [&] {
            // The direct connection makes this run inside ReadValues on the worker, so sleeping
            // here leaves the GUI thread free to receive the reply. The 10 s limit turns a reply
            // that never comes into a failed test instead of a hang.
            QElapsedTimer waited;
            waited.start();
            while (driver.link().pendingReplies() == 0 && !waited.hasExpired(10000))
                QThread::msleep(1);
            // Read only once the reply is seen in the queue, so a stamp made on arrival cannot be
            // later than this. The sleep that follows sets a stamp made on taking at least 200 ms
            // apart from it.
            queuedAt = DeviceLink::arrivalNow();
            QThread::msleep(HoldMs);
        },
        Qt::DirectConnection);
    QStringList values;
    onWorker([&] { ok = driver.ReadValues(values); });
    // The lambda refers to locals of this test and would hold up every later request, so it is
    // removed as soon as the reading is done.
    disconnect(hold);
    QVERIFY(ok);
    QCOMPARE(values.size(), 4);
    QVERIFY(queuedAt > 0);
    const qint64 arrived = driver.lastReadingArrival();
    // Stamped when taken, it would be at least HoldMs after it was queued.
    QVERIFY2(arrived <= queuedAt,
             qPrintable(QStringLiteral("stamped %1 ms after it was queued").arg((arrived - queuedAt) / 1e6)));
}

void TestCollection4306A::refusedChannelLists_data()
{
    QTest::addColumn<QList<Struct_Channel>>("records");
    QTest::addColumn<bool>("ok");

    const Struct_Channel good = channel(blockFor(1));
    // Copies the good record and replaces one field, chosen by member pointer, so that each row
    // differs from an accepted record in a single text.
    const auto with = [&good](QString Struct_Channel::*field, const QString &text) {
        Struct_Channel record = good;
        record.*field = text;
        return record;
    };
    // The bad record comes second: the whole list has to be checked before the first block is
    // sent, or the request count would have moved.
    QTest::newRow("text coefficient") << QList<Struct_Channel>{good, with(&Struct_Channel::B, "abc")} << false;
    QTest::newRow("empty coefficient") << QList<Struct_Channel>{with(&Struct_Channel::D, "")} << false;
    QTest::newRow("beyond float range") << QList<Struct_Channel>{with(&Struct_Channel::A, "1e40")} << false;
    QTest::newRow("not a number") << QList<Struct_Channel>{with(&Struct_Channel::C, "nan")} << false;
    QTest::newRow("seventeen records") << repeated(17, good) << false;
    QTest::newRow("blanks around a number") << QList<Struct_Channel>{with(&Struct_Channel::A, " -4.5 ")} << true;
    QTest::newRow("empty list") << QList<Struct_Channel>{} << true;
}

void TestCollection4306A::refusedChannelLists()
{
    QFETCH(QList<Struct_Channel>, records);
    QFETCH(bool, ok);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    // Opening has already cost a request, so the count is taken here and compared later, not
    // expected to be zero.
    const int requests = sim.requestCount();
    bool setOk = !ok;
    onWorker([&] { setOk = driver.SetChannels(records); });
    QCOMPARE(setOk, ok);
    if (!ok)
        QCOMPARE(sim.requestCount(), requests);   // nothing half-sent
    if (records.isEmpty()) {
        bool readOk = true;
        onWorker([&] {
            QStringList values;
            readOk = driver.ReadValues(values);
        });
        QVERIFY(!readOk);   // no channels configured
    }
}

void TestCollection4306A::getChannelRange_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("ok");
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 15 << true;
    QTest::newRow("below") << -1 << false;
    QTest::newRow("above") << 16 << false;
}

void TestCollection4306A::getChannelRange()
{
    QFETCH(int, position);
    QFETCH(bool, ok);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    const int requests = sim.requestCount();
    // The marks show whether a refused call touched its output arguments: they must still read "x"
    // afterwards.
    QString c1 = "x", c2 = "x", c3 = "x", c4 = "x";
    bool result = !ok;
    onWorker([&] { result = driver.GetChannel(position, c1, c2, c3, c4); });
    QCOMPARE(result, ok);
    if (!ok) {
        QCOMPARE(QStringList({c1, c2, c3, c4}), QStringList({"x", "x", "x", "x"}));
        QCOMPARE(sim.requestCount(), requests);
    } else {
        QCOMPARE(c2, QStringLiteral("3950.00000000"));   // default thermistor
    }
}

// Replies that arrive while no Read waits stay queued and come out oldest first.
void TestCollection4306A::rawFramesQueuedInOrder()
{
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    // Sent in upper case, while the block request below is in lower case: Write takes both, and
    // the replies come out in lower case either way.
    const QString identity = QString::fromLatin1(readRequest(1, IdentityRegister, 5).toHex()).toUpper();
    const QString block = QString::fromLatin1(readRequest(1, coefficientRegister(0), 8).toHex());
    QVERIFY(driver.Write(identity));
    QVERIFY(driver.Write(block));
    QTRY_COMPARE(driver.link().pendingReplies(), 2);
    // The handshake made by Open and the two frames written here.
    QCOMPARE(sim.requestCount(), 3);
    QString first, second;
    bool ok1 = false, ok2 = false;
    onWorker([&] {
        ok1 = driver.Read(first);
        ok2 = driver.Read(second);
    });
    QVERIFY(ok1);
    QVERIFY(ok2);
    QCOMPARE(first, QString::fromLatin1(readReply(1, "4306A00001").toHex()));
    // 21 bytes as hex: address, function code and byte count, then 16 data bytes for four floats,
    // and two of CRC. The start "010310" is address 1, function 3 and 0x10 = 16 bytes.
    QCOMPARE(second.size(), 42);
    QVERIFY(second.startsWith("010310"));
    QCOMPARE(second, second.toLower());
}

void TestCollection4306A::writeRefusesNonHex_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("odd length") << "0103000";
    // Twelve characters, so the length is even and only the final x makes it invalid.
    QTest::newRow("not hex") << "01030001000x";
    QTest::newRow("blank") << "0103 00010001";
    QTest::newRow("empty") << "";
}

void TestCollection4306A::writeRefusesNonHex()
{
    QFETCH(QString, data);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, "tcp")));
    QSignalSpy writes(&driver.link(), &DeviceLink::Write_signals);
    QVERIFY(!driver.Write(data));
    QCOMPARE(writes.count(), 0);
}

void TestCollection4306A::splitRepliesAreJoined_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("pty") << "pty";
}

void TestCollection4306A::splitRepliesAreJoined()
{
    QFETCH(QString, link);
    Sim4306A::Config config = plateauConfig();
    config.splitGapMs = 12;   // still more than one look of the driver apart
    Sim4306A sim(config);
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, link)));
    // Set after Open, so the handshake reply arrives whole. The fault then stays on for the
    // coefficient writes, the sixteen readings and the identity, which are replies of different
    // lengths.
    sim.setFault(Sim4306A::Fault::Split);
    bool ok = false;
    QStringList values;
    QString serial;
    onWorker([&] {
        ok = driver.SetChannels(repeated(16, channel(blockFor(3))))
             && driver.ReadValues(values) && driver.GetSerialNumber(serial);
    });
    QVERIFY(ok);
    QCOMPARE(values.size(), 16);
    QCOMPARE(serial, QStringLiteral("4306A00001"));
}

void TestCollection4306A::peerDisconnectCloses_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("pty") << "pty";
}

void TestCollection4306A::peerDisconnectCloses()
{
    QFETCH(QString, link);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openIn(driver, endpoint(sim, link)));
    sim.disconnectAll();
    // The driver learns of the lost link through events on this thread, so the check has to keep
    // the event loop turning until they are served.
    QTRY_VERIFY(!driver.IsOpen());
    bool ok = true;
    bool closed = true;
    onWorker([&] {
        QStringList values;
        // With ||, ReadValues is still tried after SetChannels has failed, and ok stays false only
        // when both refuse.
        ok = driver.SetChannels({channel(blockFor(0))}) || driver.ReadValues(values);
        closed = driver.Close();
    });
    QVERIFY(!ok);
    QVERIFY(!closed);   // already closed
}

void TestCollection4306A::deletingDriverClosesLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("pty") << "pty";
}

void TestCollection4306A::deletingDriverClosesLink()
{
    QFETCH(QString, link);
    Sim4306A sim(plateauConfig());
    const Endpoint e = endpoint(sim, link);
    QSignalSpy gone(&sim, &Sim4306A::clientDisconnected);
    // Made on the heap so that the test decides when the destructor runs, with no Close before it.
    auto *driver = new Collection4306A;
    QVERIFY(openIn(*driver, e));
    delete driver;
    // Only the TCP row waits for the simulator to see the client go; the pty row rests on the
    // second driver being able to open the same endpoint.
    if (link == QLatin1String("tcp"))
        QTRY_COMPARE(gone.count(), 1);
    // The port is free again: a new driver opens it.
    Collection4306A next;
    QVERIFY(openIn(next, e));
}

// Supplies a QCoreApplication, whose event loop the link needs on this thread, without asking for
// a display.
QTEST_GUILESS_MAIN(TestCollection4306A)
#include "tst_collection4306a.moc"
