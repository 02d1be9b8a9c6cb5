// The link thread's end: the work handed over before it ends is done, work
// handed over while it ends is neither lost nor left waiting, and once it
// has ended nothing starts it again; a driver released after it is released
// in its caller's thread.
//
// The thread ends once per process, so the order of these functions matters.

#include "devices/Collection4306A.h"
#include "devices/CriteriaTavro4309.h"
#include "devices/DeviceLink.h"
#include "devices/FakeBleBackend.h"
#include "devices/LinkThread.h"

#include <QPointer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

class TestLinkThread : public QObject
{
    Q_OBJECT

private slots:
    void workRunsInTheLinkThread();
    void endsWhileWorkIsHandedOver();
    void nothingStartsItAgain();
    void driversReleasedAfterTheEnd();

private:
    // Made while the thread runs, released after it has ended.
    std::unique_ptr<Collection4306A> m_unit;
    std::unique_ptr<CriteriaTavro4309> m_thermometer;
    QPointer<FakeBleBackend> m_fake;
};

void TestLinkThread::workRunsInTheLinkThread()
{
    QThread *links = LinkThread::thread();
    QVERIFY(links);
    QVERIFY(links != QThread::currentThread());
    QThread *ranIn = nullptr;
    LinkThread::run([&ranIn] { ranIn = QThread::currentThread(); });
    QCOMPARE(ranIn, links);

    m_unit = std::make_unique<Collection4306A>();
    auto *fake = new FakeBleBackend;
    m_fake = fake;
    m_thermometer = std::make_unique<CriteriaTavro4309>(fake);
    QCOMPARE(m_unit->link().thread(), links);
    QCOMPARE(m_thermometer->thread(), QThread::currentThread());
    QCOMPARE(fake->thread(), links);
}

// Workers keep handing work over while the thread ends: every piece runs
// exactly once, and no worker is left blocked.
void TestLinkThread::endsWhileWorkIsHandedOver()
{
    constexpr int Workers = 4;
    constexpr int Pieces = 2000;
    std::atomic_int done{0};
    std::atomic_int started{0};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int w = 0; w < Workers; ++w) {
        workers.emplace_back(QThread::create([&] {
            ++started;
            for (int i = 0; i < Pieces; ++i)
                LinkThread::run([&done] { ++done; });
        }));
        workers.back()->start();
    }
    QTRY_COMPARE(started.load(), Workers);
    QTRY_VERIFY(done > 0);   // the thread ends while they are at it
    LinkThread::shutdown();
    QVERIFY(LinkThread::ended());
    for (auto &worker : workers)
        QVERIFY2(worker->wait(60000), "a worker was left waiting for the ended thread");
    QCOMPARE(done.load(), Workers * Pieces);
}

void TestLinkThread::nothingStartsItAgain()
{
    QVERIFY(LinkThread::ended());
    QCOMPARE(LinkThread::thread(), nullptr);
    QThread *ranIn = nullptr;
    LinkThread::run([&ranIn] { ranIn = QThread::currentThread(); });
    QCOMPARE(ranIn, QThread::currentThread());
    // A link made now stays with its maker.
    DeviceLink::Owned link = DeviceLink::create(DeviceLink::Settings(), {});
    QCOMPARE(link->thread(), QThread::currentThread());
    link.reset();
    LinkThread::shutdown();   // a second time changes nothing
    QCOMPARE(LinkThread::thread(), nullptr);
}

void TestLinkThread::driversReleasedAfterTheEnd()
{
    QVERIFY(!m_fake.isNull());
    m_unit.reset();
    m_thermometer.reset();
    QVERIFY(m_fake.isNull());   // gone with its driver, in this thread
    QCOMPARE(LinkThread::thread(), nullptr);

    // Drivers made after the end work in this thread alone.
    auto *fake = new FakeBleBackend;
    QPointer<FakeBleBackend> watched(fake);
    auto thermometer = std::make_unique<CriteriaTavro4309>(fake);
    QCOMPARE(fake->thread(), QThread::currentThread());
    thermometer.reset();
    QVERIFY(watched.isNull());
    QCOMPARE(LinkThread::thread(), nullptr);
}

QTEST_GUILESS_MAIN(TestLinkThread)
#include "tst_linkthread.moc"
