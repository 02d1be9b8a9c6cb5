// The shared serial/TCP link: framing into the reply queue, opens that are
// given up, peers that go away, and deletion while connected.

#include "devices/DeviceLink.h"
#include "LineFramer.h"
#include "Sim4306A.h"

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

class TestDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void repliesAreFramedInOrder();
    void clearRepliesDropsQueueAndPartial();
    void lateTcpConnectionIsClosed();
    void lateSerialOpenIsClosed();
    void failedOpensLeaveLinkClosed();
    void peerCloseEndsLink();
    void hungUpTerminalEndsLink_data();
    void hungUpTerminalEndsLink();
    void markClosedIsImmediate();
    void deletingLinkCloses();

private:
    QTcpServer *m_server = nullptr;
    QList<QTcpSocket *> m_peers;
};

void TestDeviceLink::init()
{
    m_server = new QTcpServer;
    QVERIFY(m_server->listen(QHostAddress::LocalHost));
    m_peers.clear();
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *peer = m_server->nextPendingConnection())
            m_peers.append(peer);
    });
}

void TestDeviceLink::cleanup()
{
    delete m_server;   // its accepted sockets go with it
    m_server = nullptr;
}

namespace {

// Frames lines and notes, after each pass, what is left unframed: a test
// waits on it to know that the link has taken a partial reply in.
DeviceLink::Framer watchedLineFramer(QList<QByteArray> &left)
{
    return [&left](QByteArray &buffer, QList<QByteArray> &replies) {
        lineFramer(buffer, replies);
        left.append(buffer);
    };
}

} // namespace

void TestDeviceLink::repliesAreFramedInOrder()
{
    DeviceLink link;
    QList<QByteArray> left;
    link.setFramer(watchedLineFramer(left));
    link.beginOpen();
    link.openTcp("127.0.0.1", m_server->serverPort());
    QTRY_VERIFY(link.isOpen());
    QCOMPARE(link.kind(), DeviceLink::Tcp);
    QTRY_COMPARE(m_peers.size(), 1);

    // A reply split across two arrivals.
    m_peers.first()->write("25.3");
    QTRY_COMPARE(left, QList<QByteArray>{"25.3"});
    QCOMPARE(link.pendingReplies(), 0);
    m_peers.first()->write("456\r\nsecond\nthi");
    QTRY_COMPARE(link.pendingReplies(), 2);
    QByteArray reply;
    QVERIFY(link.takeReply(reply));
    QCOMPARE(reply, QByteArray("25.3456\r\n"));
    QVERIFY(link.takeReply(reply));
    QCOMPARE(reply, QByteArray("second\n"));
    QVERIFY(!link.takeReply(reply));
    m_peers.first()->write("rd\n");
    QTRY_COMPARE(link.pendingReplies(), 1);
    QCOMPARE(link.takeAllReplies(), QList<QByteArray>{"third\n"});

    // What the link writes reaches the peer.
    link.write("READ?\r\n");
    QTRY_COMPARE(m_peers.first()->bytesAvailable(), qint64(7));
    QCOMPARE(m_peers.first()->readAll(), QByteArray("READ?\r\n"));
}

void TestDeviceLink::clearRepliesDropsQueueAndPartial()
{
    DeviceLink link;
    QList<QByteArray> left;
    link.setFramer(watchedLineFramer(left));
    link.beginOpen();
    link.openTcp("127.0.0.1", m_server->serverPort());
    QTRY_COMPARE(m_peers.size(), 1);
    QTRY_VERIFY(link.isOpen());
    m_peers.first()->write("old\npart");
    QTRY_VERIFY(!left.isEmpty() && left.last() == "part");
    QCOMPARE(link.pendingReplies(), 1);
    link.clearReplies();
    QCOMPARE(link.pendingReplies(), 0);
    m_peers.first()->write("ial\nnew\n");
    QTRY_COMPARE(link.pendingReplies(), 2);
    QCOMPARE(link.takeAllReplies(), (QList<QByteArray>{"ial\n", "new\n"}));
}

// The worker gave up before the connection was made: when it completes, the
// link closes it instead of keeping a connection nobody uses.
void TestDeviceLink::lateTcpConnectionIsClosed()
{
    DeviceLink link;
    link.beginOpen();
    QVERIFY(!link.waitOpen(0, 0));
    link.openTcp("127.0.0.1", m_server->serverPort());
    QTRY_COMPARE(m_peers.size(), 1);
    QTcpSocket *peer = m_peers.first();
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!link.isOpen());
    QCOMPARE(link.kind(), DeviceLink::None);
    link.write("ignored");   // no link: nothing happens
}

void TestDeviceLink::lateSerialOpenIsClosed()
{
    Sim4306A sim(Sim4306A::Config{});
    const QString path = sim.openPty();
    QVERIFY(!path.isEmpty());
    DeviceLink link;
    link.beginOpen();
    QVERIFY(!link.waitOpen(0, 0));
    link.openSerial(path, 9600);
    QVERIFY(!link.isOpen());
    // The port was closed at once (only the object's deletion waits for
    // the event loop): it opens again.
    QSerialPort again(path);
    QVERIFY2(again.open(QIODevice::ReadWrite), qPrintable(again.errorString()));
}

void TestDeviceLink::failedOpensLeaveLinkClosed()
{
    DeviceLink link;
    link.beginOpen();
    link.openSerial("/dev/no-such-port", 9600);
    QVERIFY(!link.isOpen());

    quint16 closedPort;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    link.beginOpen();
    link.openTcp("127.0.0.1", closedPort);
    QTRY_VERIFY(link.openFailed());
    QVERIFY(!link.isOpen());

    // The same link still opens when the far end is there.
    link.openTcp("127.0.0.1", m_server->serverPort());
    QTRY_VERIFY(link.isOpen());
}

void TestDeviceLink::peerCloseEndsLink()
{
    DeviceLink link;
    link.setFramer(lineFramer);
    QSignalSpy lost(&link, &DeviceLink::lost);
    link.beginOpen();
    link.openTcp("127.0.0.1", m_server->serverPort());
    QTRY_COMPARE(m_peers.size(), 1);
    QTRY_VERIFY(link.isOpen());
    m_peers.first()->write("last words\n");
    m_peers.first()->flush();
    m_peers.first()->disconnectFromHost();
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!link.isOpen());
    QCOMPARE(link.kind(), DeviceLink::None);
    link.write("after the end");   // must not touch the old socket
    link.close();
}

// When the far end of a terminal hangs up, the link ends once instead of
// reporting read errors on every pass of the event loop.
void TestDeviceLink::hungUpTerminalEndsLink_data()
{
    QTest::addColumn<bool>("keepSlaveOpen");
    QTest::newRow("master closed") << false;
    QTest::newRow("master closed, slave still held") << true;
}

void TestDeviceLink::hungUpTerminalEndsLink()
{
    QFETCH(bool, keepSlaveOpen);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    DeviceLink link;
    QSignalSpy lost(&link, &DeviceLink::lost);
    link.beginOpen();
    link.openSerial(QString::fromLocal8Bit(name), 9600);
    QVERIFY(link.isOpen());
    if (!keepSlaveOpen)
        ::close(slave);
    ::close(master);
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!link.isOpen());
    // The port goes with its notifier: a terminal that kept it would report
    // again on every pass.
    QTRY_VERIFY(link.findChildren<QSerialPort *>().isEmpty());
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    QCOMPARE(lost.count(), 1);
    if (keepSlaveOpen)
        ::close(slave);
}

void TestDeviceLink::markClosedIsImmediate()
{
    DeviceLink link;
    link.beginOpen();
    link.openTcp("127.0.0.1", m_server->serverPort());
    QTRY_VERIFY(link.isOpen());
    link.markClosed();
    QVERIFY(!link.isOpen());
    link.close();
    QTRY_COMPARE(m_peers.size(), 1);
    QTRY_COMPARE(m_peers.first()->state(), QAbstractSocket::UnconnectedState);
}

void TestDeviceLink::deletingLinkCloses()
{
    auto *link = new DeviceLink;
    link->beginOpen();
    link->openTcp("127.0.0.1", m_server->serverPort());
    QTRY_VERIFY(link->isOpen());
    QTRY_COMPARE(m_peers.size(), 1);
    delete link;
    QTRY_COMPARE(m_peers.first()->state(), QAbstractSocket::UnconnectedState);
}

QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
