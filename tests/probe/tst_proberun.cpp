// The run of a calibration or verification worker against scripted
// instruments, with the waits scaled down: opening order and failures, the
// stability rule, the delay, pauses, liquid changes, unusable probe values
// and the diagnostic lines of a resumed run.

#include "probe/ProbeRun.h"
#include "ProbeFakes.h"

#include <QtTest>

namespace {

// Lists keep the order of arrival, so a test compares whole sequences. finished is set by ended
// alone, which tells a run that reported an incomplete end from one that returned without a
// report.
struct Recorder : ProbeRunEvents {
    QList<double> sent;
    QList<double> readings;
    QList<double> spans;
    QList<int> points;
    QStringList temperatures;
    bool finished = false;
    bool complete = false;
    QString message;
    void setPointSent(double v) override { sent << v; }
    void standardReading(const QDateTime &, double v, double span) override
    {
        readings << v;
        spans << span;
    }
    void pointStored(int k, const QString &t, const QStringList &) override
    {
        points << k;
        temperatures << t;
    }
    void ended(bool c, const QString &m) override
    {
        finished = true;
        complete = c;
        message = m;
    }
};

// Standard temperatures of n points done before the run.
QStringList pointsDone(int n)
{
    // pointsDone(3) gives "20.0000", "30.0000", "40.0000", in the four decimals the run itself
    // reports. A job holding n of these starts at set point index n.
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(20.0 + 10 * i, 'f', 4);
    return out;
}

// Collects the diagnostic lines written while it lives.
struct LogCapture {
    // Qt takes a plain function as message handler, with no object attached, so the lines live in
    // a static list.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    // Emptied first, so that lines of an earlier capture do not count. While installed, this
    // handler passes nothing on to the previous one.
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QtMessageHandler m_previous;
};

// liquids runs parallel to setPoints, index by index. Fields not set here keep their defaults,
// with which the tests get a calibration without delay and without points done.
ProbeRunJob job(int setPoints = 4)
{
    ProbeRunJob j;
    for (int i = 0; i < setPoints; ++i) {
        j.setPoints << 20.0 + 10 * i;
        j.liquids << false;
    }
    Struct_Channel c;
    c.Unit = QStringLiteral("Ohm");
    c.Channel = QStringLiteral("101");
    Struct_Channel d = c;
    d.Channel = QStringLiteral("102");
    j.probeChannels = {c, d};
    j.index = 0.05;
    return j;
}

// state has to be declared first: the three fakes are built from it and share it, so a test
// scripts the instruments and reads their counters in one place.
struct Bench {
    std::shared_ptr<FakeBench> state = std::make_shared<FakeBench>();
    FakeField field{state};
    FakeCriteria standard{state};
    FakeCollection unit{state};
    std::atomic_bool stop{false};
    Recorder events;
    // The run is over when this returns, so results are read without waiting. A stop during the
    // run has to come from a hook such as onStandardRead.
    void run(const ProbeRunJob &j)
    {
        ProbeRun run(unit, field, standard, j, stop, events);
        run.run();
    }
};

} // namespace

class tst_ProbeRun : public QObject
{
    Q_OBJECT
private slots:
    // At 0.0002 a minute lasts 12 ms. The scale holds for the whole process, hence the reset after
    // the last test.
    void initTestCase() { Tool::setWaitScale(0.0002); }
    void cleanupTestCase() { Tool::setWaitScale(1.0); }
    void completeRun();
    void readingsPerPoint_data();
    void readingsPerPoint();
    void spanEqualToIndexIsNotStable();
    void indexZeroWaitsUntilStopped();
    void stopDuringDelayStoresNothing();
    void liquidChange();
    void liquidChangeOnLastPoint();
    void openFailures_data();
    void openFailures();
    void bluetoothStandardLinksOnFourthCall();
    void readFailures_data();
    void readFailures();
    void unusableProbeValue_data();
    void unusableProbeValue();
    void resumedRunLogsEveryPoint();
};

void tst_ProbeRun::completeRun()
{
    Bench b;
    b.run(job());
    QVERIFY(b.events.finished);
    QVERIFY(b.events.complete);
    QCOMPARE(b.events.points, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(b.events.temperatures, (QStringList{"20.0000", "30.0000", "40.0000", "50.0000"}));
    QCOMPARE(b.state->setPointsSent, (QList<double>{20, 30, 40, 50}));
    QVERIFY(!b.field.IsOpen() && !b.unit.IsOpen() && !b.standard.IsOpen());
}

// Fifteen readings fill the stability window and a constant bath then passes at once. Two minutes
// of delay at one reading per 20 s add 120 / 20 = 6, which makes 21.
void tst_ProbeRun::readingsPerPoint_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("readings");
    QTest::newRow("delay 0: read as soon as stable") << 0 << 15;
    QTest::newRow("delay 2: six more readings") << 2 << 21;
}

void tst_ProbeRun::readingsPerPoint()
{
    QFETCH(int, delay);
    QFETCH(int, readings);
    Bench b;
    ProbeRunJob j = job();
    j.delayMinutes = delay;
    // Builds {20, 20, 30, 40}. With three points done the run starts at index 3, so the counts
    // below belong to a single point.
    j.setPoints = j.setPoints.mid(0, 1) + j.setPoints.mid(0, 3);
    j.temperatures = pointsDone(3);   // only the last point remains
    b.run(j);
    QVERIFY(b.events.complete);
    // The readings of the stabilisation, then the one reading of the point.
    QCOMPARE(b.events.readings.size(), readings);
    QCOMPARE(b.state->standardReads, readings + 1);
    // Until the window is full, -1 stands for "no span yet": reading 14 still gives it, reading 15
    // brings the first real span.
    QCOMPARE(b.events.spans.at(13), -1.0);
    QCOMPARE(b.events.spans.at(14), 0.0);
}

void tst_ProbeRun::spanEqualToIndexIsNotStable()
{
    Bench b;
    ProbeRunJob j = job(1);
    j.index = 0.5;
    j.setPoints = {25.0, 25.0, 25.0, 25.0};
    j.temperatures = pointsDone(3);
    // At reading 15 the window reaches from 25.0 to 25.5, and a span equal to the index is
    // refused. Reading 16 leaves 25.25 to 25.5. These extremes are exact in binary, so rounding
    // cannot blur the equality.
    QList<double> script;
    script << 25.0;
    for (int i = 0; i < 13; ++i)
        script << 25.25;
    script << 25.5;   // fifteen readings spanning exactly 0.5
    script << 25.3;   // 25.0 drops out: span 0.25
    b.state->script = script;
    b.state->bath = 25.3;
    b.run(j);
    QVERIFY(b.events.complete);
    QCOMPARE(b.events.readings.size(), 16);
    QCOMPARE(b.events.spans.at(14), 0.5);
}

void tst_ProbeRun::indexZeroWaitsUntilStopped()
{
    Bench b;
    ProbeRunJob j = job();
    // The span has to be below the index and cannot be below 0, so even a constant bath never
    // counts as stable here.
    j.index = 0.0;
    b.state->onStandardRead = [&b](int n) {
        if (n == 40)
            b.stop = true;
    };
    b.run(j);
    QVERIFY(!b.events.complete);
    QCOMPARE(b.events.message, QStringLiteral("手动终止!"));
    QVERIFY(b.events.points.isEmpty());
    // The flag goes up inside read 40 and is looked at before the next read, so no read 41 takes
    // place.
    QCOMPARE(b.state->standardReads, 40);
}

void tst_ProbeRun::stopDuringDelayStoresNothing()
{
    Bench b;
    ProbeRunJob j = job();
    j.delayMinutes = 1;
    b.state->onStandardRead = [&b](int n) {
        // Reads 1 to 15 settle the point and the minute of delay takes reads 16 to 18, so 17 falls
        // in the middle of the delay.
        if (n == 17)   // in the delay of point 1
            b.stop = true;
    };
    b.run(j);
    QCOMPARE(b.events.message, QStringLiteral("手动终止!"));
    QVERIFY(b.events.points.isEmpty());

    // Continue: the same set point is sent again and the wait starts over.
    Bench again;
    again.run(j);
    QCOMPARE(again.state->setPointsSent.first(), 20.0);
    QCOMPARE(again.events.readings.size() >= 15 + 3, true);
    QVERIFY(again.events.complete);
}

void tst_ProbeRun::liquidChange()
{
    Bench b;
    ProbeRunJob j = job(5);
    // A mark at index 1 asks for the change after the second point: both points are stored first,
    // then the run ends as incomplete.
    j.liquids[1] = true;
    b.run(j);
    QVERIFY(!b.events.complete);
    QCOMPARE(b.events.message, QStringLiteral("请更换液体!"));
    QCOMPARE(b.events.points, (QList<int>{1, 2}));

    Bench next;
    // Two points done lead to index 2, 20 + 2 * 10 = 40, which is past the mark, so the change is
    // not asked for twice. Point numbers continue at 3.
    j.temperatures = pointsDone(2);
    next.run(j);
    QVERIFY(next.events.complete);
    QCOMPARE(next.events.points, (QList<int>{3, 4, 5}));
    QCOMPARE(next.state->setPointsSent.first(), 40.0);
    QVERIFY(next.state->bathOpened && next.state->standardOpened);
}

void tst_ProbeRun::liquidChangeOnLastPoint()
{
    Bench b;
    ProbeRunJob j = job(4);
    // With no point left to measure in the new liquid, the mark is ignored and the run counts as
    // complete.
    j.liquids[3] = true;
    b.run(j);
    QVERIFY(b.events.complete);
    QCOMPARE(b.events.points.size(), 4);
}

void tst_ProbeRun::openFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    // This column pins the order: the unit opens before the bath, the bath before the standard,
    // and the bath is initialised after it was opened.
    QTest::addColumn<bool>("bathOpened");
    QTest::newRow("acquisition unit") << 0 << "采集设备打开失败!" << false;
    QTest::newRow("bath") << 1 << "温场设备打开失败!" << false;
    QTest::newRow("standard") << 2 << "温度标准打开失败!" << true;
    QTest::newRow("bath init") << 3 << "温场设备设置失败!" << true;
}

void tst_ProbeRun::openFailures()
{
    QFETCH(int, failure);
    QFETCH(QString, message);
    QFETCH(bool, bathOpened);
    Bench b;
    b.state->failCollectionOpen = failure == 0;
    b.state->failBathOpen = failure == 1;
    b.state->standardOpenFailures = failure == 2 ? 100 : 0;
    b.state->failInit = failure == 3;
    b.run(job());
    QCOMPARE(b.events.message, message);
    QCOMPARE(bool(b.state->bathOpened), bathOpened);
    if (failure < 2)
        QCOMPARE(b.state->standardOpenCalls, 0);
    if (failure == 2)
        QCOMPARE(b.state->standardOpenCalls, 1);   // no retries off Bluetooth
    QVERIFY(b.state->setPointsSent.isEmpty());
}

void tst_ProbeRun::bluetoothStandardLinksOnFourthCall()
{
    Bench b;
    // In Bluetooth mode a failed open is repeated: three failures are survived by the fourth call,
    // and a thermometer that never links is given up after six calls.
    b.state->standardOpenFailures = 3;
    ProbeRunJob j = job();
    j.criteria.Mode = QStringLiteral("蓝牙");
    b.run(j);
    QCOMPARE(b.state->standardOpenCalls, 4);
    QVERIFY(b.events.complete);

    Bench never;
    never.state->standardOpenFailures = 100;
    never.run(j);
    QCOMPARE(never.state->standardOpenCalls, 6);
    QCOMPARE(never.events.message, QStringLiteral("温度标准打开失败!"));
}

void tst_ProbeRun::readFailures_data()
{
    QTest::addColumn<int>("failRead");
    QTest::addColumn<bool>("shortReading");
    QTest::addColumn<bool>("verification");
    QTest::addColumn<QString>("message");
    // Reads 1 to 15 belong to the stabilisation, where a failed standard ends the run with the
    // message of a bath failure. Read 16 is the one taken for the point and has its own message.
    // The -1 matches no read.
    QTest::newRow("standard during stabilisation") << 5 << false << false << "温场设备设置失败!";
    QTest::newRow("standard at the point") << 16 << false << false << "标准温度获取失败!";
    QTest::newRow("short reading, calibration") << -1 << true << false << "采集器阻值获取失败!";
    QTest::newRow("short reading, verification") << -1 << true << true << "采集器温度获取失败!";
}

void tst_ProbeRun::readFailures()
{
    QFETCH(int, failRead);
    QFETCH(bool, shortReading);
    QFETCH(bool, verification);
    QFETCH(QString, message);
    Bench b;
    b.state->failStandardReadAt = failRead;
    b.state->shortReading = shortReading;
    ProbeRunJob j = job();
    if (verification) {
        j.kind = ProbeRunKind::Verification;
        j.probeChannels[0].Unit = j.probeChannels[1].Unit = QStringLiteral("℃");
    }
    b.run(j);
    QVERIFY(!b.events.complete);
    QCOMPARE(b.events.message, message);
    QVERIFY(b.events.points.isEmpty());
    QVERIFY(!b.unit.IsOpen() && !b.field.IsOpen());
}

void tst_ProbeRun::unusableProbeValue_data()
{
    QTest::addColumn<bool>("verification");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<QString>("message");
    // The channel column is an index, 0 for channel 101 and 1 for 102, while the message names the
    // channel. Zero is refused as a resistance only.
    QTest::newRow("zero ohm on the second channel")
        << false << 1 << false << QList<int>{1, 2} << QStringLiteral("通道102读数无效：0.000000");
    QTest::newRow("zero ohm on the first channel")
        << false << 0 << false << QList<int>{1, 2} << QStringLiteral("通道101读数无效：0.000000");
    QTest::newRow("0 ℃ is a temperature like any other") << true << 1 << true << QList<int>{1, 2, 3, 4} << QString();
}

// A resistance of 0 Ω at the third point: the two points before it are kept
// and the run stops there, naming the channel, instead of ending with points
// the fit refuses as a whole.
void tst_ProbeRun::unusableProbeValue()
{
    QFETCH(bool, verification);
    QFETCH(int, channel);
    QFETCH(bool, complete);
    QFETCH(QList<int>, points);
    QFETCH(QString, message);
    Bench b;
    // The unit is read once per point, so its third read is point 3.
    b.state->zeroValueAtRead = 3;
    b.state->zeroValueChannel = channel;
    ProbeRunJob j = job();
    if (verification) {
        j.kind = ProbeRunKind::Verification;
        j.probeChannels[0].Unit = j.probeChannels[1].Unit = QStringLiteral("℃");
    }
    b.run(j);
    QCOMPARE(b.events.complete, complete);
    QCOMPARE(b.events.points, points);
    QCOMPARE(b.events.message, message);
    QVERIFY(!b.unit.IsOpen() && !b.field.IsOpen() && !b.standard.IsOpen());
}

void tst_ProbeRun::resumedRunLogsEveryPoint()
{
    Bench b;
    ProbeRunJob j = job();
    j.temperatures = pointsDone(2);
    LogCapture log;
    b.run(j);
    QVERIFY(b.events.complete);
    QStringList standard;
    for (const QString &line : LogCapture::lines())
        if (line.startsWith(QStringLiteral("标准温度 = ")))
            standard << line;
    // One line per point stored in this run, 3 and 4. The last line must also list the two
    // temperatures taken over from the job.
    QCOMPARE(standard.size(), 2);
    QVERIFY2(standard.last().contains(QStringLiteral("\"20.0000\", \"30.0000\", \"40.0000\", \"50.0000\"")),
             qPrintable(standard.last()));
}

QTEST_GUILESS_MAIN(tst_ProbeRun)
#include "tst_proberun.moc"
