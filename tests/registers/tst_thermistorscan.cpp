// The connection dialog: modes and fields per device kind, writing the form
// back into the caller's record, and the connection test against the
// simulators, also when the dialog goes away during a test.

#include "Sim1586A.h"
#include "Sim4306A.h"
#include "SimBath.h"
#include "ThermistorScanFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTranslator>

using namespace ThermistorScanFixture;

// Drives a ThermistorScan dialog through its child widgets, found by object name, and compares
// what the form shows, what lands in the DeviceParameter given to SetDevice, and which dialog
// requests m_dialogs has recorded. Qt runs init() before and cleanup() after each data row, so a
// row starts with new simulators and its own serial port list. A click on the scan button hands
// the connection test to a worker, whose outcome comes back through the event loop; hence the QTRY
// waits. DetachedWorkers counts the workers still running, even once their dialog is destroyed.
class TestThermistorScan : public QObject, protected Session
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modesByDeviceKind_data();
    void modesByDeviceKind();
    void fieldsByMode_data();
    void fieldsByMode();
    void storedNetworkValuesShown();
    void storedSerialPortGone();
    void testSucceeds_data();
    void testSucceeds();
    void identityFails();
    void oneTestAtATime();
    void closedDuringTest();
    void englishTexts();

private:
    // Rebuilt by init() for each row, so faults set and lines received in one row cannot reach the
    // next. Qt calls a _data function before the init() of its rows, so these must not be used
    // there.
    std::unique_ptr<Sim1586A> m_fluke;
    std::unique_ptr<SimBath> m_bath;
    std::unique_ptr<Sim4306A> m_unit;
};

void TestThermistorScan::init()
{
    begin();
    m_fluke = std::make_unique<Sim1586A>();
    QVERIFY(m_fluke->listenTcp());
    QVERIFY(m_fluke->openPty());
    m_bath = std::make_unique<SimBath>();
    QVERIFY(m_bath->openPty());
    m_unit = std::make_unique<Sim4306A>(Sim4306A::Config());
    QVERIFY(m_unit->listenTcp());
    // The order counts: fieldsByMode expects the 1586A's path first, since that is the entry OK
    // writes when nothing else was chosen.
    const QStringList ports{m_fluke->ptyPath(), m_bath->ptyPath()};
    // The lambda holds its own copy of the paths, so calling it does not depend on the simulators
    // still being there.
    Tool::setSerialPortProvider([ports] { return ports; });
    BleBackends::setAdapterCheck([] { return false; });   // the Bluetooth LE cases are in tst_thermistorscan_ble
}

void TestThermistorScan::cleanup()
{
    // The session ends before the simulators go, the reverse of the order in init().
    end();
    m_unit.reset();
    m_bath.reset();
    m_fluke.reset();
}

void TestThermistorScan::modesByDeviceKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("testable");
    QTest::newRow("bath") << "油槽" << QStringList{"串口"} << true;
    QTest::newRow("bath as reference") << "油槽-R" << QStringList{"串口"} << true;
    QTest::newRow("acquisition unit") << "4306A" << QStringList{"串口", "网络"} << true;
    QTest::newRow("1586A") << "Fluke 1586A" << QStringList{"串口", "网络"} << true;
    QTest::newRow("Bluetooth LE thermometer") << "TAVRO 4309A" << QStringList{"蓝牙"} << false;
    QTest::newRow("unknown") << "手动" << QStringList{} << false;
}

void TestThermistorScan::modesByDeviceKind()
{
    QFETCH(QString, name);
    QFETCH(QStringList, modes);
    QFETCH(bool, testable);
    // Each row stores the network mode, even the bath, which has only a serial line: the list of
    // modes has to follow from the device's name and not from the mode in the record.
    DeviceParameter record{name, "网络", "127.0.0.1", "1"};
    ThermistorScan dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("通讯"));
    QVERIFY(dialog.isModal());
    dialog.SetDevice(record);
    QCOMPARE(items(child<QComboBox>(dialog, "comboBox_Communication")), modes);

    if (testable)
        return;   // the tests of these run in testSucceeds
    auto *scan = child<QPushButton>(dialog, "pushButton_Scan");
    scan->click();
    // No test starts: no worker, and the button stays as it was.
    QCOMPARE(DetachedWorkers::alive(), 0);
    QVERIFY(scan->isEnabled());
    QCOMPARE(record.Name, name);
    // Without an adapter the Bluetooth LE thermometer's test says so.
    QCOMPARE(m_dialogs->seen.size(), name == "TAVRO 4309A" ? 1 : 0);
}

void TestThermistorScan::fieldsByMode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("comLabel");
    QTest::addColumn<QString>("baudLabel");
    QTest::addColumn<bool>("lineEdits");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("bauds");
    // With no rate stored the first entry is the one written back, so fieldsByMode expects "4800"
    // after OK.
    const QStringList bauds{"4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"};
    QTest::newRow("serial") << "Fluke 1586A" << "串口" << "串口号：" << "波特率：" << false
                            << QStringList{"PORTS"} << bauds;
    QTest::newRow("network") << "Fluke 1586A" << "网络" << "IP地址：" << "端口号：" << true
                             << QStringList{} << QStringList{};
    // Both lists are empty here because init() reports no adapter and the record holds no stored
    // name. The second label still gets its text, although fieldsByMode expects it hidden.
    QTest::newRow("Bluetooth LE") << "TAVRO 4309A" << "蓝牙" << "设备名：" << "空：" << false
                                  << QStringList{} << QStringList{};
}

void TestThermistorScan::fieldsByMode()
{
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(QString, comLabel);
    QFETCH(QString, baudLabel);
    QFETCH(bool, lineEdits);
    QFETCH(QStringList, ports);
    QFETCH(QStringList, bauds);
    // "PORTS" stands for the pseudo terminal paths, which are not known yet when the data rows are
    // built.
    if (ports == QStringList{"PORTS"})
        ports = QStringList{m_fluke->ptyPath(), m_bath->ptyPath()};
    // Mode and both values are empty, so what OK writes back below comes from the dialog's own
    // defaults and the mode picked here. The record is declared before the dialog because the
    // dialog writes into it after SetDevice has returned; it has to be destroyed last.
    DeviceParameter record{name, QString(), QString(), QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    auto *modes = child<QComboBox>(dialog, "comboBox_Communication");
    modes->setCurrentIndex(modes->findText(mode));
    QCOMPARE(child<QLabel>(dialog, "label_Com")->text(), comLabel);
    QCOMPARE(child<QLabel>(dialog, "label_BaudRate")->text(), baudLabel);
    // The dialog is never shown in this test, so isVisible() would be false for each field.
    // isVisibleTo() tells whether the field would appear if the dialog did.
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_Com")->isVisibleTo(&dialog), lineEdits);
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_BaudRate")->isVisibleTo(&dialog), lineEdits);
    QCOMPARE(child<QComboBox>(dialog, "comboBox_Com")->isVisibleTo(&dialog), !lineEdits);
    // A Bluetooth LE thermometer needs no second field: it is not shown.
    const bool bluetooth = mode == QStringLiteral("蓝牙");
    QCOMPARE(child<QComboBox>(dialog, "comboBox_BaudRate")->isVisibleTo(&dialog), !lineEdits && !bluetooth);
    QCOMPARE(child<QLabel>(dialog, "label_BaudRate")->isVisibleTo(&dialog), !bluetooth);
    if (!lineEdits) {
        QCOMPARE(items(child<QComboBox>(dialog, "comboBox_Com")), ports);
        QCOMPARE(items(child<QComboBox>(dialog, "comboBox_BaudRate")), bauds);
    }

    // OK has to carry the form back into the same record object that SetDevice was given; the
    // checks below read that local variable, not a getter of the dialog.
    child<QPushButton>(dialog, "pushButton_OK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(record.Mode, mode);
    // The expected values depend on the mode: fixed defaults for the network, the first entry of
    // each list for serial, and empty strings for Bluetooth LE, where no name was available.
    if (mode == "网络") {
        QCOMPARE(record.IP, QStringLiteral("192.168.0.100"));
        QCOMPARE(record.Port, QStringLiteral("5980"));
    } else if (mode == "串口") {
        QCOMPARE(record.IP, ports.first());
        QCOMPARE(record.Port, QStringLiteral("4800"));
    } else {
        QCOMPARE(record.IP, QString());
        QCOMPARE(record.Port, QString());
    }
}

void TestThermistorScan::storedNetworkValuesShown()
{
    Tool::writeSetting("Device/DefaultIP", "10.1.1.1");
    DeviceParameter record{"Fluke 1586A", "网络", "10.0.0.7", "3490"};
    ThermistorScan dialog;
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_Com")->text(), QStringLiteral("10.1.1.1"));
    dialog.SetDevice(record);
    QCOMPARE(child<QComboBox>(dialog, "comboBox_Communication")->currentText(), QStringLiteral("网络"));
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_Com")->text(), QStringLiteral("10.0.0.7"));
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_BaudRate")->text(), QStringLiteral("3490"));
    QVERIFY(child<QLineEdit>(dialog, "lineEdit_Com")->isVisibleTo(&dialog));
    QVERIFY(!child<QComboBox>(dialog, "comboBox_Com")->isVisibleTo(&dialog));
}

void TestThermistorScan::storedSerialPortGone()
{
    // Replaces the list set by init() with one that lacks the stored "ttyUSB9".
    Tool::setSerialPortProvider([] { return QStringList{"ttyUSB1", "ttyS0"}; });
    DeviceParameter record{"4306A", "串口", "ttyUSB9", "19200"};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    // The dialog falls back to a port that is present, here the second of the provider's list,
    // while the stored rate of 19200 survives. OK then replaces the missing port's name in the
    // record.
    QCOMPARE(child<QComboBox>(dialog, "comboBox_Com")->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(child<QComboBox>(dialog, "comboBox_BaudRate")->currentText(), QStringLiteral("19200"));
    child<QPushButton>(dialog, "pushButton_OK")->click();
    QCOMPARE(record.Mode, QStringLiteral("串口"));
    QCOMPARE(record.IP, QStringLiteral("ttyS0"));
    QCOMPARE(record.Port, QStringLiteral("19200"));
}

void TestThermistorScan::testSucceeds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::newRow("1586A over TCP") << "Fluke 1586A" << "网络";
    QTest::newRow("1586A over a serial line") << "Fluke 1586A" << "串口";
    QTest::newRow("bath over a serial line") << "油槽" << "串口";
    QTest::newRow("acquisition unit over TCP") << "4306A" << "网络";
}

void TestThermistorScan::testSucceeds()
{
    QFETCH(QString, name);
    QFETCH(QString, mode);
    const bool bath = name == "油槽";
    const bool unit = name == "4306A";
    // Asked of the simulator at run time, so the test does not rely on a fixed port number. Serial
    // rows leave it unused.
    const quint16 tcpPort = unit ? m_unit->tcpPort() : m_fluke->tcpPort();
    // Starts without address and port, so the values compared at the end can only come from the
    // form filled in below.
    DeviceParameter record{name, mode, QString(), QString()};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    if (mode == "网络") {
        child<QLineEdit>(dialog, "lineEdit_Com")->setText("127.0.0.1");
        child<QLineEdit>(dialog, "lineEdit_BaudRate")->setText(QString::number(tcpPort));
    } else {
        auto *ports = child<QComboBox>(dialog, "comboBox_Com");
        ports->setCurrentIndex(ports->findText(bath ? m_bath->ptyPath() : m_fluke->ptyPath()));
        auto *bauds = child<QComboBox>(dialog, "comboBox_BaudRate");
        // Not the first entry: finding "9600" in the record afterwards shows that the choice was
        // taken over, and not the default of 4800.
        bauds->setCurrentIndex(bauds->findText("9600"));
    }
    auto *scan = child<QPushButton>(dialog, "pushButton_Scan");
    scan->click();
    // The button is disabled before click() returns, while the outcome needs the event loop, which
    // first runs in the wait below. That is why this check cannot race with the end of the test.
    QVERIFY(!scan->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::Information);
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("提示"));
    QCOMPARE(m_dialogs->seen.first().text, QStringLiteral("测试成功！"));
    QVERIFY(scan->isEnabled());
    // The acquisition unit is checked by its number of requests, the other two by the text they
    // received: exactly one identity query, "sn" for the bath and "*IDN?" for the 1586A. The cast
    // gives both branches of the conditional the common type SimLink.
    if (unit)
        QVERIFY(m_unit->requestCount() > 0);
    else
        QCOMPARE((bath ? static_cast<SimLink &>(*m_bath) : *m_fluke).receivedLines(),
                 QStringList{bath ? "sn" : "*IDN?"});
    QTRY_COMPARE(m_fluke->tcpClients(), 0);   // closed after the test

    // The tested values stay in the record without OK.
    QCOMPARE(record.Mode, mode);
    if (mode == "网络") {
        QCOMPARE(record.IP, QStringLiteral("127.0.0.1"));
        QCOMPARE(record.Port, QString::number(tcpPort));
    } else {
        QCOMPARE(record.IP, bath ? m_bath->ptyPath() : m_fluke->ptyPath());
        QCOMPARE(record.Port, QStringLiteral("9600"));
    }
}

void TestThermistorScan::identityFails()
{
    // The link opens but the answer to the identity query is garbage. The message therefore
    // differs from the one for a device that cannot be opened, "设备连接失败！".
    SimFault fault;
    fault.kind = SimFault::Garbage;
    m_fluke->setFault(fault);
    DeviceParameter record{"Fluke 1586A", "网络", "127.0.0.1", QString::number(m_fluke->tcpPort())};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    child<QPushButton>(dialog, "pushButton_Scan")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("获取序列号失败！"));
    QTRY_COMPARE(m_fluke->tcpClients(), 0);   // closed after the failed identity
}

void TestThermistorScan::oneTestAtATime()
{
    DeviceParameter record{"Fluke 1586A", "网络", "127.0.0.1", QString::number(m_fluke->tcpPort())};
    ThermistorScan dialog;
    dialog.SetDevice(record);
    // Calls the slot directly, since click() does nothing on a disabled button and would not reach
    // the dialog's own guard against a second start. Both calls run at once in this thread, with
    // no event handled between them.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "pt_Scan_clicked"));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "pt_Scan_clicked"));
    QCOMPARE(DetachedWorkers::alive(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
    // Once every test has ended and told its result, there was one.
    QVERIFY(DetachedWorkers::waitForAll(TestTimeoutMs));
    // A second worker's message could still be queued after the workers have ended; delivering it
    // now makes the count below meaningful. The single "*IDN?" shows the same from the device's
    // side.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(m_fluke->receivedLines(), QStringList{"*IDN?"});
}

void TestThermistorScan::closedDuringTest()
{
    SimFault fault;
    // The simulator takes the query but does not answer, which keeps the worker waiting long
    // enough for the dialog to be destroyed under it.
    fault.kind = SimFault::Silent;
    m_fluke->setFault(fault);
    // Record and dialog are on the heap so that both can be destroyed in the middle of the test. A
    // worker that still used either of them would touch freed memory.
    auto record = std::make_unique<DeviceParameter>(
        DeviceParameter{"Fluke 1586A", "网络", "127.0.0.1", QString::number(m_fluke->tcpPort())});
    auto dialog = std::make_unique<ThermistorScan>();
    dialog->SetDevice(*record);
    dialog->show();
    child<QPushButton>(*dialog, "pushButton_Scan")->click();
    // Waits until the query has arrived. Without this the dialog might go before the link is open,
    // and the client count below would not be certain.
    QTRY_COMPARE(m_fluke->receivedLines(), QStringList{"*IDN?"});

    // Gone at once, with the caller's record, while the worker still waits
    // for the identity on its open link.
    dialog->close();
    dialog.reset();
    record.reset();
    QCOMPARE(m_fluke->tcpClients(), 1);
    // The program's exit waits for it.
    QCOMPARE(DetachedWorkers::alive(), 1);

    // The worker ends on its own, closes the link and lets the driver go;
    // nobody is left to tell.
    QVERIFY(DetachedWorkers::waitForAll(TestTimeoutMs));
    QCOMPARE(DetachedWorkers::alive(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_fluke->tcpClients(), 0, TestTimeoutMs);
    // What the ended worker sent has been delivered, and none of it showed.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_dialogs->seen.size(), 0);
}

void TestThermistorScan::englishTexts()
{
    QTranslator english;
    // PCR_BUILD_DIR has to name the directory that holds pcr_en.qm; if it is unset or wrong,
    // loading fails and the test stops here.
    QVERIFY(english.load(qEnvironmentVariable("PCR_BUILD_DIR") + QStringLiteral("/pcr_en.qm")));
    QCoreApplication::installTranslator(&english);
    // The mode stays in Chinese although the texts are English: the record's value is not
    // translated, and the IP address label below shows that the dialog still recognises it.
    DeviceParameter record{"Fluke 1586A", "网络", "127.0.0.1", QString::number(m_fluke->tcpPort())};
    {
        // The translator is installed before the dialog is built, and the inner block destroys the
        // dialog before the translator is removed again.
        ThermistorScan dialog;
        dialog.SetDevice(record);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Communication"));
        QCOMPARE(child<QLabel>(dialog, "label_Com")->text(), QStringLiteral("IP address:"));
        child<QPushButton>(dialog, "pushButton_Scan")->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, TestTimeoutMs);
        QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("Information"));
        QCOMPARE(m_dialogs->seen.first().text, QStringLiteral("Test succeeded!"));
    }
    QCoreApplication::removeTranslator(&english);
}

QTEST_MAIN(TestThermistorScan)
#include "tst_thermistorscan.moc"
