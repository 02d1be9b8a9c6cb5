// The acquisition-unit driver against a misbehaving unit: every fault gives
// a false result (never a wrong value, never a crash), and the driver works
// again once the unit behaves. These tests wait out the read time-outs, or
// hold the link up for longer than they last.

#include "devices/Collection4306A.h"
#include "Sim4306A.h"
#include "ObjectThread.h"
#include "WorkerCall.h"

#include <QElapsedTimer>
#include <QVector>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <cmath>

using namespace Protocol4306A;

namespace {

Sim4306A::Config plateauConfig()
{
    Sim4306A::Config config;
    config.noise = 0;
    config.offsetSpread = 0;
    config.seed = 3;
    config.lateMs = 700;
    config.profile = SimProfile(37, {{37, 1e9}}, 0, 1);
    return config;
}

Struct_Channel channel()
{
    Struct_Channel record;
    record.Unit = QStringLiteral("℃");
    record.A = QStringLiteral("-4.0");
    record.B = QStringLiteral("4000");
    record.C = QStringLiteral("0");
    record.D = QStringLiteral("0");
    return record;
}

bool openIn(Collection4306A &driver, const QString &mode, const QString &ip, const QString &port)
{
    bool ok = false;
    onWorker([&] { ok = driver.Open(mode, ip, port); });
    return ok;
}

bool openTcp(Collection4306A &driver, Sim4306A &sim)
{
    if (!sim.listenTcp(0))
        return false;
    return openIn(driver, QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.tcpPort()));
}

// Runs one operation on a worker. The channels are set up first (while the
// unit still behaves) for the operations that need them.
bool operation(Collection4306A &driver, const QString &name)
{
    bool ok = false;
    onWorker([&] {
        QString text, c1, c2, c3, c4;
        QStringList values;
        if (name == QLatin1String("serial"))
            ok = driver.GetSerialNumber(text);
        else if (name == QLatin1String("set"))
            ok = driver.SetChannels({channel(), channel(), channel()});
        else if (name == QLatin1String("values"))
            ok = driver.ReadValues(values) && values.size() == 3 && values.at(0).startsWith("37.0");
        else if (name == QLatin1String("channel"))
            ok = driver.GetChannel(2, c1, c2, c3, c4) && c2 == QLatin1String("4000.00000000");
    });
    return ok;
}

} // namespace

class TestCollection4306AFaults : public QObject
{
    Q_OBJECT

private slots:
    void misbehaviour_data();
    void misbehaviour();
    void staleReplyNeverAnswersNextRequest_data();
    void staleReplyNeverAnswersNextRequest();
    void lateUnitNeverAnswersAnotherRequest();
    void wrongReplyOfRightLengthRefused_data();
    void wrongReplyOfRightLengthRefused();
    void strayFramesKeepOperationBounded();
    void openProbeNamed_data();
    void openProbeNamed();
    void handshakeUnanswered();
    void readTimeoutDropsPartialFrame();
    void heldGuiThreadMovesNoReply();
};

void TestCollection4306AFaults::misbehaviour_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("ok");

    // A late reply is never taken: after an unanswered attempt the link must
    // fall quiet before the next request, so a unit that always answers late
    // fails every operation. A reply held back and glued to the next one
    // answers the retry of the same request.
    const struct {
        const char *fault;
        bool serial, set, values, channel;
    } rows[] = {
        {"noreply", false, false, false, false},
        {"late", false, false, false, false},
        {"merge", false, true, true, false},
        {"badcrc", false, false, false, false},
        {"wrongaddr", false, false, false, false},
        {"garbage", false, false, false, false},
        {"short", false, false, false, false},
        {"nan", true, true, false, false},
        {"disconnect", false, false, false, false},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s serial", row.fault) << row.fault << "serial" << row.serial;
        QTest::addRow("%s set", row.fault) << row.fault << "set" << row.set;
        QTest::addRow("%s values", row.fault) << row.fault << "values" << row.values;
        QTest::addRow("%s channel", row.fault) << row.fault << "channel" << row.channel;
    }
}

void TestCollection4306AFaults::misbehaviour()
{
    QFETCH(QString, fault);
    QFETCH(QString, op);
    QFETCH(bool, ok);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openTcp(driver, sim));
    QVERIFY(operation(driver, "set"));   // three channels configured

    Sim4306A::Fault f;
    QVERIFY(Sim4306A::faultFromName(fault, f));
    sim.setFault(f);
    QCOMPARE(operation(driver, op), ok);

    sim.setFault(Sim4306A::Fault::None);
    if (f == Sim4306A::Fault::Disconnect) {
        QTRY_VERIFY(!driver.IsOpen());
        QVERIFY(!operation(driver, op));
        QVERIFY(openIn(driver, "网络", "127.0.0.1", QString::number(sim.tcpPort())));
    }
    QVERIFY(operation(driver, "set"));
    QVERIFY2(operation(driver, op), "the driver recovers once the unit behaves");
}

// A reply that comes after its request gave up, or that is glued to the
// next one, is never taken as the answer to a different request.
void TestCollection4306AFaults::staleReplyNeverAnswersNextRequest_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("late") << "late";
    QTest::newRow("merged") << "merge";
}

void TestCollection4306AFaults::staleReplyNeverAnswersNextRequest()
{
    QFETCH(QString, fault);
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openTcp(driver, sim));
    QVERIFY(operation(driver, "set"));
    Sim4306A::Fault f;
    QVERIFY(Sim4306A::faultFromName(fault, f));
    // Late: only the identity reply is late. Merge: it is held back and sent
    // together with the reply to the next request.
    sim.setFault(f, f == Sim4306A::Fault::Late ? 1 : 2);

    bool serialOk = true;
    bool channelOk = false;
    bool valuesOk = false;
    QString c1, c2, c3, c4;
    QStringList values;
    bool landed = false;
    onWorker([&] {
        QString serial;
        serialOk = driver.GetSerialNumber(serial);
        // The late identity lands while nothing waits; a held-back one only
        // with the next reply.
        landed = f != Sim4306A::Fault::Late || driver.link().waitQueued(10000);
        channelOk = driver.GetChannel(0, c1, c2, c3, c4);
        valuesOk = driver.ReadValues(values);
    });
    QVERIFY(!serialOk);
    QVERIFY(landed);
    QVERIFY(channelOk);
    QCOMPARE(c1, QStringLiteral("-4.00000000"));
    QCOMPARE(c2, QStringLiteral("4000.00000000"));
    QVERIFY(valuesOk);
    QCOMPARE(values.size(), 3);
    for (const QString &value : values)
        QVERIFY2(value.startsWith("37.0"), qPrintable(value));
}

// Every reply 0.7 s late, past the read window: the coefficient block that
// answers GetChannel late has the shape of four temperatures, and must not
// become the next ReadValues' result. The link thread is held while it
// arrives, until the next request has been handed over, so that it is still
// unread in the socket when that request goes out (as under a heavy load).
void TestCollection4306AFaults::lateUnitNeverAnswersAnotherRequest()
{
    Sim4306A sim(plateauConfig());
    Collection4306A driver;
    QVERIFY(openTcp(driver, sim));
    bool set = false;
    onWorker([&] { set = driver.SetChannels({channel(), channel(), channel(), channel()}); });
    QVERIFY(set);

    sim.setFault(Sim4306A::Fault::Late);
    std::atomic_int lateReplies{0};
    connect(&sim, &Sim4306A::replySent, &sim, [&lateReplies] { ++lateReplies; });
    std::atomic_int handedOver{0};
    connect(&driver.link(), &DeviceLink::Write_signals, &driver.link(), [&handedOver] { ++handedOver; },
            Qt::DirectConnection);
    bool channelOk = true;
    bool valuesOk = true;
    QStringList values;
    onWorker([&] {
        QString c1, c2, c3, c4;
        channelOk = driver.GetChannel(0, c1, c2, c3, c4);
        const int before = handedOver;
        QMetaObject::invokeMethod(&driver.link(), [&, before] {
            QElapsedTimer held;
            held.start();
            while ((lateReplies == 0 || handedOver == before) && !held.hasExpired(10000))
                QThread::msleep(1);
        }, Qt::QueuedConnection);
        valuesOk = driver.ReadValues(values);
    });
    QVERIFY(!channelOk);
    QVERIFY2(!valuesOk, qPrintable(values.join(' ')));
    QVERIFY(values.isEmpty());

    sim.setFault(Sim4306A::Fault::None);
    onWorker([&] { valuesOk = driver.ReadValues(values); });
    QVERIFY(valuesOk);
    QCOMPARE(values.size(), 4);
    for (const QString &value : values)
        QVERIFY2(value.startsWith("37.0"), qPrintable(value));
}

namespace {

// A unit scripted by hand on loopback TCP: it answers the handshake and
// echoes coefficient writes; every read request gets what answerRead makes.
class ScriptedUnit : public QObject
{
public:
    std::function<void(QTcpSocket *, const QByteArray &request)> answerRead;
    int readRequests = 0;
    QList<qint64> readTimes;   // ms from listen() to each read request

    bool listen()
    {
        m_clock.start();
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *peer = m_server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [this, peer] {
                QByteArray buffer = peer->readAll();
                QList<QByteArray> requests;
                takeRequests(buffer, requests);
                for (const QByteArray &request : requests) {
                    if (request.startsWith(handshakeRequest()))
                        peer->write(readReply(1, QByteArray(1, 1)));
                    else if (quint8(request.at(1)) == 0x10)
                        peer->write(request);
                    else {
                        ++readRequests;
                        readTimes.append(m_clock.elapsed());
                        answerRead(peer, request);
                    }
                }
            });
        });
        return true;
    }
    QString port() const { return QString::number(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QElapsedTimer m_clock;
};

QByteArray withCrc(QByteArray frame)
{
    frame.chop(2);
    return appendCrc(frame);
}

} // namespace

// Frames of the right length whose function code, byte count or address is
// not that of a reply to the request are refused; the driver reads no value
// from them.
void TestCollection4306AFaults::wrongReplyOfRightLengthRefused_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::newRow("function 04") << 1 << 0x04;
    QTest::newRow("function 10") << 1 << 0x10;
    QTest::newRow("function 83") << 1 << 0x83;
    QTest::newRow("byte count 07") << 2 << 0x07;
    QTest::newRow("byte count 09") << 2 << 0x09;
    QTest::newRow("address 02") << 0 << 0x02;
}

void TestCollection4306AFaults::wrongReplyOfRightLengthRefused()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    ScriptedUnit unit;
    unit.answerRead = [&](QTcpSocket *peer, const QByteArray &) {
        QByteArray reply = readReply(1, floatBytes(25.0f) + floatBytes(26.0f));
        reply[offset] = char(value);
        peer->write(withCrc(reply));
    };
    QVERIFY(unit.listen());
    Collection4306A driver;
    QVERIFY(openIn(driver, "网络", "127.0.0.1", unit.port()));
    bool set = false;
    bool read = true;
    QStringList values;
    onWorker([&] {
        set = driver.SetChannels({channel(), channel()});
        read = driver.ReadValues(values);
    });
    QVERIFY(set);
    QVERIFY2(!read, qPrintable(values.join(' ')));
    QVERIFY(values.isEmpty());
    QCOMPARE(unit.readRequests, 4);   // each wrong frame failed one attempt
}

// A unit that keeps sending wrong frames: each ends its attempt at once, so
// one ReadValues is over after its four attempts and their guard times, not
// after every frame has been waited for.
void TestCollection4306AFaults::strayFramesKeepOperationBounded()
{
    ScriptedUnit unit;
    QList<QPointer<QTcpSocket>> peers;
    unit.answerRead = [&](QTcpSocket *peer, const QByteArray &) { peers.append(peer); };
    QVERIFY(unit.listen());
    QTimer stray;
    stray.setInterval(400);
    connect(&stray, &QTimer::timeout, this, [&] {
        for (QTcpSocket *peer : qAsConst(peers))
            if (peer)
                peer->write(errorReply(1, 0x03, 0x02));
    });
    stray.start();

    Collection4306A driver;
    QVERIFY(openIn(driver, "网络", "127.0.0.1", unit.port()));
    bool set = false;
    bool read = true;
    QStringList values;
    QElapsedTimer clock;
    qint64 took = 0;
    onWorker([&] {
        set = driver.SetChannels({channel()});
        clock.start();
        read = driver.ReadValues(values);
        took = clock.elapsed();
    });
    QVERIFY(set);
    QVERIFY(!read);
    QCOMPARE(unit.readRequests, 4);
    // Four read windows and three guard times at the most.
    QVERIFY2(took < 4 * 500 + 3 * 600 + 500, qPrintable(QString::number(took)));
}

// One channel answered with no number (an open probe): the value is
// refused, the attempts are paused like those after any other bad reply,
// and the driver names the channel instead of failing as if the link had.
void TestCollection4306AFaults::openProbeNamed_data()
{
    QTest::addColumn<int>("probe");
    QTest::addColumn<int>("badAnswers");
    QTest::addColumn<bool>("ok");
    QTest::newRow("first channel") << 0 << 99 << false;
    QTest::newRow("channel 8") << 7 << 99 << false;
    QTest::newRow("last channel") << 15 << 99 << false;
    QTest::newRow("reads again on the third attempt") << 11 << 2 << true;
}

void TestCollection4306AFaults::openProbeNamed()
{
    QFETCH(int, probe);
    QFETCH(int, badAnswers);
    QFETCH(bool, ok);
    ScriptedUnit unit;
    int answers = 0;
    unit.answerRead = [&](QTcpSocket *peer, const QByteArray &) {
        QByteArray data;
        for (int j = 0; j < 16; ++j)
            data += floatBytes(j == probe && answers < badAnswers ? std::nanf("") : 20.0f + j);
        ++answers;
        peer->write(readReply(1, data));
    };
    QVERIFY(unit.listen());
    Collection4306A driver;
    QVERIFY(openIn(driver, "网络", "127.0.0.1", unit.port()));
    bool set = false;
    bool read = !ok;
    int refused = -2;
    QStringList values;
    onWorker([&] {
        set = driver.SetChannels(QVector<Struct_Channel>(16, channel()).toList());
        read = driver.ReadValues(values);
        refused = driver.refusedChannel();
    });
    QVERIFY(set);
    QCOMPARE(read, ok);
    if (ok) {
        QCOMPARE(values.size(), 16);
        QCOMPARE(values.at(probe), QString::number(20.0 + probe, 'f', 6));
        QCOMPARE(refused, -1);
        QCOMPARE(unit.readRequests, badAnswers + 1);
    } else {
        QVERIFY(values.isEmpty());
        QCOMPARE(refused, probe);
        QCOMPARE(unit.readRequests, 4);
    }
    for (int i = 1; i < unit.readTimes.size(); ++i) {
        const qint64 pause = unit.readTimes.at(i) - unit.readTimes.at(i - 1);
        QVERIFY2(pause >= 250, qPrintable(QStringLiteral("attempt %1 followed after %2 ms").arg(i + 1).arg(pause)));
    }
}

void TestCollection4306AFaults::handshakeUnanswered()
{
    Sim4306A sim(plateauConfig());
    QVERIFY(sim.listenTcp(0));
    const QString port = QString::number(sim.tcpPort());
    QSignalSpy gone(&sim, &Sim4306A::clientDisconnected);
    sim.setFault(Sim4306A::Fault::NoReply);
    Collection4306A driver;
    QVERIFY(!openIn(driver, "网络", "127.0.0.1", port));
    QVERIFY(!driver.IsOpen());
    QTRY_COMPARE(gone.count(), 1);   // the link was closed, not left open
    sim.setFault(Sim4306A::Fault::None);
    QVERIFY(openIn(driver, "网络", "127.0.0.1", port));
}

// A unit scripted byte by byte: a partial frame left when Read gives up is
// dropped and never glued to the next reply.
void TestCollection4306AFaults::readTimeoutDropsPartialFrame()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket *peer = nullptr;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        peer = server.nextPendingConnection();
        connect(peer, &QTcpSocket::readyRead, peer, [&] {
            if (peer->readAll().startsWith(handshakeRequest()))
                peer->write(readReply(1, QByteArray(1, 1)));
        });
    });
    Collection4306A driver;
    QVERIFY(openIn(driver, "网络", "127.0.0.1", QString::number(server.serverPort())));
    QVERIFY(peer);

    const QByteArray identity = readReply(1, "4306A00001");
    const QByteArray block = readReply(1, QByteArray(16, '\x01'));
    peer->write(identity.left(9));
    peer->flush();
    QString reply;
    bool first = true;
    onWorker([&] { first = driver.Read(reply); });
    QVERIFY(!first);

    // The rest of the cut frame, then a whole one.
    peer->write(identity.mid(9) + block);
    peer->flush();
    bool second = false;
    onWorker([&] { second = driver.Read(reply); });
    QVERIFY(second);
    QCOMPARE(reply, QString::fromLatin1(block.toHex()));
}

// The unit, in a thread of its own, answers 250 ms late while the GUI thread
// is held for 3 s: the request goes out at once and the reading is of the
// moment its reply arrived, not of when the GUI thread was free again.
void TestCollection4306AFaults::heldGuiThreadMovesNoReply()
{
    ObjectThread<Sim4306A> unit([] {
        Sim4306A::Config config = plateauConfig();
        config.lateMs = 250;
        auto *sim = new Sim4306A(config);
        sim->listenTcp(0);
        return sim;
    });
    std::atomic<qint64> repliedAt{-1};
    unit.call([&repliedAt](Sim4306A &sim) {
        QObject::connect(&sim, &Sim4306A::replySent, &sim, [&repliedAt] { repliedAt = DeviceLink::arrivalNow(); });
    });
    Collection4306A driver;
    QVERIFY(openIn(driver, QStringLiteral("网络"), QStringLiteral("127.0.0.1"),
                   QString::number(unit.object()->tcpPort())));
    bool setOk = false;
    onWorker([&] { setOk = driver.SetChannels(QVector<Struct_Channel>(16, channel()).toList()); });
    QVERIFY(setOk);
    unit.call([](Sim4306A &sim) { sim.setFault(Sim4306A::Fault::Late, 1); });

    std::atomic_bool asked{false};
    connect(&driver.link(), &DeviceLink::Write_signals, &driver.link(), [&asked] { asked = true; },
            Qt::DirectConnection);
    bool readOk = false;
    QStringList values;
    QThread *worker = QThread::create([&] { readOk = driver.ReadValues(values); });
    worker->start();
    while (!asked)
        QThread::msleep(1);
    QThread::msleep(3000);   // serves no event meanwhile
    const qint64 resumed = DeviceLink::arrivalNow();
    worker->wait();
    delete worker;
    QVERIFY(readOk);
    QCOMPARE(values.size(), 16);
    // The simulator notes its reply just after writing it.
    const double lateMs = (driver.lastReadingArrival() - repliedAt) / 1e6;
    // Stamped when the GUI thread was free again, it would be 2750 ms late.
    QVERIFY2(qAbs(lateMs) < 200, qPrintable(QStringLiteral("stamped %1 ms after the reply").arg(lateMs)));
    QVERIFY(driver.lastReadingArrival() < resumed);
}

QTEST_GUILESS_MAIN(TestCollection4306AFaults)
#include "tst_collection4306a_faults.moc"
