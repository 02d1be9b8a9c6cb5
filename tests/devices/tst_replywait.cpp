// A driver's reply wait and the times of its replies.
//
// A link made by a driver lives in the link thread: whatever holds up the
// GUI thread (a slow disk, a database lock, a long query), a request goes
// out when the worker hands it over and a reply keeps the moment it arrived.
// A link whose own thread is busy still counts its wait from the moment the
// request went out, and takes a reply that arrived meanwhile.
//
// The peer answers from a thread of its own, so it is held up by neither.

#include "devices/DeviceLink.h"
#include "LineFramer.h"
#include "WorkerCall.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {

// Answers every line with "re:" and the line, except "quiet", after
// answerAfterMs; notes (DeviceLink's clock) when the last line came in and
// when its answer went out.
class EchoPeer : public QThread
{
public:
    std::atomic_int port{0};
    std::atomic_int answerAfterMs{0};
    std::atomic<qint64> receivedAt{-1};
    std::atomic<qint64> answeredAt{-1};

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                    while (peer->canReadLine()) {
                        const QByteArray line = peer->readLine();
                        receivedAt = DeviceLink::arrivalNow();
                        if (line == "quiet\n")
                            continue;
                        QTimer::singleShot(answerAfterMs.load(), peer, [this, peer, line] {
                            answeredAt = DeviceLink::arrivalNow();
                            peer->write("re:" + line);
                            peer->flush();
                        });
                    }
                });
            }
        });
        port = server.serverPort();
        exec();
    }
};

// Holds up the calling thread for ms, serving no event.
void hold(int ms)
{
    QThread::msleep(ms);
}

} // namespace

class TestReplyWait : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // The link in the link thread, the GUI thread held.
    void replyInFlightKeepsItsTime();
    void requestGoesOutWhileGuiThreadHeld();
    // The link's own thread busy.
    void linkThreadBusyBeforeSending();
    void linkThreadBusyAfterSending();
    void silentPeerStillTimesOut();
    void lateAnswerUnreadWhenAskingAgainIsDropped();

private:
    bool open(DeviceLink &link);
    // Sends a line from a worker and waits for its answer (timeout 300 ms);
    // meanwhile this thread is held up for holdMs as soon as the worker has
    // handed the line over.
    bool exchange(DeviceLink &link, const QByteArray &line, int holdMs, QByteArray &reply,
                  qint64 *arrivedAt = nullptr, int timeoutMs = 300);

    EchoPeer *m_peer = nullptr;
};

void TestReplyWait::init()
{
    m_peer = new EchoPeer;
    m_peer->start();
    QTRY_VERIFY(m_peer->port != 0);
}

void TestReplyWait::cleanup()
{
    m_peer->quit();
    m_peer->wait();
    delete m_peer;
}

bool TestReplyWait::open(DeviceLink &link)
{
    const QString port = QString::number(m_peer->port);
    return onWorker([&link, port] { return link.requestOpen("网络", "127.0.0.1", port); });
}

bool TestReplyWait::exchange(DeviceLink &link, const QByteArray &line, int holdMs, QByteArray &reply,
                             qint64 *arrivedAt, int timeoutMs)
{
    std::atomic_bool handedOver{false};
    const QMetaObject::Connection watch = connect(
        &link, &DeviceLink::Write_signals, &link, [&handedOver] { handedOver = true; }, Qt::DirectConnection);
    bool ok = false;
    QThread *worker = QThread::create([&] {
        ok = link.requestWrite(QString::fromLatin1(line)) && link.waitReply(reply, timeoutMs, arrivedAt);
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (holdMs > 0) {
        while (!handedOver)
            QThread::msleep(1);
        hold(holdMs);
    }
    loop.exec();
    worker->wait();
    delete worker;
    disconnect(watch);
    return ok;
}

// The peer answers 250 ms late while the GUI thread is held for a second:
// the reply is stamped when it came, not when the GUI thread is free again.
void TestReplyWait::replyInFlightKeepsItsTime()
{
    DeviceLink::Owned link = DeviceLink::create(DeviceLink::Settings(), lineFramer);
    QVERIFY(open(*link));
    m_peer->answerAfterMs = 250;
    QByteArray reply;
    qint64 arrived = -1;
    QVERIFY(exchange(*link, "ping\n", 1000, reply, &arrived, 2000));
    QCOMPARE(reply, QByteArray("re:ping\n"));
    const double lateMs = (arrived - m_peer->answeredAt) / 1e6;
    // Stamped when the GUI thread was free again, it would be 750 ms late.
    QVERIFY2(lateMs >= 0 && lateMs < 200, qPrintable(QStringLiteral("stamped %1 ms after it was sent").arg(lateMs)));
}

// A worker hands a request over while the GUI thread is held: it reaches the
// peer at once.
void TestReplyWait::requestGoesOutWhileGuiThreadHeld()
{
    DeviceLink::Owned link = DeviceLink::create(DeviceLink::Settings(), lineFramer);
    QVERIFY(open(*link));
    std::atomic<qint64> handedAt{-1};
    QThread *worker = QThread::create([&] {
        hold(100);   // the GUI thread is held by then
        handedAt = DeviceLink::arrivalNow();
        link->requestWrite(QStringLiteral("quiet\n"));
    });
    worker->start();
    hold(1000);
    worker->wait();
    delete worker;
    QTRY_VERIFY(m_peer->receivedAt >= 0);
    const double lateMs = (m_peer->receivedAt - handedAt) / 1e6;
    // Sent when the GUI thread was free again, it would go out 900 ms late.
    QVERIFY2(lateMs < 200, qPrintable(QStringLiteral("went out %1 ms after it was handed over").arg(lateMs)));
}

// Below, the link lives in this thread, which plays the link thread and can
// be held up.

void TestReplyWait::linkThreadBusyBeforeSending()
{
    DeviceLink link;
    link.setFramer(lineFramer);
    QVERIFY(open(link));
    QByteArray reply;
    QVERIFY(exchange(link, "ping\n", 1500, reply));
    QCOMPARE(reply, QByteArray("re:ping\n"));
}

void TestReplyWait::linkThreadBusyAfterSending()
{
    DeviceLink link;
    link.setFramer(lineFramer);
    QVERIFY(open(link));
    // Connected after the link's own slot: runs right after the line went out.
    connect(&link, &DeviceLink::Write_signals, &link, [] { hold(1500); });
    QByteArray reply;
    QVERIFY(exchange(link, "ping\n", 0, reply));
    QCOMPARE(reply, QByteArray("re:ping\n"));
}

void TestReplyWait::silentPeerStillTimesOut()
{
    DeviceLink link;
    link.setFramer(lineFramer);
    QVERIFY(open(link));
    QByteArray reply;
    QVERIFY(!exchange(link, "quiet\n", 0, reply));
    QVERIFY(exchange(link, "again\n", 0, reply));
    QCOMPARE(reply, QByteArray("re:again\n"));
}

// The answer to an earlier request reaches the socket while the link thread
// is held, so that it is still unread when the next request is handed over:
// it is dropped as that request goes out, and never taken as its answer.
void TestReplyWait::lateAnswerUnreadWhenAskingAgainIsDropped()
{
    DeviceLink::Owned link = DeviceLink::create(DeviceLink::Settings(), lineFramer);
    QVERIFY(open(*link));
    m_peer->answerAfterMs = 50;
    std::atomic_bool handedOver{false};
    bool answered = false;
    QByteArray reply;
    onWorker([&] {
        if (!link->requestWrite(QStringLiteral("one\n")) || !link->waitSent())
            return;
        // Holds the link thread until the next request has been handed over.
        QMetaObject::invokeMethod(link.get(), [&handedOver] {
            QElapsedTimer held;
            held.start();
            while (!handedOver && !held.hasExpired(10000))
                QThread::msleep(1);
        }, Qt::QueuedConnection);
        QElapsedTimer waited;
        waited.start();
        while (m_peer->answeredAt < 0 && !waited.hasExpired(10000))
            QThread::msleep(1);
        answered = m_peer->answeredAt >= 0 && link->requestAnswered(QStringLiteral("two\n"));
        handedOver = true;
        answered = answered && link->waitReply(reply, 2000);
    });
    QVERIFY(answered);
    QCOMPARE(reply, QByteArray("re:two\n"));
}

QTEST_GUILESS_MAIN(TestReplyWait)
#include "tst_replywait.moc"
