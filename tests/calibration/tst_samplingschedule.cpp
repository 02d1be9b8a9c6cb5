// Reading counts and due times of a sampling phase, and the run clock that
// keeps them.

#include "calibration/SamplingSchedule.h"

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <thread>

class tst_SamplingSchedule : public QObject
{
    Q_OBJECT
private slots:
    void readingCount_data();
    void readingCount();
    void dueTimesDoNotAccumulate();
    void clockSleepsUntilTime();
    void clockStopsWithinASlice();
    void clockScaleCompressesRunTime();
    void nextCompressedClockGoesOn();
};

void tst_SamplingSchedule::readingCount_data()
{
    QTest::addColumn<QTime>("duration");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("count");
    QTest::newRow("1 min at 5 s") << QTime(0, 1, 0) << 5.0 << 13;
    QTest::newRow("zero duration") << QTime(0, 0, 0) << 1.0 << 1;
    QTest::newRow("null duration") << QTime() << 1.0 << 1;
    QTest::newRow("1 s at 0.3 s") << QTime(0, 0, 1) << 0.3 << 4;
    QTest::newRow("3 s at 0.3 s, exact multiple") << QTime(0, 0, 3) << 0.3 << 11;
    QTest::newRow("interval longer than duration") << QTime(0, 0, 2) << 5.0 << 1;
    QTest::newRow("longest duration at 0.3 s") << QTime(23, 59, 59) << 0.3 << 287996 + 1;
    QTest::newRow("10 min at 0.7 s") << QTime(0, 10, 0) << 0.7 << 858;
}

void tst_SamplingSchedule::readingCount()
{
    QFETCH(QTime, duration);
    QFETCH(double, interval);
    QFETCH(int, count);
    QCOMPARE(SamplingSchedule::readingCount(duration, interval), count);
}

void tst_SamplingSchedule::dueTimesDoNotAccumulate()
{
    QCOMPARE(SamplingSchedule::dueMs(0, 0.3), qint64(0));
    QCOMPARE(SamplingSchedule::dueMs(3, 0.3), qint64(900));
    // Summing 0.1 a hundred thousand times drifts; the product does not.
    QCOMPARE(SamplingSchedule::dueMs(100000, 0.1), qint64(10000000));
    QCOMPARE(SamplingSchedule::dueMs(287996, 0.3), qint64(86398800));
}

void tst_SamplingSchedule::clockSleepsUntilTime()
{
    const RunClock clock(1.0);
    std::atomic_bool running{true};
    const QDateTime until = clock.now().addMSecs(120);
    QVERIFY(clock.sleepUntil(until, running));
    const QDateTime woke = clock.now();
    QVERIFY(woke >= until);
    QVERIFY2(until.msecsTo(woke) < 500, qPrintable(QString::number(until.msecsTo(woke))));
    // A time already passed returns at once, even when stopped.
    running = false;
    QVERIFY(clock.sleepUntil(until, running));
}

void tst_SamplingSchedule::clockStopsWithinASlice()
{
    const RunClock clock(1.0);
    std::atomic_bool running{true};
    std::thread stopper([&running] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        running = false;
    });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!clock.sleepUntil(clock.now().addSecs(3600), running));
    stopper.join();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void tst_SamplingSchedule::clockScaleCompressesRunTime()
{
    const RunClock clock(0.01);
    std::atomic_bool running{true};
    QElapsedTimer timer;
    timer.start();
    const QDateTime start = clock.now();
    QVERIFY(clock.sleepUntil(start.addSecs(10), running));
    QVERIFY(clock.now() >= start.addSecs(10));
    // Ten run seconds take a hundredth of that.
    QVERIFY2(timer.elapsed() >= 100 && timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

// Compressed run time runs ahead of the wall clock: the next phase's clock
// must go on from there, or its samples would be stored among the earlier
// phase's and the run's curves would zigzag between the two.
void tst_SamplingSchedule::nextCompressedClockGoesOn()
{
    std::atomic_bool running{true};
    QDateTime lastOfFirst;
    {
        const RunClock first(0.01);
        QVERIFY(first.sleepUntil(first.now().addSecs(20), running));
        lastOfFirst = first.now();
    }
    QVERIFY(lastOfFirst > QDateTime::currentDateTime().addSecs(10));
    const RunClock second(0.01);
    const QDateTime firstOfSecond = second.now();
    QVERIFY2(firstOfSecond >= lastOfFirst, qPrintable(firstOfSecond.toString(Qt::ISODateWithMs) + " before "
                                                      + lastOfFirst.toString(Qt::ISODateWithMs)));
    QVERIFY(firstOfSecond < lastOfFirst.addSecs(10));
    QVERIFY(second.at(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count())
            >= lastOfFirst);

    // Real time is never moved: a clock at full pace reads the wall clock.
    const RunClock real(1.0);
    QVERIFY(qAbs(real.now().msecsTo(QDateTime::currentDateTime())) < 1000);
}

QTEST_GUILESS_MAIN(tst_SamplingSchedule)
#include "tst_samplingschedule.moc"
