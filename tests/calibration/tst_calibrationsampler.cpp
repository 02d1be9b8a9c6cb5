// The sampling of one phase against a scripted acquisition unit: reading
// counts and times, the start-time wait, stops, failures and the channel
// records sent to the unit.

#include "CalibrationFixture.h"
#include "calibration/CalibrationSampler.h"
#include "FakeCollection.h"
#include "calibration/SamplingSchedule.h"
#include "devices/Collection4306A.h"
#include "ObjectThread.h"
#include "Sim4306A.h"

#include <QMutex>
#include <QtTest>

#include <thread>

namespace {

struct Reading {
    int index;
    QDateTime time;
    QStringList values;
};

class Recorder : public SamplingEvents
{
public:
    void samplingStarted(const QDateTime &start) override
    {
        QMutexLocker lock(&mutex);
        started = start;
    }
    void sample(int index, const QDateTime &time, const QStringList &values) override
    {
        QMutexLocker lock(&mutex);
        readings.append({index, time, values});
    }
    void channelFailed(const QString &channel) override
    {
        QMutexLocker lock(&mutex);
        failedChannel = channel;
    }
    void ended(SamplingEnd e, int count) override
    {
        QMutexLocker lock(&mutex);
        end = e;
        endCount = count;
        ++endCalls;
    }
    int readingCount()
    {
        QMutexLocker lock(&mutex);
        return readings.size();
    }
    bool hasEnded()
    {
        QMutexLocker lock(&mutex);
        return endCalls > 0;
    }

    QMutex mutex;
    QDateTime started;
    QList<Reading> readings;
    SamplingEnd end = SamplingEnd::OpenFailed;
    int endCount = -1;
    int endCalls = 0;
    QString failedChannel;
};

SamplingJob job(const QTime &duration, double interval, const QDateTime &start = QDateTime::currentDateTime())
{
    SamplingJob j;
    j.run = 7;
    j.name = QStringLiteral("项目一");
    j.model = QString::fromUtf8(Tool::ModelUniformity);
    j.interval = interval;
    j.duration = duration;
    j.start = start;
    j.meter.SignalMode = QStringLiteral("网络");
    j.meter.IP_COM = QStringLiteral("127.0.0.1");
    j.meter.Port_BaudRate = QStringLiteral("1");
    j.probes = CalibrationFixture::probeFile(4);
    j.unit = QStringLiteral("℃");
    return j;
}

} // namespace



class tst_CalibrationSampler : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Tool::setWaitScale(1.0); }
    void readingsFollowTheSchedule_data();
    void readingsFollowTheSchedule();
    void waitsForTheStartTime();
    void stopWhileWaitingForStart();
    void stopDuringSampling();
    void heldReadingKeepsItsOwnTime();
    void stalledUnitMovesNoReading();
    void heldGuiThreadKeepsTheSchedule();
    void failures_data();
    void failures();
    void channelRecords();
};

void tst_CalibrationSampler::readingsFollowTheSchedule_data()
{
    QTest::addColumn<QTime>("duration");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("readDelayMs");
    QTest::addColumn<int>("count");
    // The median may be late by 0.3 of an interval: at these scales 15 and
    // 11 ms of real time, which a busy two-core machine needs.
    QTest::newRow("1 min at 5 s") << QTime(0, 1, 0) << 5.0 << 0.01 << 0 << 13;
    QTest::newRow("zero duration") << QTime(0, 0, 0) << 1.0 << 1.0 << 0 << 1;
    QTest::newRow("1 s at 0.3 s, real time") << QTime(0, 0, 1) << 0.3 << 1.0 << 0 << 4;
    QTest::newRow("10 min at 7.5 s") << QTime(0, 10, 0) << 7.5 << 0.005 << 0 << 81;
    // Reads that take 40 % of the interval must not push the schedule on.
    QTest::newRow("slow reads do not drift") << QTime(0, 0, 1) << 0.1 << 1.0 << 40 << 11;
}

void tst_CalibrationSampler::readingsFollowTheSchedule()
{
    QFETCH(QTime, duration);
    QFETCH(double, interval);
    QFETCH(double, scale);
    QFETCH(int, readDelayMs);
    QFETCH(int, count);
    Tool::setWaitScale(scale);
    FakeCollection unit;
    unit.readDelayMs = readDelayMs;
    Recorder events;
    std::atomic_bool running{true};
    const SamplingJob j = job(duration, interval);
    CalibrationSampler(unit, j, running, events).run();

    QCOMPARE(events.endCalls, 1);
    QCOMPARE(int(events.end), int(SamplingEnd::Covered));
    QCOMPARE(events.endCount, count);
    QCOMPARE(events.readings.size(), count);
    QCOMPARE(unit.opens.load(), 1);
    QCOMPARE(unit.closes.load(), 1);
    QVERIFY(events.started >= j.start);
    // Reading i is asked for at start + i × interval, and its stored time is
    // when its answer came: never before the read took its time. Drift would
    // make the lateness grow with i; the median stays within a fraction of
    // the interval. (A single late wake-up on a busy machine is magnified by
    // 1/scale, so no bound is put on any one reading.)
    const qint64 readMs = qint64(readDelayMs / scale);
    QList<qint64> lateness;
    for (int i = 0; i < count; ++i) {
        const Reading &r = events.readings.at(i);
        QCOMPARE(r.index, i);
        QCOMPARE(r.values, unit.values);
        const qint64 late = events.started.msecsTo(r.time) - SamplingSchedule::dueMs(i, interval) - readMs;
        QVERIFY2(late >= -1, qPrintable(QStringLiteral("reading %1 is stored %2 ms before its answer came")
                                            .arg(i).arg(-late)));
        lateness << late;
    }
    std::sort(lateness.begin(), lateness.end());
    const qint64 median = lateness.at(lateness.size() / 2);
    QVERIFY2(median <= qint64(interval * 1000 * 0.3), qPrintable(QStringLiteral("median %1 ms late").arg(median)));
}

void tst_CalibrationSampler::waitsForTheStartTime()
{
    Tool::setWaitScale(0.005);
    FakeCollection unit;
    Recorder events;
    std::atomic_bool running{true};
    const QDateTime start = QDateTime::currentDateTime().addSecs(60);
    CalibrationSampler(unit, job(QTime(0, 0, 10), 5.0, start), running, events).run();
    QCOMPARE(events.readings.size(), 3);
    QVERIFY(events.started >= start);
    QVERIFY(events.readings.first().time >= start);
    QCOMPARE(unit.channels().size(), 4);
}

void tst_CalibrationSampler::stopWhileWaitingForStart()
{
    FakeCollection unit;
    Recorder events;
    std::atomic_bool running{true};
    std::thread worker([&] {
        CalibrationSampler(unit, job(QTime(0, 1, 0), 1.0, QDateTime::currentDateTime().addSecs(3600)),
                           running, events)
            .run();
    });
    QTRY_COMPARE(unit.channels().size(), 4);
    running = false;
    worker.join();
    QCOMPARE(int(events.end), int(SamplingEnd::Stopped));
    QCOMPARE(events.endCount, 0);
    QVERIFY(events.readings.isEmpty());
    QVERIFY(!events.started.isValid());
    QCOMPARE(unit.closes.load(), 1);
}

void tst_CalibrationSampler::stopDuringSampling()
{
    FakeCollection unit;
    Recorder events;
    std::atomic_bool running{true};
    std::thread worker([&] { CalibrationSampler(unit, job(QTime(1, 0, 0), 0.1), running, events).run(); });
    QTRY_VERIFY(events.readingCount() >= 3);
    running = false;
    worker.join();
    QCOMPARE(int(events.end), int(SamplingEnd::Stopped));
    QCOMPARE(events.endCount, events.readings.size());
    QCOMPARE(events.endCalls, 1);
    QCOMPARE(unit.closes.load(), 1);
}

// A read that hangs (a busy link, repeated requests) answers late: the reading
// is of that late moment, and the readings that fell due meanwhile are taken
// afterwards, each at its own moment; none is skipped.
void tst_CalibrationSampler::heldReadingKeepsItsOwnTime()
{
    FakeCollection unit;
    unit.holdAtRead = 2;
    Recorder events;
    std::atomic_bool running{true};
    const double interval = 0.1;
    std::thread worker([&] { CalibrationSampler(unit, job(QTime(0, 0, 1), interval), running, events).run(); });
    QTRY_VERIFY(unit.holding.load());
    QTest::qWait(500);   // the readings after it fall due meanwhile
    const QDateTime released = QDateTime::currentDateTime();
    unit.release();
    QTRY_VERIFY_WITH_TIMEOUT(events.hasEnded(), 10000);
    worker.join();

    QCOMPARE(int(events.end), int(SamplingEnd::Covered));
    QCOMPARE(events.readings.size(), 11);
    for (int i = 2; i < events.readings.size(); ++i) {
        const Reading &r = events.readings.at(i);
        QVERIFY2(r.time >= released.addMSecs(-5),
                 qPrintable(QStringLiteral("reading %1 stored %2 ms before its answer came")
                                .arg(i)
                                .arg(r.time.msecsTo(released))));
        QVERIFY(r.time >= events.readings.at(i - 1).time);
    }
    // Reading 2 was due 0.2 s after the start; it answered half a second later.
    QVERIFY(events.started.msecsTo(events.readings.at(2).time) >= 500);
}

// The real driver and a unit ramping at 1 ℃/s, served by this thread: held
// up for a second, the unit answers late, and the stored times keep pace with
// the values it reported, so no false jump of temperature appears in the curve.
void tst_CalibrationSampler::stalledUnitMovesNoReading()
{
    Sim4306A::Config config;
    config.noise = 0;
    config.offsetSpread = 0;
    config.profile = SimProfile(25, {{95, 1e9}}, 1.0, 1);
    Sim4306A sim(config);
    QVERIFY(sim.listenTcp(0));
    Collection4306A unit;
    SamplingJob j = job(QTime(0, 0, 2), 0.3);
    j.meter.Port_BaudRate = QString::number(sim.tcpPort());
    Recorder events;
    std::atomic_bool running{true};
    std::thread worker([&] { CalibrationSampler(unit, j, running, events).run(); });
    QTRY_VERIFY_WITH_TIMEOUT(events.readingCount() >= 3, 20000);
    QThread::msleep(1000);   // twice the driver's read window, serving no event
    QTRY_VERIFY_WITH_TIMEOUT(events.hasEnded(), 30000);
    worker.join();

    QCOMPARE(int(events.end), int(SamplingEnd::Covered));
    QCOMPARE(events.readings.size(), 7);
    const Reading &first = events.readings.first();
    const double firstValue = first.values.first().toDouble();
    for (const Reading &r : qAsConst(events.readings)) {
        // The value tells when the unit measured it, to a few milliseconds.
        const double measuredMs = (r.values.first().toDouble() - firstValue) * 1000.0;
        const qint64 storedMs = first.time.msecsTo(r.time);
        QVERIFY2(qAbs(storedMs - measuredMs) <= 100,
                 qPrintable(QStringLiteral("reading %1 stored at +%2 ms, measured at +%3 ms")
                                .arg(r.index)
                                .arg(storedMs)
                                .arg(measuredMs, 0, 'f', 0)));
    }
}

// The unit in a thread of its own, the GUI thread held for 3 s in the middle
// of a run: the readings keep their schedule, with no hole and no burst.
void tst_CalibrationSampler::heldGuiThreadKeepsTheSchedule()
{
    ObjectThread<Sim4306A> unit([] {
        Sim4306A::Config config;
        config.noise = 0;
        config.offsetSpread = 0;
        config.profile = SimProfile(25, {{95, 1e9}}, 1.0, 1);
        auto *sim = new Sim4306A(config);
        sim->listenTcp(0);
        return sim;
    });
    Collection4306A driver;
    const double interval = 0.5;
    SamplingJob j = job(QTime(0, 0, 6), interval);
    j.meter.Port_BaudRate = QString::number(unit.object()->tcpPort());
    Recorder events;
    std::atomic_bool running{true};
    std::thread worker([&] { CalibrationSampler(driver, j, running, events).run(); });
    QTRY_VERIFY_WITH_TIMEOUT(events.readingCount() >= 3, 20000);
    QThread::msleep(3000);   // serves no event meanwhile
    QTRY_VERIFY_WITH_TIMEOUT(events.hasEnded(), 30000);
    worker.join();

    QCOMPARE(int(events.end), int(SamplingEnd::Covered));
    QCOMPARE(events.readings.size(), 13);
    for (int i = 1; i < events.readings.size(); ++i) {
        const qint64 gapMs = events.readings.at(i - 1).time.msecsTo(events.readings.at(i).time);
        // Readings held up by the 3 s hold leave a hole or come in a burst: 500 ms off or more.
        QVERIFY2(qAbs(gapMs - interval * 1000) <= 250,
                 qPrintable(QStringLiteral("readings %1 and %2 stored %3 ms apart").arg(i - 1).arg(i).arg(gapMs)));
    }
}

void tst_CalibrationSampler::failures_data()
{
    QTest::addColumn<bool>("openResult");
    QTest::addColumn<bool>("setChannelsResult");
    QTest::addColumn<int>("failAtRead");
    QTest::addColumn<int>("valueCount");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("closes");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("channel");
    const QString link;
    QTest::newRow("open fails") << false << true << -1 << 4 << int(SamplingEnd::OpenFailed) << 0 << 0 << -1 << link;
    QTest::newRow("channels refused") << true << false << -1 << 4 << int(SamplingEnd::SetupFailed) << 0 << 1 << -1
                                      << link;
    QTest::newRow("first read fails") << true << true << 0 << 4 << int(SamplingEnd::CommFailure) << 0 << 1 << -1
                                      << link;
    QTest::newRow("third read fails") << true << true << 2 << 4 << int(SamplingEnd::CommFailure) << 2 << 1 << -1
                                      << link;
    QTest::newRow("one value short") << true << true << -1 << 3 << int(SamplingEnd::CommFailure) << 0 << 1 << -1
                                     << link;
    QTest::newRow("one value too many") << true << true << -1 << 5 << int(SamplingEnd::CommFailure) << 0 << 1 << -1
                                        << link;
    // The unit answered, but one channel with no number: the probe is named.
    QTest::newRow("open probe") << true << true << 1 << 4 << int(SamplingEnd::CommFailure) << 1 << 1 << 2
                                << QStringLiteral("CH103");
    QTest::newRow("open probe, first channel") << true << true << 0 << 4 << int(SamplingEnd::CommFailure) << 0 << 1
                                               << 0 << QStringLiteral("CH101");
    QTest::newRow("open probe past the names") << true << true << 0 << 4 << int(SamplingEnd::CommFailure) << 0 << 1
                                               << 5 << QStringLiteral("6");
}

void tst_CalibrationSampler::failures()
{
    QFETCH(bool, openResult);
    QFETCH(bool, setChannelsResult);
    QFETCH(int, failAtRead);
    QFETCH(int, valueCount);
    QFETCH(int, end);
    QFETCH(int, readings);
    QFETCH(int, closes);
    QFETCH(int, refused);
    QFETCH(QString, channel);
    Tool::setWaitScale(0.01);
    FakeCollection unit;
    unit.openResult = openResult;
    unit.setChannelsResult = setChannelsResult;
    unit.failAtRead = failAtRead;
    unit.refused = refused;
    unit.values = QVector<QString>(valueCount, QStringLiteral("30.000000")).toList();
    Recorder events;
    std::atomic_bool running{true};
    CalibrationSampler(unit, job(QTime(0, 1, 0), 5.0), running, events).run();
    QCOMPARE(events.endCalls, 1);
    QCOMPARE(int(events.end), end);
    QCOMPARE(events.endCount, readings);
    QCOMPARE(events.readings.size(), readings);
    QCOMPARE(unit.closes.load(), closes);
    QCOMPARE(events.failedChannel, channel);
}

void tst_CalibrationSampler::channelRecords()
{
    Tool::Struct_Standardizer probes;
    probes.ChannelNames = QStringLiteral("CH101,CH102,");
    probes.B0_R0 = QStringLiteral("1.5,2.5,3.5");
    probes.B1 = QStringLiteral("0.1,0.2,0.3");
    probes.B2 = QStringLiteral("0.01,0.02,0.03");
    probes.B3 = QStringLiteral("0.001,0.002,0.003");
    const QList<Struct_Channel> records = CalibrationSampler::channelRecords(probes, QStringLiteral("℉"));
    // Empty names are kept: one record per item.
    QCOMPARE(records.size(), 3);
    const QStringList expectedNames{QStringLiteral("CH101"), QStringLiteral("CH102"), QString()};
    for (int i = 0; i < records.size(); ++i) {
        const Struct_Channel &c = records.at(i);
        QCOMPARE(c.Channel, expectedNames.at(i));
        QCOMPARE(c.SensorType, QStringLiteral("热敏电阻"));
        QCOMPARE(c.SensorModel, QStringLiteral("R(T)"));
        QCOMPARE(c.Wiring, QStringLiteral("二线制"));
        QCOMPARE(c.Unit, QStringLiteral("℉"));
        QVERIFY(c.JunctionType.isEmpty() && c.JunctionTemp.isEmpty());
        QCOMPARE(c.A, probes.B0_R0.split(',').at(i));
        QCOMPARE(c.B, probes.B1.split(',').at(i));
        QCOMPARE(c.C, probes.B2.split(',').at(i));
        QCOMPARE(c.D, probes.B3.split(',').at(i));
        QVERIFY(c.R0.isEmpty() && c.A4.isEmpty() && c.B4.isEmpty());
        QCOMPARE(c.Gain, QStringLiteral("1"));
        QCOMPARE(c.Offset, QStringLiteral("0"));
    }
}

QTEST_GUILESS_MAIN(tst_CalibrationSampler)
#include "tst_calibrationsampler.moc"
