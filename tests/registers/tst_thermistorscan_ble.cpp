// The connection dialog in Bluetooth LE mode, on the fake thermometer: the
// device list, the stored name kept while the discovery runs, the connection
// test, the machine without adapter, and the demo setting.

#include "devices/BleBackend.h"
#include "devices/FakeBleBackend.h"
#include "ThermistorScanFixture.h"

#include <QPointer>
#include <QScopeGuard>

Q_DECLARE_METATYPE(FakeBleScript)

using namespace ThermistorScanFixture;

class TestThermistorScanBle : public QObject, protected Session
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deviceList_data();
    void deviceList();
    void connectionTest_data();
    void connectionTest();
    void noAdapterSaysSo();
    void closedDuringTest();
    void trainingGivesTheThermometerItsTime();
    void demoSetting_data();
    void demoSetting();

private:
    // The fake that served the driver (the one asked to connect).
    FakeBleBackend *driverFake() const;

    FakeBleScript m_script;
    QList<QPointer<FakeBleBackend>> m_fakes;
};

void TestThermistorScanBle::init()
{
    begin();
    m_script = FakeBleScript();
    m_script.devices = {{"TAVRO 4309A", true}, {"LE-Band", true}, {"Headset", false}};
    m_fakes.clear();
    BleBackends::setAdapterCheck([] { return true; });
    BleBackends::setFactory([this]() -> BleBackend * {
        auto *fake = new FakeBleBackend(m_script);
        m_fakes.append(fake);
        return fake;
    });
}

void TestThermistorScanBle::cleanup()
{
    end();
}

FakeBleBackend *TestThermistorScanBle::driverFake() const
{
    for (const QPointer<FakeBleBackend> &fake : m_fakes)
        if (fake && fake->connections() > 0)
            return fake;
    return nullptr;
}

void TestThermistorScanBle::deviceList_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("discoveryEnds");
    QTest::addColumn<QStringList>("whileDiscovering");
    QTest::addColumn<QStringList>("afterwards");
    QTest::newRow("stored name kept, discovery hangs")
        << "TAVRO 4309A" << false << QStringList{"TAVRO 4309A"} << QStringList{"TAVRO 4309A"};
    QTest::newRow("stored name first, found ones after it")
        << "TAVRO 4309A" << true << QStringList{"TAVRO 4309A"} << QStringList{"TAVRO 4309A", "LE-Band"};
    QTest::newRow("stored name out of reach")
        << "TAVRO 4309A #2" << true << QStringList{"TAVRO 4309A #2"}
        << QStringList{"TAVRO 4309A #2", "TAVRO 4309A", "LE-Band"};
    QTest::newRow("nothing stored") << "" << true << QStringList{} << QStringList{"TAVRO 4309A", "LE-Band"};
}

void TestThermistorScanBle::deviceList()
{
    QFETCH(QString, stored);
    QFETCH(bool, discoveryEnds);
    QFETCH(QStringList, whileDiscovering);
    QFETCH(QStringList, afterwards);
    m_script.discoveryEnds = discoveryEnds;
    m_script.discoveryMs = 50;
    DeviceParameter record{"TAVRO 4309A", "蓝牙", stored, QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    auto *names = child<QComboBox>(dialog, "comboBox_Com");
    QCOMPARE(items(names), whileDiscovering);
    QCOMPARE(names->currentText(), stored);

    // OK while the discovery runs keeps the stored name.
    child<QPushButton>(dialog, "pushButton_OK")->click();
    QCOMPARE(record.IP, stored);
    QCOMPARE(record.Port, QString());

    QVERIFY(QTest::qWaitFor([&] { return m_fakes.size() == 2 && m_fakes.at(1)->pendingSteps() == 0; }, 10000));
    // The discovery's report reaches the dialog from the link thread.
    QTRY_COMPARE(items(names), afterwards);
    QCOMPARE(names->currentText(), afterwards.value(0));
}

void TestThermistorScanBle::connectionTest_data()
{
    QTest::addColumn<FakeBleScript>("script");
    QTest::addColumn<QString>("message");
    FakeBleScript found;
    QTest::newRow("found") << found << "测试成功！";
    FakeBleScript other;
    other.devices = {{"LE-Band", true}};
    QTest::newRow("not found") << other << "设备连接失败！";
    FakeBleScript hung;
    hung.discoveryEnds = false;
    QTest::newRow("discovery times out") << hung << "设备连接失败！";
    FakeBleScript half;
    half.writeService = false;
    QTest::newRow("no write service") << half << "设备连接失败！";
}

void TestThermistorScanBle::connectionTest()
{
    QFETCH(FakeBleScript, script);
    QFETCH(QString, message);
    const bool succeeds = message == "测试成功！";
    // A failing test polls Open eleven times a second apart; those waits are
    // scaled down. A succeeding one needs the fake's steps between two calls.
    if (!succeeds)
        Tool::setWaitScale(0.02);
    m_script = script;
    DeviceParameter record{"TAVRO 4309A", "蓝牙", "TAVRO 4309A", QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    auto *scan = child<QPushButton>(dialog, "pushButton_Scan");
    scan->click();
    QVERIFY(!scan->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("提示"));
    QCOMPARE(m_dialogs->seen.first().text, message);
    QVERIFY(scan->isEnabled());
    QCOMPARE(record.Mode, QStringLiteral("蓝牙"));
    QCOMPARE(record.IP, QStringLiteral("TAVRO 4309A"));
    if (succeeds) {
        FakeBleBackend *fake = driverFake();
        QVERIFY(fake);
        QTRY_VERIFY(!fake->hasController());   // closed after the test
    }
}

void TestThermistorScanBle::noAdapterSaysSo()
{
    BleBackends::setAdapterCheck([] { return false; });
    DeviceParameter record{"TAVRO 4309A", "蓝牙", "TAVRO 4309A", QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    QVERIFY(m_fakes.isEmpty());   // neither a driver nor a discovery
    QCOMPARE(items(child<QComboBox>(dialog, "comboBox_Com")), QStringList{"TAVRO 4309A"});
    auto *scan = child<QPushButton>(dialog, "pushButton_Scan");
    scan->click();
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("提示"));
    QCOMPARE(m_dialogs->seen.first().text, QStringLiteral("本机没有蓝牙适配器！"));
    QVERIFY(scan->isEnabled());
    QCOMPARE(DetachedWorkers::alive(), 0);
    QCOMPARE(record.IP, QStringLiteral("TAVRO 4309A"));
}

void TestThermistorScanBle::closedDuringTest()
{
    m_script.discoveryEnds = false;   // the test keeps polling
    Tool::setWaitScale(0.05);
    auto record = std::make_unique<DeviceParameter>(DeviceParameter{"TAVRO 4309A", "蓝牙", "TAVRO 4309A", QString()});
    auto dialog = std::make_unique<ThermistorScan>();
    dialog->SetDevice(*record);
    child<QPushButton>(*dialog, "pushButton_Scan")->click();
    QTRY_VERIFY(driverFake() || (m_fakes.size() == 2 && m_fakes.at(0)->discoveries() > 0));

    // The dialog and the caller's record go while the worker still polls;
    // it works on its own copy and lets the driver go when it ends.
    dialog.reset();
    record.reset();
    QVERIFY(DetachedWorkers::waitForAll(TestTimeoutMs));
    QTRY_VERIFY(m_fakes.at(0).isNull());
    QCOMPARE(m_dialogs->seen.size(), 0);
}

// The training scale does not shorten the time the thermometer is given to
// link: the demo's fake, at its own pace, passes its test.
void TestThermistorScanBle::trainingGivesTheThermometerItsTime()
{
    m_script = FakeBleBackend::demoScript();
    Tool::setTrainingScale(0.05);
    const auto atTruePace = qScopeGuard([] { Tool::setTrainingScale(1.0); });
    const QString name = FakeBleBackend::demoThermometerName();
    DeviceParameter record{"TAVRO 4309A", "蓝牙", name, QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    child<QPushButton>(dialog, "pushButton_Scan")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("测试成功！"));
    QCOMPARE(record.IP, name);
}

void TestThermistorScanBle::demoSetting_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("fake") << "fake";
    QTest::newRow("upper case") << "FAKE";
}

void TestThermistorScanBle::demoSetting()
{
    QFETCH(QString, value);
    BleBackends::setFactory(nullptr);
    BleBackends::setAdapterCheck(nullptr);
    QCOMPARE(BleBackends::backendKey(), QStringLiteral("Bluetooth/Backend"));
    Tool::writeSetting("Bluetooth/Backend", value);
    QVERIFY(BleBackends::fakeSelected());
    QVERIFY(BleBackends::adapterPresent());   // whatever the machine has
    std::unique_ptr<BleBackend> backend(BleBackends::create());
    auto *fake = qobject_cast<FakeBleBackend *>(backend.get());
    QVERIFY(fake);
    QVERIFY(!fake->script().follow);
    // On the demo bench it reads the simulated bath.
    QFile state(m_dir->file("bath.state"));
    QVERIFY(state.open(QIODevice::WriteOnly) && state.write("41.250000\n") > 0);
    state.close();
    Tool::writeSetting(BleBackends::followBathKey(), state.fileName());
    backend.reset(BleBackends::create());
    fake = qobject_cast<FakeBleBackend *>(backend.get());
    QVERIFY(fake && fake->script().follow);
    QCOMPARE(fake->script().follow(), 41.25);
    Tool::writeSetting(BleBackends::followBathKey(), QString());

    // The demo thermometer links in the dialog and passes its test. Every
    // device the fake lists says it is simulated: none passes for the real
    // thermometer.
    const QString simulated = QStringLiteral("TAVRO 4309A（模拟）");
    QCOMPARE(FakeBleBackend::demoThermometerName(), simulated);
    DeviceParameter record{"TAVRO 4309A", "蓝牙", QString(), QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    auto *names = child<QComboBox>(dialog, "comboBox_Com");
    QTRY_VERIFY(names->findText(simulated) >= 0);
    QCOMPARE(items(names), (QStringList{simulated, QStringLiteral("LE-Band（模拟）")}));
    names->setCurrentIndex(names->findText(simulated));
    child<QPushButton>(dialog, "pushButton_Scan")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("测试成功！"));
    QCOMPARE(record.IP, simulated);
}

QTEST_MAIN(TestThermistorScanBle)
#include "tst_thermistorscan_ble.moc"
