// The calibration page against a simulated acquisition unit that stops
// answering, hangs up, answers garbage or reports an open probe: the run
// ends with the question that names the fault, and the answer decides what
// is kept. These tests wait out the driver's read windows and guard times.

#include "SimPageFixture.h"

#include <QtTest>

using namespace CalibrationFixture;

namespace {

const QString CommQuestion = QStringLiteral("通讯异常，是否保存数据?");

} // namespace

class tst_CalibrationSimFaults : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_bench.setUp(); }
    void cleanup() { m_bench.tearDown(); }
    void communicationFailure_data();
    void communicationFailure();

private:
    SimPage m_bench;
};

void tst_CalibrationSimFaults::communicationFailure_data()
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

void tst_CalibrationSimFaults::communicationFailure()
{
    QFETCH(int, fault);
    QFETCH(int, answer);
    QFETCH(QString, question);
    Tool::setWaitScale(0.05);
    m_bench.start(QTime(23, 0, 0), QStringLiteral("1"));
    QTRY_VERIFY(samples(SimProject).size() >= 3);
    m_bench.sim->call([fault](Sim4306A &unit) { unit.setFault(Sim4306A::Fault(fault)); });
    m_bench.dialogs->pushButton(QMessageBox::StandardButton(answer));
    m_bench.waitForIdle();
    QCOMPARE(m_bench.dialogs->texts(), QStringList{question});
    QCOMPARE(buttonText(*m_bench.page), QStringLiteral("开始"));
    const bool saved = answer == QMessageBox::Save;
    QCOMPARE(runs(SimProject).size(), saved ? 1 : 0);
    QCOMPARE(samples(SimProject).size() >= 3, saved);
}

QTEST_MAIN(tst_CalibrationSimFaults)
#include "tst_calibrationsim_faults.moc"
