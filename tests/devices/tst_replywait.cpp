// A driver's reply wait against a GUI thread that is busy (a slow disk, a
// database lock): the wait counts from the moment the request went out, and a
// reply that arrived while the GUI thread could not read it is still taken.
// The peer answers from a thread of its own, so it is not held up with the
// GUI thread.

#include "devices/DeviceLink.h"
#include "WorkerCall.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

void lineFramer(QByteArray &buffer, QList<QByteArray> &replies)
{
    int end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        replies.append(buffer.left(end + 1));
        buffer.remove(0, end + 1);
    }
}

// Answers every line with "re:" and the line, except "quiet", at once.
class EchoPeer : public QThread
{
public:
    std::atomic_int port{0};

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                    while (peer->canReadLine()) {
                        const QByteArray line = peer->readLine();
                        if (line != "quiet\n")
                            peer->write("re:" + line);
                    }
                });
            }
        });
        port = server.serverPort();
        exec();
    }
};

} // namespace

// The smallest driver on the shared plumbing, text lines over TCP.
class LineDriver : public QObject
{
    Q_OBJECT
public:
    LineDriver()
    {
        link.setFramer(lineFramer);
        link.attach(this, DeviceLink::Settings());
    }

    DeviceLink link;
    std::atomic_int stallAfterSendMs{0};

signals:
    void Open_signals(QString Mode, QString IP, int Port);
    void Write_signals(QString Data);
    void Close_signals();

public slots:
    void Open_slots(QString Mode, QString IP, int Port) { link.openFor(Mode, IP, Port); }
    void Write_slots(QString Data)
    {
        link.writeText(Data);
        if (const int ms = stallAfterSendMs.exchange(0))
            QThread::msleep(ms);   // the GUI thread busy right after the request went out
    }
    void Close_slots() { link.close(); }
    void SerialReadData_slots() { link.receive(); }
    void NetReadData_slots() { link.receive(); }
};

class TestReplyWait : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void guiThreadBusyBeforeSending();
    void guiThreadBusyAfterSending();
    void silentPeerStillTimesOut();

private:
    // Sends a line from a worker and waits for its answer (timeout 300 ms);
    // meanwhile the GUI thread is held up for stallMs as soon as the worker
    // has handed the line over.
    bool exchange(const QByteArray &line, int stallMs, QByteArray &reply);

    EchoPeer *m_peer = nullptr;
    LineDriver *m_driver = nullptr;
};

void TestReplyWait::init()
{
    m_peer = new EchoPeer;
    m_peer->start();
    QTRY_VERIFY(m_peer->port != 0);
    m_driver = new LineDriver;
    const QString port = QString::number(m_peer->port);
    const bool opened = onWorker([this, port] { return m_driver->link.requestOpen("网络", "127.0.0.1", port); });
    QVERIFY(opened);
}

void TestReplyWait::cleanup()
{
    delete m_driver;
    m_peer->quit();
    m_peer->wait();
    delete m_peer;
}

bool TestReplyWait::exchange(const QByteArray &line, int stallMs, QByteArray &reply)
{
    std::atomic_bool handedOver{false};
    const QMetaObject::Connection watch = connect(
        m_driver, &LineDriver::Write_signals, m_driver, [&handedOver] { handedOver = true; },
        Qt::DirectConnection);
    bool ok = false;
    QThread *worker = QThread::create([&] {
        ok = m_driver->link.requestWrite(QString::fromLatin1(line))
             && m_driver->link.waitReply(reply, 300, 10);
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (stallMs > 0) {
        while (!handedOver)
            QThread::msleep(1);
        QThread::msleep(stallMs);   // no event is served meanwhile
    }
    loop.exec();
    worker->wait();
    delete worker;
    disconnect(watch);
    return ok;
}

void TestReplyWait::guiThreadBusyBeforeSending()
{
    QByteArray reply;
    QVERIFY(exchange("ping\n", 1500, reply));
    QCOMPARE(reply, QByteArray("re:ping\n"));
}

void TestReplyWait::guiThreadBusyAfterSending()
{
    m_driver->stallAfterSendMs = 1500;
    QByteArray reply;
    QVERIFY(exchange("ping\n", 0, reply));
    QCOMPARE(reply, QByteArray("re:ping\n"));
}

void TestReplyWait::silentPeerStillTimesOut()
{
    QByteArray reply;
    QVERIFY(!exchange("quiet\n", 0, reply));
    QVERIFY(exchange("again\n", 0, reply));
    QCOMPARE(reply, QByteArray("re:again\n"));
}

QTEST_GUILESS_MAIN(TestReplyWait)
#include "tst_replywait.moc"
