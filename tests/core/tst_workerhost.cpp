// The owner of a page's worker and drivers: start, stop, join and release in
// that order whichever way the page goes; a late notice or report of an old
// run never counts for a new one. And the detached workers: what a worker
// shares with its page is let go before the worker is counted as ended.

#include "core/WorkerHost.h"
#include "TestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What happened, in order, from whichever thread.
struct Trail {
    std::mutex mutex;
    QStringList steps;
    void add(const QString &step)
    {
        std::lock_guard<std::mutex> lock(mutex);
        steps << step;
    }
    QStringList all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return steps;
    }
};

// A worker that goes on until it is asked to stop.
std::function<void(quint64)> untilStopped(PageWorker &owner, Trail &trail)
{
    const std::atomic_bool &stop = owner.stopFlag();
    return [&stop, &trail](quint64) {
        trail.add("working");
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        trail.add("saw stop");
    };
}

void hooks(PageWorker &owner, Trail &trail)
{
    owner.onStop([&trail] { trail.add("stop"); });
    owner.onRelease([&trail] { trail.add("release"); });
}

} // namespace

class tst_WorkerHost : public QObject
{
    Q_OBJECT
private slots:
    void releaseStopsJoinsThenReleases_data();
    void releaseStopsJoinsThenReleases();
    void workerThatEndsIsJoinedAndReported();
    void lateNoticeOfAnOldRunIsDropped();
    void detachedWorkerLetsItsShareGoBeforeItEnds();
};

// However the owner is told to go (its release, or its destruction with the
// page), the worker has seen its stop flag and ended before the drivers go.
void tst_WorkerHost::releaseStopsJoinsThenReleases_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("release") << false;
    QTest::newRow("owner destroyed") << true;
}

void tst_WorkerHost::releaseStopsJoinsThenReleases()
{
    QFETCH(bool, destroy);
    Trail trail;
    auto owner = std::make_unique<PageWorker>();
    hooks(*owner, trail);
    QSignalSpy finished(owner.get(), &PageWorker::finished);
    QVERIFY(owner->start(untilStopped(*owner, trail)));
    QVERIFY(owner->alive());
    QVERIFY(!owner->stopRequested());
    QVERIFY(waitUntil([&] { return trail.all().contains("working"); }, 10000));
    QVERIFY(!owner->start([](quint64) {}));   // one worker at a time

    if (destroy) {
        owner.reset();
    } else {
        owner->release();
        QVERIFY(!owner->alive());
        QVERIFY(finished.isEmpty());   // the page asked for it: no notice
    }
    QCOMPARE(trail.all(), (QStringList{"working", "stop", "saw stop", "release"}));
}

void tst_WorkerHost::workerThatEndsIsJoinedAndReported()
{
    Trail trail;
    PageWorker owner;
    hooks(owner, trail);
    QSignalSpy finished(&owner, &PageWorker::finished);
    QVERIFY(owner.start(untilStopped(owner, trail)));
    QVERIFY(waitUntil([&] { return trail.all().contains("working"); }, 10000));
    owner.stop();
    QVERIFY(owner.stopRequested());
    QVERIFY(owner.alive());   // until the ended worker has been joined
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toULongLong(), owner.run());
    QVERIFY(!owner.alive());
    QVERIFY(!owner.stopRequested());
    QCOMPARE(trail.all(), (QStringList{"working", "stop", "saw stop"}));   // the drivers stay

    // The next run starts with a cleared stop flag and a number of its own.
    const quint64 first = owner.run();
    QVERIFY(owner.start([&owner, &trail](quint64 run) {
        trail.add(owner.stopFlag() ? "stopped at start" : QString("run %1").arg(run));
    }));
    QVERIFY(owner.run() != first);
    QVERIFY(!owner.current(first));
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(trail.all().last(), QString("run %1").arg(owner.run()));
}

// The page joins a worker and starts the next at once: the old run's report
// and its thread's notice are still queued. Neither counts for the new run:
// the report is not current, and the notice neither joins the new worker
// nor says that it has ended.
void tst_WorkerHost::lateNoticeOfAnOldRunIsDropped()
{
    Trail trail;
    PageWorker owner;
    hooks(owner, trail);
    QObject page;
    QList<quint64> taken;
    const auto report = [&page, &owner, &taken](quint64 run) {
        QMetaObject::invokeMethod(&page, [&owner, &taken, run] {
            if (owner.current(run))
                taken << run;
        }, Qt::QueuedConnection);
    };
    QSignalSpy finished(&owner, &PageWorker::finished);

    const std::atomic_bool &stop = owner.stopFlag();
    QVERIFY(owner.start([&stop, report](quint64 run) {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        report(run);
    }));
    const quint64 old = owner.run();
    owner.join();

    // Held until the test lets it go (bounded, so that an owner that waited
    // for it on the old notice would fail the checks below, not hang).
    std::atomic_bool hold{true};
    QVERIFY(owner.start([&hold, report](quint64 run) {
        for (int i = 0; hold && i < 20000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        report(run);
    }));
    // Queued after everything the old worker left behind.
    bool served = false;
    QMetaObject::invokeMethod(&page, [&served] { served = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(served);
    QVERIFY(taken.isEmpty());
    QVERIFY(finished.isEmpty());
    QVERIFY(owner.alive());

    hold = false;
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toULongLong(), owner.run());
    QVERIFY(owner.run() != old);
    QTRY_COMPARE(taken, QList<quint64>{owner.run()});
}

// The program waits for the detached workers and then delivers the deferred
// deletions once: the shared state's deletion must be queued by then, even
// when letting it go takes the worker a while.
void tst_WorkerHost::detachedWorkerLetsItsShareGoBeforeItEnds()
{
    QPointer<QObject> watched = new QObject;
    std::shared_ptr<QObject> shared(watched.data(), [](QObject *state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state->deleteLater();
    });
    DetachedWorkers::begin();
    // The page has gone already: the worker holds the last share.
    std::thread([](std::shared_ptr<QObject> state) { DetachedWorkers::end(std::move(state)); }, std::move(shared))
        .detach();

    QVERIFY(DetachedWorkers::waitForAll(10000));
    QCOMPARE(DetachedWorkers::alive(), 0);
    QVERIFY(watched.isNull());
}

QTEST_MAIN(tst_WorkerHost)
#include "tst_workerhost.moc"
