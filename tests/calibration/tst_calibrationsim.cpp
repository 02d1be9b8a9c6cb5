// The calibration page and its worker against the simulated acquisition
// unit over TCP, with the real driver: reading counts and times, values,
// stop with its three answers and communication failures.

#include "calibration/Calibration.h"
#include "CalibrationFixture.h"
#include "calibration/SamplingSchedule.h"
#include "Sim4306A.h"
#include "TestDatabase.h"

#include <QTimeEdit>
#include <QtTest>

#include <algorithm>

using namespace CalibrationFixture;

namespace {

const QString Project = QStringLiteral("项目一");
const QString StopQuestion = QStringLiteral("是否保存数据?");
const QString CommQuestion = QStringLiteral("通讯异常，是否保存数据?");

QDateTime sampleTime(const Tool::Struct_CalibrationData &row)
{
    return QDateTime::fromString(row.Time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace

class tst_CalibrationSim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readingsAndTimes_data();
    void readingsAndTimes();
    void stopQuestion_data();
    void stopQuestion();
    void communicationFailure_data();
    void communicationFailure();

private:
    void startPage(const QTime &duration, const QString &interval);
    void waitForIdle();

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<HookedDialogs> m_dialogs;
    std::unique_ptr<Sim4306A> m_sim;
    std::unique_ptr<Calibration> m_page;
};

void tst_CalibrationSim::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    m_dialogs.reset(new HookedDialogs);
    logIn();
    Tool::TemperatureUnit = QStringLiteral("℃");
    Sim4306A::Config config;
    config.noise = 0;
    config.offsetSpread = 0.1;
    config.profile = SimProfile(60, {{60, 1e9}}, 0, 1);   // 60 ℃ throughout
    m_sim.reset(new Sim4306A(config));
    QVERIFY(m_sim->listenTcp(0));
    Registers r;
    r.port = QString::number(m_sim->tcpPort());
    QVERIFY(addRegisters(r));
}

void tst_CalibrationSim::cleanup()
{
    m_page.reset();
    m_sim.reset();
    Tool::setWaitScale(1.0);
    m_dialogs.reset();
    m_db.reset();
}

void tst_CalibrationSim::startPage(const QTime &duration, const QString &interval)
{
    m_page.reset(new Calibration);
    fillForm(*m_page, Project, duration, interval);
    press(*m_page);
    QCOMPARE(buttonText(*m_page), QStringLiteral("停止"));
}

void tst_CalibrationSim::waitForIdle()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), 30000);
}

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
    startPage(duration, interval);
    waitForIdle();

    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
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
    startPage(QTime(23, 0, 0), QStringLiteral("1"));
    QTRY_VERIFY(samples(Project).size() >= 3);
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    press(*m_page);
    QCOMPARE(m_dialogs->texts(), QStringList{StopQuestion});
    if (answer == QMessageBox::Cancel) {
        QVERIFY(m_page->Running);
        const int before = samples(Project).size();
        QTRY_VERIFY(samples(Project).size() > before + 2);
        m_dialogs->pushButton(QMessageBox::Save);
        press(*m_page);
    }
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    waitForIdle();
    QCOMPARE(runs(Project).size(), storedRuns);
    QCOMPARE(samples(Project).isEmpty(), storedRuns == 0);
}

void tst_CalibrationSim::communicationFailure_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::newRow("no reply, Save") << int(Sim4306A::Fault::NoReply) << int(QMessageBox::Save) << CommQuestion;
    QTest::newRow("no reply, No") << int(Sim4306A::Fault::NoReply) << int(QMessageBox::No) << CommQuestion;
    QTest::newRow("disconnect, Save") << int(Sim4306A::Fault::Disconnect) << int(QMessageBox::Save)
                                      << CommQuestion;
    QTest::newRow("garbage, No") << int(Sim4306A::Fault::Garbage) << int(QMessageBox::No) << CommQuestion;
    // The unit answers, but with no number: the probe is named, not the link.
    QTest::newRow("open probe, Save") << int(Sim4306A::Fault::NotANumber) << int(QMessageBox::Save)
                                      << QStringLiteral("通道CH101没有有效的测量值，是否保存数据?");
}

void tst_CalibrationSim::communicationFailure()
{
    QFETCH(int, fault);
    QFETCH(int, answer);
    QFETCH(QString, question);
    Tool::setWaitScale(0.05);
    startPage(QTime(23, 0, 0), QStringLiteral("1"));
    QTRY_VERIFY(samples(Project).size() >= 3);
    m_sim->setFault(Sim4306A::Fault(fault));
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    waitForIdle();
    QCOMPARE(m_dialogs->texts(), QStringList{question});
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    const bool saved = answer == QMessageBox::Save;
    QCOMPARE(runs(Project).size(), saved ? 1 : 0);
    QCOMPARE(samples(Project).size() >= 3, saved);
}

QTEST_MAIN(tst_CalibrationSim)
#include "tst_calibrationsim.moc"
