// The calibration page and its worker against the simulated acquisition
// unit over TCP, with the real driver: reading counts and times, values, and
// stop with its three answers. Communication failures, which wait out the
// driver's read windows, are in tst_calibrationsim_faults.

#include "SimPageFixture.h"
#include "calibration/SamplingSchedule.h"

#include <QtTest>

#include <algorithm>

using namespace CalibrationFixture;

namespace {

const QString Project = SimProject;
const QString StopQuestion = QStringLiteral("是否保存数据?");

QDateTime sampleTime(const Tool::Struct_CalibrationData &row)
{
    return QDateTime::fromString(row.Time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace

class tst_CalibrationSim : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_bench.setUp(); }
    void cleanup() { m_bench.tearDown(); }
    void readingsAndTimes_data();
    void readingsAndTimes();
    void stopQuestion_data();
    void stopQuestion();

private:
    SimPage m_bench;
};

void tst_CalibrationSim::readingsAndTimes_data()
{
    QTest::addColumn<QTime>("duration");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("count");
    // Scale 0: run time moves only when the worker waits for a reading's due
    // time, so the readings and their stored times do not depend on how busy
    // the machine is; the real driver still talks to the simulator.
    QTest::newRow("1 min at 5 s") << QTime(0, 1, 0) << "5" << 0.0 << 13;
    QTest::newRow("zero duration") << QTime(0, 0, 0) << "1" << 1.0 << 1;
    QTest::newRow("1 s at 0.3 s, real time") << QTime(0, 0, 1) << "0.3" << 1.0 << 4;
    QTest::newRow("2 min at 2 s") << QTime(0, 2, 0) << "2" << 0.0 << 61;
    QTest::newRow("10 s at 0.7 s") << QTime(0, 0, 10) << "0.7" << 0.0 << 15;
}

void tst_CalibrationSim::readingsAndTimes()
{
    QFETCH(QTime, duration);
    QFETCH(QString, interval);
    QFETCH(double, scale);
    QFETCH(int, count);
    Tool::setWaitScale(scale);
    const QDateTime pressed = QDateTime::currentDateTime();
    m_bench.start(duration, interval);
    m_bench.waitForIdle();

    QCOMPARE(buttonText(*m_bench.page), QStringLiteral("开始"));
    QCOMPARE(runs(Project).size(), 1);
    const auto rows = samples(Project);
    QCOMPARE(rows.size(), count);
    const QDateTime first = sampleTime(rows.first());
    QVERIFY(first >= pressed.addMSecs(-1));
    QList<qint64> offsets;
    for (int i = 0; i < rows.size(); ++i) {
        const auto &row = rows.at(i);
        QCOMPARE(row.Model, QString::fromUtf8(Tool::ModelUniformity));
        const QStringList values = row.Data.split(',');
        QCOMPARE(values.size(), 4);
        for (const QString &v : values) {
            QCOMPARE(v.section('.', 1).size(), 6);   // as the unit reports it
            QVERIFY2(qAbs(v.toDouble() - 60.0) <= 0.11, qPrintable(v));
        }
        const qint64 offset = first.msecsTo(sampleTime(row)) - SamplingSchedule::dueMs(i, interval.toDouble());
        if (scale == 0.0)
            QCOMPARE(offset, qint64(0));
        offsets << qAbs(offset);
        if (i > 0)
            QVERIFY(sampleTime(row) > sampleTime(rows.at(i - 1)));
    }
    std::sort(offsets.begin(), offsets.end());
    QVERIFY2(offsets.at(offsets.size() / 2) <= qint64(interval.toDouble() * 1000 * 0.3),
             qPrintable(QString::number(offsets.at(offsets.size() / 2))));
}

void tst_CalibrationSim::stopQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("storedRuns");
    QTest::newRow("Save") << int(QMessageBox::Save) << 1;
    QTest::newRow("No") << int(QMessageBox::No) << 0;
    QTest::newRow("Cancel, then Save") << int(QMessageBox::Cancel) << 1;
}

void tst_CalibrationSim::stopQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, storedRuns);
    Tool::setWaitScale(0.05);
    m_bench.start(QTime(23, 0, 0), QStringLiteral("1"));
    QTRY_VERIFY(samples(Project).size() >= 3);
    m_bench.dialogs->pushButton(QMessageBox::StandardButton(answer));
    press(*m_bench.page);
    QCOMPARE(m_bench.dialogs->texts(), QStringList{StopQuestion});
    if (answer == QMessageBox::Cancel) {
        QVERIFY(m_bench.page->Running);
        const int before = samples(Project).size();
        QTRY_VERIFY(samples(Project).size() > before + 2);
        m_bench.dialogs->pushButton(QMessageBox::Save);
        press(*m_bench.page);
    }
    QCOMPARE(buttonText(*m_bench.page), QStringLiteral("开始"));
    m_bench.waitForIdle();
    QCOMPARE(runs(Project).size(), storedRuns);
    QCOMPARE(samples(Project).isEmpty(), storedRuns == 0);
}

QTEST_MAIN(tst_CalibrationSim)
#include "tst_calibrationsim.moc"
