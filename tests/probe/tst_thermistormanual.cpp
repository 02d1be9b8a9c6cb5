// The manual point-by-point dialog with scripted instruments: connecting,
// the typed standard temperature, collecting and collecting again, the
// per-point verdict, the fit, one exchange at a time, no way out during a
// reading, and the Bluetooth LE thermometer as standard.

#include "devices/CriteriaTavro4309.h"
#include "devices/FakeBleBackend.h"
#include "probe/ThermistorManual.h"
#include "probe/ThermistorSettings.h"
#include "ProbePageFixture.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <thread>

using namespace ProbePageFixture;

namespace {

// Has to run before the dialog is set up, which takes its instruments and progress from these
// settings. owner is the name of the probe set; calibrationDone = 3 stores points at 20, 30 and 40
// ℃ with two channel values each.
void writeSettings(const QString &standard, const QString &owner, int calibrationDone = 0)
{
    ThermistorSettings s;
    s.field.Name = "油槽";
    s.collection.Name = "4306A";
    s.criteria.Name = standard;
    // The thermometer works over Bluetooth and carries its name in the field where a network
    // instrument has its address.
    if (standard == QLatin1String("TAVRO 4309A"))
        s.criteria = {standard, "蓝牙", standard, QString()};
    s.number = "CH101";
    s.mode = "ITS90-4W";
    s.progress.owner = owner;
    for (int i = 0; i < calibrationDone; ++i)
        s.progress.calibration.append(QString::number(20 + 10 * i, 'f', 4), {"1000", "1000"});
    s.store();
}

QPushButton *pointButton(QDialog *d, int k)
{
    return child<QPushButton>(d, qPrintable(QStringLiteral("pushButton_%1").arg(k)));
}

QString account(QDialog *d)
{
    return child<QPlainTextEdit>(d, "plainTextEdit_Data")->toPlainText();
}

// Element 0 stands for point 1, so a list of nine values shows at a glance how far the dialog lets
// the user go.
QList<bool> enabledPoints(QDialog *d)
{
    QList<bool> out;
    for (int k = 1; k <= 9; ++k)
        out << pointButton(d, k)->isEnabled();
    return out;
}

} // namespace

class tst_ThermistorManual : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void manualStandardAsksForTheTemperature();
    void fourPointsFitAndStore();
    void recollectReplacesOnlyThatPoint();
    void verificationVerdictPerPoint();
    void automaticPointsShowAndContinue();
    void noProbeFile();
    void oneReadingAtATime();
    void failedConnectCanBeRepeated();
    void noWayOutDuringAReading_data();
    void noWayOutDuringAReading();
    void closingClosesEveryDriver();
    void goingAsksTheWorkerToStop();
    void zeroResistanceIsNotStored();
    void bluetoothStandardWithoutAdapter();
    void bluetoothStartFailureCanBeRepeated();
    void trainingGivesTheThermometerItsTime();

private:
    void connectDialog(ThermistorManual &d);
    void collect(ThermistorManual &d, int k, double bath, const QString &typed = QString());

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::shared_ptr<FakeBench> m_bench;
};

void tst_ThermistorManual::init()
{
    m_db.reset(new ScratchDatabase);
    m_dialogs.reset(new ScriptedDialogs);
    m_bench = std::make_shared<FakeBench>();
    useBench(m_bench);
    Tool::setWaitScale(0.001);
    QVERIFY(Tool::addStandardizer(probeFile("P1", "探头A")));
}

// These hooks and the scale belong to the process, not to the test object, so without the reset
// one test's fakes would serve the next.
void tst_ThermistorManual::cleanup()
{
    Instruments::setDriverFactory({});
    BleBackends::setFactory(nullptr);
    BleBackends::setAdapterCheck(nullptr);
    Tool::setWaitScale(1.0);
    m_dialogs.reset();
    m_db.reset();
}

void tst_ThermistorManual::connectDialog(ThermistorManual &d)
{
    child<QPushButton>(&d, "pushButton_Open")->click();
    // The connection is made by a worker. The changed button text shows that it succeeded, and the
    // second wait makes sure the worker is gone before a point is pressed.
    QTRY_COMPARE(child<QPushButton>(&d, "pushButton_Open")->text(), QStringLiteral("关闭"));
    QTRY_VERIFY(!d.workerAlive());
}

void tst_ThermistorManual::collect(ThermistorManual &d, int k, double bath, const QString &typed)
{
    m_bench->bath = bath;
    // The answer has to be queued before the click, since the question for the temperature is
    // asked while the click is being handled.
    if (!typed.isEmpty())
        m_dialogs->pushText(typed);
    pointButton(&d, k)->click();
    QTRY_VERIFY(!d.workerAlive());
    // A stored point turns its button from "采集" to "重采", so this also checks that the reading was
    // accepted.
    QTRY_COMPARE(pointButton(&d, k)->text(), QStringLiteral("重采"));
}

void tst_ThermistorManual::manualStandardAsksForTheTemperature()
{
    writeSettings("手动", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    QVERIFY(child<QPushButton>(&d, "pushButton_Open")->isEnabled());
    connectDialog(d);
    QVERIFY(account(&d).contains(QStringLiteral("设备连接成功！")));
    QVERIFY(account(&d).contains(QStringLiteral("采集设备设置成功！")));
    QVERIFY(account(&d).contains(QStringLiteral("标准器设置成功！")));
    // Points are taken in order: after connecting only the first is open, and each stored point
    // opens the next.
    QCOMPARE(enabledPoints(&d), (QList<bool>{true, false, false, false, false, false, false, false, false}));

    // Cancelling the question must start no worker and store nothing; the point stays open for
    // another press.
    m_dialogs->pushCancel();
    pointButton(&d, 1)->click();
    QCOMPARE(m_dialogs->seen.last().text, QStringLiteral("请输入标准温度："));
    QCOMPARE(m_dialogs->seen.last().title, QStringLiteral("标准"));
    QVERIFY(!d.workerAlive());
    QCOMPARE(d.progress().calibration.done(), 0);

    // The typed value is kept with four decimals, so 20.00004 becomes 20.0000 in the field and in
    // the progress alike.
    collect(d, 1, 20.0, "20.00004");
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_1")->text(), QStringLiteral("20.0000"));
    QCOMPARE(d.progress().calibration.temperatures, QStringList{"20.0000"});
    QVERIFY(pointButton(&d, 2)->isEnabled());
    QVERIFY(!pointButton(&d, 3)->isEnabled());
    // Already on disk, and again when the dialog closes.
    QCOMPARE(ProbeProgress::load().calibration.done(), 1);
    QVERIFY(d.close());
    QCOMPARE(ProbeProgress::load().calibration.points.at(0).size(), 2);
}

void tst_ThermistorManual::fourPointsFitAndStore()
{
    writeSettings("手动", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    connectDialog(d);
    for (int k = 1; k <= 3; ++k)
        collect(d, k, 10.0 * k, QString::number(10.0 * k));
    // Three points are refused with a message, since the curve has four coefficients.
    child<QPushButton>(&d, "pushButton_Count")->click();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("温度点数不许少于4个！"));

    collect(d, 4, 40.0, "40");
    child<QPushButton>(&d, "pushButton_Count")->click();
    QList<Tool::Struct_Standardizer> list;
    QVERIFY(Tool::getStandardizer(list, "P1"));
    const QStringList b1 = list.value(0).B1.split(',');
    QCOMPARE(b1.size(), 2);
    // The scripted probes follow a law with a slope of 4000, which the fit has to find again from
    // the four points.
    QVERIFY(std::fabs(b1.at(0).toDouble() - 4000.0) < 0.1);
    QVERIFY(account(&d).contains(QStringLiteral("通道1 B0:") + list.value(0).B0_R0.section(',', 0, 0)));
    QCOMPARE(d.progress().calibration.done(), 4);   // the dialog keeps its progress
}

void tst_ThermistorManual::recollectReplacesOnlyThatPoint()
{
    writeSettings("手动", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    connectDialog(d);
    for (int k = 1; k <= 5; ++k)
        collect(d, k, 10.0 * k, QString::number(10.0 * k));
    // Copied before point 2 is taken again, so the comparison below is made against the old values
    // of its neighbour.
    const QStringList third = d.progress().calibration.points.at(2);
    collect(d, 2, 22.0, "22");
    QCOMPARE(d.progress().calibration.temperatures,
             (QStringList{"10.0000", "22.0000", "30.0000", "40.0000", "50.0000"}));
    QCOMPARE(d.progress().calibration.points.at(2), third);
    QVERIFY(d.progress().calibration.points.at(1) != d.progress().calibration.points.at(0));
}

void tst_ThermistorManual::verificationVerdictPerPoint()
{
    writeSettings("手动", "探头A");
    ThermistorManual d;
    d.SetMode(true);
    // There is nothing to fit in a verification, so the button for it stays off.
    QVERIFY(!child<QPushButton>(&d, "pushButton_Count")->isEnabled());
    connectDialog(d);
    m_bench->probeError = 0.05;
    // The errors are 0.1 - 0 = 0.1 and 0.1 - 0.05 = 0.05. With a reading of 0 the first is exactly
    // the limit, which fails in the verdict on a single point. 0 ℃ itself is accepted as a
    // reading.
    collect(d, 1, 0.0, "0.1");   // channel 1 reads 0, channel 2 reads 0.05
    QVERIFY(account(&d).contains(QStringLiteral("通道1不合格  误差为：0.100℃ ")));
    QVERIFY(account(&d).contains(QStringLiteral("通道2合格  误差为：0.050℃ ")));
    QCOMPARE(d.progress().verification.temperatures, QStringList{"0.1000"});
    // Calibration and verification keep separate progress, so points of the one never show up in
    // the other.
    QCOMPARE(d.progress().calibration.done(), 0);
}

void tst_ThermistorManual::automaticPointsShowAndContinue()
{
    writeSettings("Fluke 1586A", "探头A", 3);
    ThermistorManual d;
    d.SetMode(false);
    // Stored points are shown as soon as the mode is set, before any instrument is connected.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_3")->text(), QStringLiteral("40.0000"));
    connectDialog(d);
    // The three stored points may be taken again and the fourth is the next one due.
    QCOMPARE(enabledPoints(&d), (QList<bool>{true, true, true, true, false, false, false, false, false}));
    QCOMPARE(pointButton(&d, 3)->text(), QStringLiteral("重采"));
    QCOMPARE(pointButton(&d, 4)->text(), QStringLiteral("采集"));
    collect(d, 4, 50.0);   // read from the standard, no question
    QVERIFY(m_dialogs->seen.isEmpty());
    QCOMPARE(d.progress().calibration.temperatures.last(), QStringLiteral("50.0000"));
}

void tst_ThermistorManual::noProbeFile()
{
    // No probe file carries this name, so there are no channels to read and connecting is barred
    // from the start.
    writeSettings("手动", "不存在");
    ThermistorManual d;
    d.SetMode(false);
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("获取通道文件错误！"));
    QVERIFY(!child<QPushButton>(&d, "pushButton_Open")->isEnabled());
}

void tst_ThermistorManual::oneReadingAtATime()
{
    writeSettings("Fluke 1586A", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    connectDialog(d);
    // Holds the worker inside its reading while the test goes on in its own thread. The flag is
    // shared by both threads, hence the atomic, and it must be lowered before the worker can end.
    std::atomic_bool hold{true};
    m_bench->onStandardRead = [&hold](int) {
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    QVERIFY(child<QPushButton>(&d, "pushButton_Count")->isEnabled());
    pointButton(&d, 1)->click();
    QVERIFY(d.workerAlive());
    QVERIFY(!pointButton(&d, 1)->isEnabled());
    QVERIFY(!child<QPushButton>(&d, "pushButton_Open")->isEnabled());
    QVERIFY(!child<QPushButton>(&d, "pushButton_Count")->isEnabled());
    // Neither a second press nor closing gets in while the reading runs.
    QMetaObject::invokeMethod(&d, "pt_1_clicked");
    QVERIFY(!d.close());
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("设备正在运行中！"));
    hold = false;
    QTRY_VERIFY(!d.workerAlive());
    // A single read proves that the second press started nothing, neither at once nor after the
    // first had ended.
    QCOMPARE(m_bench->standardReads, 1);
    QCOMPARE(d.progress().calibration.done(), 1);
    QVERIFY(child<QPushButton>(&d, "pushButton_Count")->isEnabled());
    QVERIFY(d.close());
}

void tst_ThermistorManual::failedConnectCanBeRepeated()
{
    writeSettings("Fluke 1586A", "探头A");
    // One failure is enough here: without Bluetooth mode the open is not repeated within the
    // attempt, and the next attempt finds the standard working.
    m_bench->standardOpenFailures = 1;
    ThermistorManual d;
    d.SetMode(false);
    child<QPushButton>(&d, "pushButton_Open")->click();
    QTRY_VERIFY(!d.workerAlive());
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("温度标准打开失败!"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_Open")->text(), QStringLiteral("连接"));
    QVERIFY(child<QPushButton>(&d, "pushButton_Open")->isEnabled());
    connectDialog(d);
    QVERIFY(pointButton(&d, 1)->isEnabled());
}

void tst_ThermistorManual::noWayOutDuringAReading_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("reject") << "reject";
    QTest::newRow("accept") << "accept";
    QTest::newRow("close") << "close";
}

// Whatever way out is tried while a reading runs, the dialog stays and the
// reading lands in it.
void tst_ThermistorManual::noWayOutDuringAReading()
{
    QFETCH(QString, way);
    writeSettings("Fluke 1586A", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    // The dialog is really shown, so that the Escape key reaches it and isVisible() tells whether
    // it gave way.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    connectDialog(d);
    std::atomic_bool hold{true};
    m_bench->onStandardRead = [&hold](int) {
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    pointButton(&d, 1)->click();
    QVERIFY(d.workerAlive());
    // All four ways must meet the same refusal. Guarding close() alone would not be enough, as
    // Escape leads to reject() in a QDialog.
    if (way == QLatin1String("escape"))
        QTest::keyClick(&d, Qt::Key_Escape);
    else if (way == QLatin1String("reject"))
        d.reject();
    else if (way == QLatin1String("accept"))
        d.accept();
    else
        QVERIFY(!d.close());
    QVERIFY(d.isVisible());
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("设备正在运行中！"));
    QVERIFY(m_bench->closes.isEmpty());   // the drivers are still there for the reading

    hold = false;
    QTRY_VERIFY(!d.workerAlive());
    QTRY_COMPARE(child<QLineEdit>(&d, "lineEdit_1")->text(), QStringLiteral("25.0000"));
    QCOMPARE(d.progress().calibration.done(), 1);
    QTest::keyClick(&d, Qt::Key_Escape);   // now it may go
    QVERIFY(!d.isVisible());
    QCOMPARE(ProbeProgress::load().calibration.done(), 1);
}

void tst_ThermistorManual::closingClosesEveryDriver()
{
    writeSettings("Fluke 1586A", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    connectDialog(d);
    QVERIFY(m_bench->closes.isEmpty());
    QVERIFY(d.close());
    // Comparing the whole list checks the order, standard before bath before unit, and that each
    // driver is closed once.
    QCOMPARE(m_bench->closes, (QStringList{"standard", "bath", "unit"}));
}

// A dialog deleted while its worker waits for the thermometer to answer
// (the main window goes at exit) asks the worker to stop before it waits for
// it: no try is made after that, and the drivers go once it has ended.
void tst_ThermistorManual::goingAsksTheWorkerToStop()
{
    writeSettings("Fluke 1586A", "探头A");
    ThermistorSettings s = ThermistorSettings::load();
    s.criteria.Mode = Device::modeBluetooth();   // tried again once a second
    s.store();
    m_bench->standardOpenFailures = 100;
    // True pace leaves about a second between two tries, enough to delete the dialog while the
    // worker is waiting rather than opening.
    Tool::setWaitScale(1.0);
    auto d = std::make_unique<ThermistorManual>();
    d->SetMode(false);
    child<QPushButton>(d.get(), "pushButton_Open")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->standardOpenCalls >= 1, 10000);
    QVERIFY(d->workerAlive());
    const int tries = m_bench->standardOpenCalls;
    d.reset();
    // One more call is allowed for, because a try may begin between taking the count and the
    // request to stop.
    QVERIFY(m_bench->standardOpenCalls <= tries + 1);
}

void tst_ThermistorManual::zeroResistanceIsNotStored()
{
    writeSettings("手动", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    connectDialog(d);
    m_bench->zeroValueAtRead = 1;   // probe 102 reads 0 Ω
    m_dialogs->pushText("20");
    pointButton(&d, 1)->click();
    QTRY_VERIFY(!d.workerAlive());
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("通道102读数无效：0.000000"));
    // The whole point is dropped, including the good value of channel 101; a point is stored with
    // all its channels or not at all.
    QCOMPARE(d.progress().calibration.done(), 0);
    QCOMPARE(pointButton(&d, 1)->text(), QStringLiteral("采集"));
    QVERIFY(pointButton(&d, 1)->isEnabled());
    collect(d, 1, 20.0, "20");   // taken again once the probe is seen to
    QCOMPARE(d.progress().calibration.done(), 1);
}

void tst_ThermistorManual::bluetoothStandardWithoutAdapter()
{
    BleBackends::setAdapterCheck([] { return false; });
    writeSettings("TAVRO 4309A", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    // The adapter is checked when the mode is set, so the user learns of it before pressing
    // anything.
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("本机没有蓝牙适配器！"));
    QVERIFY(!child<QPushButton>(&d, "pushButton_Open")->isEnabled());
}

// The thermometer links, but its measurement does not start: "连接" fails at
// the standard's set-up. Its driver, linked although IsOpen says no (no
// fresh frames), is closed all the same, so the next "连接" links again.
void tst_ThermistorManual::bluetoothStartFailureCanBeRepeated()
{
    BleBackends::setAdapterCheck([] { return true; });
    // The QPointer turns null when the backend is destroyed, so the test never follows a dead
    // pointer. It is held by a shared pointer because the factory writes to it after this line.
    auto made = std::make_shared<QPointer<FakeBleBackend>>();
    BleBackends::setFactory([made]() -> BleBackend * {
        FakeBleScript script;
        script.periodMs = 10;
        script.startAnswered = false;
        *made = new FakeBleBackend(script);
        return *made;
    });
    // The start is given up on after a few of the fake's frame periods
    // rather than the seconds a real thermometer gets.
    useBench(m_bench, [](const QString &name) -> Criteria * {
        // This one thermometer gets its real driver, which talks to the fake backend set above.
        if (name != QLatin1String(Instruments::Tavro4309A))
            return nullptr;
        auto *driver = new CriteriaTavro4309;
        driver->setMaxReadingAge(300);
        return driver;
    });
    // Linking takes real time, one Open call per (scaled) second: half a
    // second here leaves a busy machine time to play the fake's steps.
    Tool::setWaitScale(0.5);
    writeSettings("TAVRO 4309A", "探头A");
    ThermistorManual d;
    d.SetMode(false);
    auto *open = child<QPushButton>(&d, "pushButton_Open");
    open->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.workerAlive(), 30000);
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("标准器设置失败!"));
    QCOMPARE(open->text(), QStringLiteral("连接"));
    QVERIFY(*made);
    // The link may be dropped a little after the worker has ended, so this is waited for.
    QTRY_VERIFY(!(*made)->hasController());

    (*made)->changeScript([](FakeBleScript &script) { script.startAnswered = true; });
    open->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.workerAlive(), 30000);
    QTRY_COMPARE(open->text(), QStringLiteral("关闭"));
    QVERIFY((*made)->measuring());
    collect(d, 1, 25.0);
    QCOMPARE(d.progress().calibration.temperatures, QStringList{"25.0000"});
    QVERIFY(d.close());
    // Either outcome ends the link: the backend is gone, or it lives on without a controller.
    QTRY_VERIFY(!*made || !(*made)->hasController());
}

// Under the training scale the demo's fake thermometer, which takes about
// half a second to link, still links: the training scale does not shorten
// the time an instrument is given to answer. The dialog's account and the
// audit trail say that the standard is simulated.
void tst_ThermistorManual::trainingGivesTheThermometerItsTime()
{
    Tool::writeSetting(BleBackends::backendKey(), "fake");
    auto made = std::make_shared<QPointer<FakeBleBackend>>();
    BleBackends::setFactory([made]() -> BleBackend * {
        *made = new FakeBleBackend(FakeBleBackend::demoScript());   // the demo's own pace
        return *made;
    });
    writeSettings("TAVRO 4309A", "探头A");
    ThermistorSettings s = ThermistorSettings::load();
    s.criteria.IP = FakeBleBackend::demoThermometerName();
    s.store();
    // The test scale is set to true pace so that the training scale is the only thing that
    // shortens waits here.
    Tool::setWaitScale(1.0);
    Tool::setTrainingScale(0.05);
    // Runs on leaving the function, also when a check fails and returns early; cleanup() does not
    // reset the training scale.
    const auto atTruePace = qScopeGuard([] { Tool::setTrainingScale(1.0); });

    ThermistorManual d;
    d.SetMode(false);
    auto *open = child<QPushButton>(&d, "pushButton_Open");
    open->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.workerAlive(), 30000);
    // No message at all may have appeared, as a failed link would have reported itself in one.
    QCOMPARE(m_dialogs->texts(), QStringList());
    QCOMPARE(open->text(), QStringLiteral("关闭"));
    QVERIFY(*made && (*made)->measuring());
    QVERIFY(account(&d).contains(QStringLiteral("标准器为内置模拟温度计，不是真实的测量！")));
    QList<Tool::Struct_AuditLog> audit;
    Tool::getAuditLog(audit, QString(), QString(), QString(), QString());
    // Starting the session writes a single entry, which names the probe set, the training scale
    // and the simulated standard together.
    QCOMPARE(audit.size(), 1);
    QCOMPARE(audit.first().Details,
             QStringLiteral("开始手动校准：探头A。（训练模式：时间×0.05）（标准器为内置模拟温度计）"));
    QVERIFY(d.close());
    QTRY_VERIFY(!*made || !(*made)->hasController());
}

QTEST_MAIN(tst_ThermistorManual)
#include "tst_thermistormanual.moc"
