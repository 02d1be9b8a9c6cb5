// The probe-calibration page with scripted instruments: a whole calibration
// and the verification after it, pause and continue, progress stored after
// every point and the run's settings at its start (also across a kill),
// owner rules and the questions before any point is dropped (choosing
// another probe file during a pause among them), a fit that
// could not be stored, refusals, the buttons of a running page, and the
// demo's fake Bluetooth LE thermometer as standard.

#include "ProbePageFixture.h"
#include "devices/FakeBleBackend.h"
#include "probe/ThermistorSettings.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <functional>
#include <cmath>
#include <thread>

using namespace ProbePageFixture;

namespace {

constexpr int Timeout = 30000;
// A set point takes 15 readings of 20 one-second pauses before the bath is
// stable: 300 s, here 6 ms. No check depends on how long a pause lasts.
constexpr double WaitScale = 0.00002;
const QStringList FourPoints = {"20", "30", "40", "50"};
// A run of six set points, and what the page held at the last clean exit
// before it.
const QStringList SixPoints = {"18", "25", "32", "39", "45", "52"};
const QStringList CleanExitPoints = {"25", "32.5", "37", "45"};
// Every set point takes 15 readings of the standard to be stable and one
// for the point itself.
constexpr int ReadsPerPoint = 16;

const QString DiscardQuestion = QStringLiteral("是否放弃已采集的数据?");

QList<Tool::Struct_Standardizer> stored(const QString &number)
{
    QList<Tool::Struct_Standardizer> list;
    Tool::getStandardizer(list, number);
    return list;
}

// Blocks the worker in the standard's read number n until released.
struct Gate {
    std::atomic_bool closed{false};
    std::atomic_bool reached{false};
    void install(FakeBench &bench, int n)
    {
        closed = true;
        bench.onStandardRead = [this, n](int read) {
            if (read != n)
                return;
            reached = true;
            while (closed)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
    }
};

// Runs this test program as a child with PROBE_KILL_CHILD=mode, kills it when
// it says where its working folder is, and takes that folder's config.ini
// into the current one.
void takeConfigOfKilledChild(const char *mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PROBE_KILL_CHILD", mode);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), Timeout);
    const QString dir = QString::fromUtf8(child.readLine()).trimmed();
    QVERIFY(QFileInfo::exists(dir + "/config.ini"));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QFile::remove("config.ini");
    QVERIFY(QFile::copy(dir + "/config.ini", "config.ini"));
    QDir(dir).removeRecursively();
}

} // namespace

class tst_ThermistorPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void calibrationThenVerification();
    void pauseStoresProgressAndContinues();
    void continueIsOnlyForThePausedRun();
    void runKeepsItsProbeFile_data();
    void runKeepsItsProbeFile();
    void otherProbeFileStartsFresh();
    void otherProbeFileAsksFirst_data();
    void otherProbeFileAsksFirst();
    void incompleteProgressAsks_data();
    void incompleteProgressAsks();
    void failedStoreKeepsThePoints();
    void refusals_data();
    void refusals();
    void fitRefusesDataError();
    void progressSurvivesAKill();
    void runSettingsSurviveAKill();
    void leavingARunningPageJoinsItsWorker();
    void buttonsWhileRunning();
    void zeroResistanceKeepsEarlierPoints();
    void fakeBluetoothThermometerAsStandard();
    void trainingGivesTheThermometerItsTime();

private:
    // The program's fake thermometer in the bench's bath, stored as the
    // page's standard; `pace` adjusts the demo's script. The pointer follows
    // the fake the page makes.
    std::shared_ptr<QPointer<FakeBleBackend>> useFakeThermometer(std::function<void(FakeBleScript &)> pace = {});

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::shared_ptr<FakeBench> m_bench;
    std::unique_ptr<Thermistor> m_page;
};

void tst_ThermistorPage::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    m_dialogs.reset(new ScriptedDialogs);
    m_bench = std::make_shared<FakeBench>();
    useBench(m_bench);
    BleBackends::setAdapterCheck([] { return false; });
    Tool::setWaitScale(WaitScale);
    QVERIFY(Tool::addStandardizer(probeFile("P1", "探头A")));
    QVERIFY(Tool::addStandardizer(probeFile("P2", "探头B")));
}

void tst_ThermistorPage::cleanup()
{
    m_page.reset();
    Instruments::setDriverFactory({});
    BleBackends::setAdapterCheck(nullptr);
    BleBackends::setFactory(nullptr);
    Tool::setWaitScale(1.0);
    m_dialogs.reset();
    m_db.reset();
}

void tst_ThermistorPage::calibrationThenVerification()
{
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    calibrationButton(m_page.get())->click();
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("暂停"));
    QVERIFY(m_page->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("校准"));

    const Tool::Struct_Standardizer s = stored("P1").value(0);
    const QStringList b0 = s.B0_R0.split(','), b1 = s.B1.split(',');
    QCOMPARE(b0.size(), 2);
    QVERIFY(std::fabs(b0.at(0).toDouble() + 4.0) < 1e-4);
    QVERIFY(std::fabs(b1.at(0).toDouble() - 4000.0) < 0.1);
    QVERIFY(b0.at(1) != b0.at(0));   // the second channel reads 0.02 ℃ off
    QCOMPARE(m_page->progress().calibration.done(), 0);
    QCOMPARE(ProbeProgress::load().calibration.done(), 0);
    QCOMPARE(auditEntries(), QStringList());   // a real run writes none
    QVERIFY(!child<QLabel>(m_page.get(), "label_Training"));

    // A verification on the same visit sends the coefficients just stored.
    verificationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_bench->channels.at(0).A, b0.at(0));
    QCOMPARE(m_bench->channels.at(1).B, b1.at(1));
    QCOMPARE(m_bench->channels.at(0).Unit, QStringLiteral("℃"));
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("校准结果为：\n通道1:合格 \n通道2:合格 "));
}

void tst_ThermistorPage::pauseStoresProgressAndContinues()
{
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    Gate gate;
    gate.install(*m_bench, 33);   // the first reading after point 2
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(gate.reached, Timeout);
    // Both points are on disk while the run is still going.
    QTRY_COMPARE(ProbeProgress::load().calibration.temperatures, (QStringList{"20.0000", "30.0000"}));
    QCOMPARE(ProbeProgress::load().owner, QStringLiteral("探头A"));
    QCOMPARE(ProbeProgress::load().calibration.points.at(1).size(), 2);

    calibrationButton(m_page.get())->click();   // "暂停"
    gate.closed = false;
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("手动终止!"));
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("继续"));
    QCOMPARE(m_page->progress().calibration.done(), 2);

    // Set points edited during the pause do not count; the third point comes next.
    child<QLineEdit>(m_page.get(), "lineEdit_Temp4")->setText("99");
    m_bench->onStandardRead = nullptr;
    m_bench->setPointsSent.clear();
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_bench->setPointsSent, (QList<double>{40, 50}));
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
}

void tst_ThermistorPage::continueIsOnlyForThePausedRun()
{
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", {"20", "30", "40", "50", "60"});
    child<QCheckBox>(m_page.get(), "checkBox_Temp1")->setChecked(true);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("请更换液体!"));
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("继续"));

    // Another probe file takes the progress over, once the user agrees to
    // drop A's point, and is verified...
    child<QCheckBox>(m_page.get(), "checkBox_Temp1")->setChecked(false);
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QComboBox>(m_page.get(), "comboBox_Channel")->setCurrentText("探头B");
    verificationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("校准"));
    QCOMPARE(m_page->progress().owner, QStringLiteral("探头B"));
    QCOMPARE(m_page->progress().calibration.done(), 0);

    // ...so the calibration of A starts again at point 1, never into B.
    child<QComboBox>(m_page.get(), "comboBox_Channel")->setCurrentText("探头A");
    m_bench->setPointsSent.clear();
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_bench->setPointsSent.first(), 20.0);
    QCOMPARE(stored("P2").value(0).B0_R0, probeFile("P2", "探头B").B0_R0);
}

// The page shows the probe file of the run in work: another one cannot be
// chosen while the run goes on, and choosing one during a pause asks before
// the run's points are dropped. No: the run goes on with its own file. Yes:
// the pause is over, and the file chosen starts afresh.
void tst_ThermistorPage::runKeepsItsProbeFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no") << int(QMessageBox::No);
    QTest::newRow("yes") << int(QMessageBox::Yes);
}

void tst_ThermistorPage::runKeepsItsProbeFile()
{
    QFETCH(int, answer);
    m_page.reset(new Thermistor);
    auto *files = child<QComboBox>(m_page.get(), "comboBox_Channel");
    setUp(m_page.get(), "探头A", SixPoints);
    Gate gate;
    gate.install(*m_bench, 5 * ReadsPerPoint + 1);   // the first reading after point 5
    const auto letGo = qScopeGuard([&gate] { gate.closed = false; });   // also when a check fails
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(gate.reached, Timeout);

    files->setCurrentText("探头B");
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("设备正在运行中！"));
    QCOMPARE(files->currentText(), QStringLiteral("探头A"));

    calibrationButton(m_page.get())->click();   // "暂停"
    gate.closed = false;
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("手动终止!"));
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("继续"));
    QCOMPARE(m_page->progress().calibration.done(), 5);

    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    files->setCurrentText("探头B");
    QCOMPARE(m_dialogs->seen.last().kind, Dialogs::Request::Question);
    QCOMPARE(m_dialogs->lastText(),
             QStringLiteral("通道文件“探头A”有已采集的数据（校准5个点，验证0个点），换用“探头B”将放弃这些数据，是否继续?"));
    QCOMPARE(m_dialogs->seen.last().defaultButton, QMessageBox::No);
    m_bench->onStandardRead = nullptr;
    m_bench->setPointsSent.clear();
    const Tool::Struct_Standardizer before = probeFile("P1", "探头A");

    if (answer == QMessageBox::No) {
        QCOMPARE(files->currentText(), QStringLiteral("探头A"));
        QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("继续"));
        calibrationButton(m_page.get())->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
        QCOMPARE(m_bench->setPointsSent, QList<double>{52});
        QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
        QVERIFY(stored("P1").value(0).B1 != before.B1);
        QCOMPARE(stored("P2").value(0).B1, before.B1);
    } else {
        QCOMPARE(files->currentText(), QStringLiteral("探头B"));
        QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("校准"));
        QCOMPARE(ProbeProgress::load().owner, QStringLiteral("探头B"));
        QCOMPARE(ProbeProgress::load().calibration.done(), 0);
        calibrationButton(m_page.get())->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
        QCOMPARE(m_bench->setPointsSent, (QList<double>{18, 25, 32, 39, 45, 52}));
        QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
        QVERIFY(stored("P2").value(0).B1 != before.B1);
        QCOMPARE(stored("P1").value(0).B1, before.B1);
    }
}

void tst_ThermistorPage::otherProbeFileStartsFresh()
{
    ProbeProgress p;
    p.owner = "探头A";
    for (int i = 0; i < 3; ++i)
        p.calibration.append(QString::number(20 + 10 * i, 'f', 4), {"1000", "1000"});
    p.verification.append("20.0000", {"20", "20"});
    p.store();

    m_page.reset(new Thermistor);
    QCOMPARE(child<QComboBox>(m_page.get(), "comboBox_Channel")->currentText(), QStringLiteral("探头A"));
    setUp(m_page.get(), "探头B", {"20", "30", "40", "50", "60"});
    child<QCheckBox>(m_page.get(), "checkBox_Temp1")->setChecked(true);
    m_dialogs->pushButton(QMessageBox::Yes);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::Question);
    QCOMPARE(m_dialogs->seen.first().defaultButton, QMessageBox::No);
    QVERIFY(!m_dialogs->texts().contains(QStringLiteral("有未完成的校准，是否继续?")));
    const ProbeProgress q = ProbeProgress::load();
    QCOMPARE(q.owner, QStringLiteral("探头B"));
    QCOMPARE(q.calibration.temperatures, QStringList{"20.0000"});
    QCOMPARE(q.verification.done(), 0);   // A's verification is not B's
}

// Points of another probe file are dropped only on a yes to a question that
// names that file, whichever button takes the progress over; a no changes
// nothing and starts nothing.
void tst_ThermistorPage::otherProbeFileAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("校准, no") << "pushButton_Calibration" << int(QMessageBox::No);
    QTest::newRow("验证, no") << "pushButton_Verification" << int(QMessageBox::No);
    QTest::newRow("手动校准, no") << "pushButton_ManualCalibration" << int(QMessageBox::No);
    QTest::newRow("手动验证, no") << "pushButton_ManualVerification" << int(QMessageBox::No);
    QTest::newRow("验证, yes") << "pushButton_Verification" << int(QMessageBox::Yes);
    QTest::newRow("手动校准, yes") << "pushButton_ManualCalibration" << int(QMessageBox::Yes);
}

void tst_ThermistorPage::otherProbeFileAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    ProbeProgress p;
    p.owner = "探头A";
    for (int i = 0; i < 5; ++i)
        p.calibration.append(QString::number(20 + 10 * i, 'f', 4), {"1000", "1000"});
    p.verification.append("20.0000", {"20", "20"});
    p.store();

    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头B", {"20", "30", "40", "50", "60", "70"});
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    // The manual dialog, where it opens, is closed again at once.
    bool dialogOpened = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&dialogOpened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogOpened = true;
            modal->close();
        }
    });
    closer.start(10);
    child<QPushButton>(m_page.get(), qPrintable(button))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    closer.stop();

    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::Question);
    QCOMPARE(m_dialogs->seen.first().text,
             QStringLiteral("通道文件“探头A”有已采集的数据（校准5个点，验证1个点），换用“探头B”将放弃这些数据，是否继续?"));
    QCOMPARE(m_dialogs->seen.first().defaultButton, QMessageBox::No);
    const ProbeProgress q = ProbeProgress::load();
    if (answer == QMessageBox::No) {
        QCOMPARE(m_dialogs->seen.size(), 1);
        QVERIFY(!dialogOpened);
        QVERIFY(m_bench->setPointsSent.isEmpty());
        QCOMPARE(m_page->progress().owner, QStringLiteral("探头A"));
        QCOMPARE(m_page->progress().calibration.done(), 5);
        QCOMPARE(q.owner, QStringLiteral("探头A"));
        QCOMPARE(q.calibration.done(), 5);
        QCOMPARE(q.verification.done(), 1);
    } else {
        QCOMPARE(dialogOpened, button.startsWith(QLatin1String("pushButton_Manual")));
        QCOMPARE(q.owner, QStringLiteral("探头B"));
        QCOMPARE(q.calibration.done(), 0);
    }
}

void tst_ThermistorPage::incompleteProgressAsks_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("done");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<double>("first");   // first set point sent; 0: no run starts, nothing is dropped
    const QString unfinished = QStringLiteral("有未完成的校准，是否继续?");
    const QString dataError = QStringLiteral("数据错误，将开始新的校准！\n") + DiscardQuestion;
    QTest::newRow("yes continues at point 3") << QList<int>{QMessageBox::Yes} << 2 << QStringList{unfinished} << 40.0;
    QTest::newRow("no, then drop: point 1") << QList<int>{QMessageBox::No, QMessageBox::Yes} << 2
                                            << QStringList{unfinished, DiscardQuestion} << 20.0;
    QTest::newRow("no, then keep: nothing") << QList<int>{QMessageBox::No, QMessageBox::No} << 2
                                            << QStringList{unfinished, DiscardQuestion} << 0.0;
    QTest::newRow("as many done as set, drop") << QList<int>{QMessageBox::Yes} << 5 << QStringList{dataError} << 20.0;
    QTest::newRow("as many done as set, keep") << QList<int>{QMessageBox::No} << 5 << QStringList{dataError} << 0.0;
    QTest::newRow("as many done as set, box closed") << QList<int>{QMessageBox::Ok} << 5 << QStringList{dataError}
                                                     << 0.0;
}

void tst_ThermistorPage::incompleteProgressAsks()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, done);
    QFETCH(QStringList, questions);
    QFETCH(double, first);
    ProbeProgress p;
    p.owner = "探头A";
    for (int i = 0; i < done; ++i)
        p.calibration.append(QString::number(20 + 10 * i, 'f', 4), {"1000", "1000"});
    p.store();
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", {"20", "30", "40", "50", "60"});
    for (int answer : answers)
        m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_dialogs->texts().mid(0, questions.size()), questions);
    for (const Dialogs::Request &r : m_dialogs->seen.mid(0, questions.size()))
        QCOMPARE(r.kind, Dialogs::Request::Question);
    if (first == 0.0) {
        QCOMPARE(m_dialogs->seen.size(), questions.size());
        QCOMPARE(m_dialogs->seen.last().defaultButton, QMessageBox::No);
        QVERIFY(m_bench->setPointsSent.isEmpty());
        QCOMPARE(m_page->progress().calibration.done(), done);
        QCOMPARE(ProbeProgress::load().calibration.done(), done);
        QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("校准"));
        return;
    }
    QCOMPARE(m_bench->setPointsSent.first(), first);
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
}

// The database refuses the fit: the points are all there is of it, so they
// stay, also across a restart, and 校准 offers to store the fit again.
void tst_ThermistorPage::failedStoreKeepsThePoints()
{
    QSqlQuery refuse;
    QVERIFY(refuse.exec("CREATE TRIGGER refuse_fit BEFORE UPDATE ON Standardizer "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString before = stored("P1").value(0).B0_R0;
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(),
                 QStringLiteral("保存数据失败!\n已采集的数据已保留，再按“校准”可保存系数。"));
    QCOMPARE(m_dialogs->seen.last().title, QStringLiteral("警告"));
    QCOMPARE(stored("P1").value(0).B0_R0, before);
    QCOMPARE(m_page->progress().calibration.done(), 4);
    QCOMPARE(ProbeProgress::load().calibration.done(), 4);
    QVERIFY(ProbeProgress::load().unsavedFit);

    // After a restart: declining the store and the drop changes nothing.
    m_page.reset(new Thermistor);
    m_dialogs->seen.clear();
    m_bench->setPointsSent.clear();
    m_dialogs->pushButton(QMessageBox::No);
    m_dialogs->pushButton(QMessageBox::No);
    calibrationButton(m_page.get())->click();
    const QString offer = QStringLiteral("通道文件“探头A”的校准已完成，系数尚未保存，是否保存系数?");
    QCOMPARE(m_dialogs->texts(), (QStringList{offer, "数据错误，将开始新的校准！\n" + DiscardQuestion}));
    QVERIFY(!m_page->workerAlive());
    QCOMPARE(ProbeProgress::load().calibration.done(), 4);

    // Once the database takes it, the fit is stored without a new run.
    QVERIFY(refuse.exec("DROP TRIGGER refuse_fit"));
    m_dialogs->seen.clear();
    m_dialogs->pushButton(QMessageBox::Yes);
    calibrationButton(m_page.get())->click();
    QCOMPARE(m_dialogs->texts(), (QStringList{offer, "校准结束！"}));
    QVERIFY(!m_page->workerAlive());
    QVERIFY(m_bench->setPointsSent.isEmpty());
    const QStringList b0 = stored("P1").value(0).B0_R0.split(',');
    QVERIFY(std::fabs(b0.at(0).toDouble() + 4.0) < 1e-4);
    QCOMPARE(ProbeProgress::load().calibration.done(), 0);
    QVERIFY(!ProbeProgress::load().unsavedFit);
}

void tst_ThermistorPage::refusals_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QStringList>("setPoints");
    QTest::addColumn<QString>("message");
    QTest::newRow("manual standard") << "手动" << FourPoints << "当前模式下不许选择手动模式！";
    QTest::newRow("minus set point") << "Fluke 1586A" << QStringList{"20", "-", "40", "50"} << "温度点2设置错误！";
    QTest::newRow("dot set point") << "Fluke 1586A" << QStringList{"20", "30", "40", "."} << "温度点4设置错误！";
    QTest::newRow("three set points") << "Fluke 1586A" << QStringList{"20", "30", "40"} << "温度点数不许少于4个！";
    QTest::newRow("gap") << "Fluke 1586A" << QStringList{"20", "", "40", "50", "60"} << "温度点数不许少于4个！";
}

void tst_ThermistorPage::refusals()
{
    QFETCH(QString, criteria);
    QFETCH(QStringList, setPoints);
    QFETCH(QString, message);
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", setPoints, criteria);
    calibrationButton(m_page.get())->click();
    QCOMPARE(m_dialogs->lastText(), message);
    QVERIFY(!m_page->workerAlive());
    QVERIFY(m_bench->setPointsSent.isEmpty());
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("校准"));
}

void tst_ThermistorPage::fitRefusesDataError()
{
    // A probe file whose channel count disagrees with its channel list: the
    // points cannot be fitted as its coefficients.
    Tool::Struct_Standardizer bad = probeFile("P3", "探头C");
    bad.NumberChannels = "3";
    QVERIFY(Tool::addStandardizer(bad));
    Tool::Struct_Standardizer shortList = probeFile("P4", "探头D");
    shortList.B1 = "3990";
    QVERIFY(Tool::addStandardizer(shortList));

    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头C", FourPoints);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("数据错误，校准失败!"));
    QCOMPARE(m_dialogs->seen.last().title, QStringLiteral("警告"));
    QCOMPARE(stored("P3").value(0).B0_R0, bad.B0_R0);
    QCOMPARE(m_page->progress().calibration.done(), 4);   // kept

    setUp(m_page.get(), "探头D", FourPoints);
    m_bench->setPointsSent.clear();
    m_dialogs->pushButton(QMessageBox::Yes);   // C's points may go
    calibrationButton(m_page.get())->click();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("通道文件数据不完整！"));
    QVERIFY(!m_page->workerAlive());
    QVERIFY(m_bench->setPointsSent.isEmpty());
}

// The child stores two points, then is killed between points; the progress
// on disk lets the next page continue with point 3.
void tst_ThermistorPage::progressSurvivesAKill()
{
    takeConfigOfKilledChild("1");
    if (QTest::currentTestFailed())
        return;
    const ProbeProgress p = ProbeProgress::load();
    QCOMPARE(p.owner, QStringLiteral("探头A"));
    QCOMPARE(p.calibration.temperatures, (QStringList{"20.0000", "30.0000"}));

    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    m_dialogs->pushButton(QMessageBox::Yes);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_dialogs->seen.first().text, QStringLiteral("有未完成的校准，是否继续?"));
    QCOMPARE(m_bench->setPointsSent, (QList<double>{40, 50}));
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
}

// The child, last left cleanly with other set points and another standard,
// starts a run of six set points with the 1586A and is killed after point 4.
// The restarted page shows the run's own settings, and 校准 as shown
// continues with point 5.
void tst_ThermistorPage::runSettingsSurviveAKill()
{
    takeConfigOfKilledChild("six");
    if (QTest::currentTestFailed())
        return;

    m_page.reset(new Thermistor);
    QStringList shown;
    for (int k = 1; k <= 9; ++k)
        shown << child<QLineEdit>(m_page.get(), qPrintable(QStringLiteral("lineEdit_Temp%1").arg(k)))->text();
    QCOMPARE(shown, SixPoints + QStringList({"", "", ""}));
    QCOMPARE(child<QComboBox>(m_page.get(), "comboBox_Criteria")->currentText(), QStringLiteral("Fluke 1586A"));
    QCOMPARE(child<QComboBox>(m_page.get(), "comboBox_Channel")->currentText(), QStringLiteral("探头A"));
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEdit_Index")->text(), QStringLiteral("0.05"));
    QCOMPARE(m_page->progress().calibration.done(), 4);

    m_dialogs->pushButton(QMessageBox::Yes);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_dialogs->seen.first().text, QStringLiteral("有未完成的校准，是否继续?"));
    QCOMPARE(m_bench->setPointsSent, (QList<double>{45, 52}));
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
    const QStringList b1 = stored("P1").value(0).B1.split(',');
    QVERIFY(std::fabs(b1.at(0).toDouble() - 4000.0) < 0.1);
}

void tst_ThermistorPage::leavingARunningPageJoinsItsWorker()
{
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    child<QLineEdit>(m_page.get(), "lineEdit_Index")->setText("0");   // never stable
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->standardReads > 3, Timeout);
    QVERIFY(m_page->workerAlive());
    // The main window refuses to leave a running page; if the page goes all
    // the same, it stops and waits for its worker before its drivers go.
    m_page.reset();
    QCOMPARE(ThermistorSettings::load().setPoints.mid(0, 4), FourPoints);
}

namespace {

QList<bool> enabled(Thermistor *page, const QStringList &names)
{
    QList<bool> out;
    for (const QString &name : names)
        out << child<QPushButton>(page, qPrintable(name))->isEnabled();
    return out;
}

const QStringList PageButtons = {"pushButton_Calibration", "pushButton_Verification",
                                 "pushButton_ManualCalibration", "pushButton_ManualVerification",
                                 "pushButton_Scan1", "pushButton_Scan2", "pushButton_Scan3"};
const QList<bool> AllEnabled = {true, true, true, true, true, true, true};

} // namespace

// A button that cannot act while a run goes on is not offered; the running
// kind's button pauses, once.
void tst_ThermistorPage::buttonsWhileRunning()
{
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    QCOMPARE(enabled(m_page.get(), PageButtons), AllEnabled);
    child<QLineEdit>(m_page.get(), "lineEdit_Index")->setText("0");
    calibrationButton(m_page.get())->click();
    QVERIFY(m_page->workerAlive());
    QCOMPARE(enabled(m_page.get(), PageButtons), (QList<bool>{true, false, false, false, false, false, false}));
    verificationButton(m_page.get())->click();   // disabled: nothing happens
    QCOMPARE(verificationButton(m_page.get())->text(), QStringLiteral("验证"));

    calibrationButton(m_page.get())->click();    // "暂停"
    QVERIFY(!calibrationButton(m_page.get())->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("手动终止!"));
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("继续"));
    QCOMPARE(enabled(m_page.get(), PageButtons), AllEnabled);
}

void tst_ThermistorPage::zeroResistanceKeepsEarlierPoints()
{
    m_page.reset(new Thermistor);
    setUp(m_page.get(), "探头A", FourPoints);
    m_bench->zeroValueAtRead = 3;   // probe 102 reads 0 Ω at point 3
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("通道102读数无效：0.000000"));
    QCOMPARE(calibrationButton(m_page.get())->text(), QStringLiteral("继续"));
    QCOMPARE(m_page->progress().calibration.temperatures, (QStringList{"20.0000", "30.0000"}));
    QCOMPARE(ProbeProgress::load().calibration.done(), 2);

    // Once the probe is seen to, the run goes on at point 3 and fits.
    m_bench->setPointsSent.clear();
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_bench->setPointsSent, (QList<double>{40, 50}));
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
    const QStringList b1 = stored("P1").value(0).B1.split(',');
    QVERIFY(std::fabs(b1.at(0).toDouble() - 4000.0) < 0.1);
}

// The demo's setting on a machine without any Bluetooth adapter: the page
// offers the fake thermometer and calibrates with it.
std::shared_ptr<QPointer<FakeBleBackend>> tst_ThermistorPage::useFakeThermometer(
    std::function<void(FakeBleScript &)> pace)
{
    std::shared_ptr<FakeBench> bench = m_bench;
    auto made = std::make_shared<QPointer<FakeBleBackend>>();
    BleBackends::setFactory([bench, made, pace]() -> BleBackend * {
        FakeBleScript script = FakeBleBackend::demoScript();
        if (pace)
            pace(script);
        script.follow = [bench] {
            std::lock_guard<std::mutex> lock(bench->mutex);
            return bench->bath;
        };
        *made = new FakeBleBackend(script);
        return *made;
    });
    ThermistorSettings s = ThermistorSettings::load();
    s.criteria = {"TAVRO 4309A", "蓝牙", FakeBleBackend::demoThermometerName(), QString()};
    s.store();
    return made;
}

void tst_ThermistorPage::fakeBluetoothThermometerAsStandard()
{
    BleBackends::setAdapterCheck(nullptr);   // the backend's own answer
    Tool::writeSetting(BleBackends::backendKey(), "fake");
    // The thermometer sits in the bench's bath; links without delays.
    const auto made = useFakeThermometer([](FakeBleScript &script) {
        script.discoveryMs = 0;
        script.connectMs = 0;
        script.periodMs = 10;
    });
    const QPointer<FakeBleBackend> &fake = *made;

    m_page.reset(new Thermistor);
    auto *standards = child<QComboBox>(m_page.get(), "comboBox_Criteria");
    QCOMPARE(standards->currentText(), QStringLiteral("TAVRO 4309A"));
    setUp(m_page.get(), "探头A", FourPoints, "TAVRO 4309A");
    // Linking takes real time, one Open call per (scaled) second: half a
    // second here leaves a busy machine time to play the fake's steps.
    Tool::setWaitScale(0.5);
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(fake && fake->measuring(), Timeout);
    // The thermometer sends a frame every 10 ms real time: the 300 s a set
    // point takes to be stable must span several frames (60 ms here), or
    // the bath would look stable at the last point's temperature.
    Tool::setWaitScale(0.0002);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QTRY_VERIFY(m_dialogs->texts().contains(QStringLiteral("校准结束！")));
    QVERIFY(!fake || !fake->hasController());   // closed after the run

    const QStringList b0 = stored("P1").value(0).B0_R0.split(','), b1 = stored("P1").value(0).B1.split(',');
    QVERIFY(std::fabs(b0.at(0).toDouble() + 4.0) < 1e-3);
    QVERIFY(std::fabs(b1.at(0).toDouble() - 4000.0) < 1.0);
    // Coefficients from the fake are no calibration: the audit trail says
    // what they came from.
    QCOMPARE(auditEntries(), QStringList{QStringLiteral("设备校准-校准|开始探头校准：探头A。（标准器为内置模拟温度计）")});
}

// Under the training scale the bath and the stabilisation go faster, the
// thermometer does not: the demo's fake, which takes about half a second to
// link, is given its time. The page and the audit trail say that the run is
// training.
void tst_ThermistorPage::trainingGivesTheThermometerItsTime()
{
    BleBackends::setAdapterCheck(nullptr);
    Tool::writeSetting(BleBackends::backendKey(), "fake");
    const auto made = useFakeThermometer();   // the demo's own pace
    const QPointer<FakeBleBackend> &fake = *made;
    Tool::setWaitScale(1.0);
    Tool::setTrainingScale(0.05);
    const auto atTruePace = qScopeGuard([] { Tool::setTrainingScale(1.0); });

    m_page.reset(new Thermistor);
    auto *line = child<QLabel>(m_page.get(), "label_Training");
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("训练模式：时间×0.05，仅供在模拟器上培训，所存数据不是真实的校准！"));
    setUp(m_page.get(), "探头A", FourPoints, "TAVRO 4309A");
    calibrationButton(m_page.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(fake && fake->measuring(), Timeout);
    calibrationButton(m_page.get())->click();   // 暂停
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->workerAlive(), Timeout);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("手动终止!")});
    QCOMPARE(auditEntries(), QStringList{QStringLiteral("设备校准-校准|开始探头校准：探头A。"
                                                        "（训练模式：时间×0.05）（标准器为内置模拟温度计）")});
}

namespace {

// "six": a run of six set points killed after point 4, the page last left
// cleanly with other settings; otherwise four set points, killed after point 2.
int runKillChild(bool six)
{
    ScratchDatabase db;
    ScriptedDialogs dialogs;
    auto bench = std::make_shared<FakeBench>();
    useBench(bench);
    BleBackends::setAdapterCheck([] { return false; });
    Tool::setWaitScale(WaitScale);
    Tool::addStandardizer(probeFile("P1", "探头A"));
    const int points = six ? 4 : 2;
    if (six) {
        Thermistor cleanExit;
        setUp(&cleanExit, "探头A", CleanExitPoints, QStringLiteral("手动"));
        child<QLineEdit>(&cleanExit, "lineEdit_Index")->setText(QStringLiteral("0.2"));
    }
    Gate gate;
    gate.install(*bench, points * ReadsPerPoint + 1);
    Thermistor page;   // never destroyed: the process is killed
    setUp(&page, "探头A", six ? SixPoints : FourPoints);
    calibrationButton(&page)->click();
    // The worker stops in the first reading after the last point to keep,
    // and the page stores the progress as it hears of each point.
    waitUntil([&gate] { return bool(gate.reached); }, Timeout);
    waitUntil([points] { return ProbeProgress::load().calibration.done() >= points; }, Timeout);
    printf("%s\n", qPrintable(db.path()));
    fflush(stdout);
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PROBE_KILL_CHILD"))
        return runKillChild(qEnvironmentVariable("PROBE_KILL_CHILD") == QLatin1String("six"));
    tst_ThermistorPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_thermistorpage.moc"
