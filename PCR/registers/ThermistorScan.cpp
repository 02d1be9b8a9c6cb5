/*
 * Lets the user choose and test how a device is connected, and writes the choice into the caller's
 * record. SetDevice has to come first: it binds the record, offers the instrument's modes and
 * creates the driver for the test. The two address fields change their meaning with the mode, and
 * Bluetooth starts a discovery that fills in device names as they are found. A test runs in a
 * detached thread on a copy of the record and a shared hold on the driver, so it can outlast the
 * dialog; its result comes back as a signal.
 */
#include "registers/ThermistorScan.h"
#include "ui_ThermistorScan.h"

#include "core/Tool.h"
#include "core/WorkerHost.h"
#include "devices/BleBackend.h"
#include "devices/BleBackends.h"
#include "devices/ConnectionTest.h"
#include "devices/Instruments.h"
#include "devices/LinkMode.h"
#include "widgets/Dialogs.h"

#include <thread>

namespace {

// IP address offered before one is stored, unless config.ini names another.
const char *const DefaultIPKey = "Device/DefaultIP";
const char *const DefaultIP = "192.168.0.100";

constexpr int BluetoothOpenRetries = 10;
constexpr int BluetoothRetryMs = 1000;
constexpr int BluetoothDiscoveryMs = 500;

// A text that is not in the list leaves the current choice alone, for example a stored serial port
// that is not present now.
void selectText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

ThermistorScan::ThermistorScan(QWidget *parent)
    : QDialog(parent), ui(new Ui::ThermistorScan)
{
    ui->setupUi(this);
    const QString ip = Tool::readSetting(QString::fromUtf8(DefaultIPKey)).toString();
    // The stored setting wins; the built-in address is used when the setting is missing or empty.
    ui->lineEdit_Com->setText(ip.isEmpty() ? QString::fromUtf8(DefaultIP) : ip);
    connect(this, &ThermistorScan::MessageBox_signals, this, &ThermistorScan::MessageBox_slots);
}

ThermistorScan::~ThermistorScan()
{
    // A running test keeps its own share of the driver and ends on its own;
    // its result is no longer delivered to this dialog.
    m_discovery.reset();
    delete ui;
}

// Keeps a pointer to the caller's record, which therefore has to outlive its use here, and a
// separate copy for the test and the discovery. An unknown instrument name leaves the mode list
// empty and no test to run.
void ThermistorScan::SetDevice(DeviceParameter &record)
{
    m_record = &record;
    m_stored = record;
    // Gives up just this dialog's share; a test still running keeps its driver through its own.
    m_test.reset();
    m_noAdapter = false;
    QStringList modes;
    if (const Instrument *instrument = Instruments::withOwnLink(record.Name)) {
        modes = instrument->modes;
        // A Bluetooth LE device needs an adapter; without one there is no
        // driver, and a test says why.
        m_noAdapter = !Instruments::usable(*instrument);
        Device *driver = m_noAdapter ? nullptr : Instruments::makeForRecord(record.Name);
        if (driver) {
            // The last share may be released in the worker thread. deleteLater leaves the
            // destruction to the thread the object belongs to.
            m_test = std::shared_ptr<ThermistorScanTest>(new ThermistorScanTest(driver),
                                                         [](ThermistorScanTest *test) { test->deleteLater(); });
            connect(m_test.get(), &ThermistorScanTest::finished, this, &ThermistorScan::testFinished);
        }
    }
    ui->comboBox_Communication->clear();
    ui->comboBox_Communication->addItems(modes);
    // The mode comes before the stored values below, because cb_Communication_clicked clears and
    // refills the combos those values are selected in.
    selectText(ui->comboBox_Communication, record.Mode);

    if (record.Mode == QString::fromUtf8(LinkMode::Network)) {
        ui->lineEdit_Com->setText(record.IP);
        ui->lineEdit_BaudRate->setText(record.Port);
    } else if (record.Mode == QString::fromUtf8(LinkMode::Serial)) {
        selectText(ui->comboBox_Com, record.IP);
        selectText(ui->comboBox_BaudRate, record.Port);
    } else if (record.Mode == QString::fromUtf8(LinkMode::Bluetooth)) {
        selectText(ui->comboBox_Com, record.IP);
    }
}

// Shows the input widgets that fit the mode. An unknown or empty mode, such as while the mode list
// is being cleared, changes nothing.
void ThermistorScan::cb_Communication_clicked(QString mode)
{
    const bool serial = mode == QString::fromUtf8(LinkMode::Serial);
    const bool network = mode == QString::fromUtf8(LinkMode::Network);
    const bool bluetooth = mode == QString::fromUtf8(LinkMode::Bluetooth);
    if (!serial && !network && !bluetooth)
        return;

    if (serial) {
        ui->label_Com->setText(tr("串口号："));
        ui->label_BaudRate->setText(tr("波特率："));
    } else if (network) {
        ui->label_Com->setText(tr("IP地址："));
        ui->label_BaudRate->setText(tr("端口号："));
    } else {
        ui->label_Com->setText(tr("设备名："));
        ui->label_BaudRate->setText(tr("空："));
    }
    // A Bluetooth LE thermometer is found by its name alone: the second
    // field would only be an empty box.
    ui->lineEdit_Com->setVisible(network);
    ui->lineEdit_BaudRate->setVisible(network);
    ui->comboBox_Com->setVisible(!network);
    ui->comboBox_BaudRate->setVisible(serial);
    ui->label_BaudRate->setVisible(!bluetooth);
    // The network fields are line edits and have no list to fill, so what was typed in them stays.
    if (network)
        return;
    ui->comboBox_Com->clear();
    ui->comboBox_BaudRate->clear();
    if (serial) {
        ui->comboBox_Com->addItems(Tool::getSerialPortNames());
        ui->comboBox_BaudRate->addItems(m_baudRates);
    }
    if (bluetooth)
        startDiscovery();
}

void ThermistorScan::startDiscovery()
{
    // The stored name stays offered (and chosen) while the discovery runs
    // and also when the thermometer is not in reach right now.
    if (m_stored.Mode == QString::fromUtf8(LinkMode::Bluetooth) && !m_stored.IP.isEmpty())
        ui->comboBox_Com->addItem(m_stored.IP);
    // A discovery still held from an earlier choice of the mode is dropped before a new one is
    // made.
    m_discovery.reset();
    if (m_noAdapter)
        return;
    BleBackend *discovery = BleBackends::create();
    LinkThread::adopt(discovery);
    m_discovery.reset(discovery);
    connect(discovery, &BleBackend::discoveryFinished, this, &ThermistorScan::deviceDiscoveryFinished);
    // Runs in the thread the backend lives in after adopt(), not simply as a direct call from
    // here.
    QMetaObject::invokeMethod(discovery, [discovery] { discovery->startDiscovery(BluetoothDiscoveryMs); });
}

void ThermistorScan::deviceDiscoveryFinished(QStringList names)
{
    m_discovered = names;
    // The mode may have been switched during the discovery; the combo then holds serial ports, and
    // device names must not be mixed in.
    if (ui->comboBox_Communication->currentText() != QString::fromUtf8(LinkMode::Bluetooth))
        return;
    // Names already listed are skipped, among them the stored one that startDiscovery added.
    for (const QString &name : qAsConst(names))
        if (ui->comboBox_Com->findText(name) < 0)
            ui->comboBox_Com->addItem(name);
}

// IP and Port are used according to the mode: address and port number, serial port and baud rate,
// or device name and nothing. Port is cleared for Bluetooth so that no value from an earlier mode
// stays behind.
void ThermistorScan::writeBack()
{
    if (!m_record)
        return;
    const QString mode = ui->comboBox_Communication->currentText();
    m_record->Mode = mode;
    if (mode == QString::fromUtf8(LinkMode::Network)) {
        m_record->IP = ui->lineEdit_Com->text();
        m_record->Port = ui->lineEdit_BaudRate->text();
    } else if (mode == QString::fromUtf8(LinkMode::Serial)) {
        m_record->IP = ui->comboBox_Com->currentText();
        m_record->Port = ui->comboBox_BaudRate->currentText();
    } else if (mode == QString::fromUtf8(LinkMode::Bluetooth)) {
        m_record->IP = ui->comboBox_Com->currentText();
        m_record->Port.clear();
    }
    m_stored = *m_record;
}

void ThermistorScan::pt_OK_clicked()
{
    writeBack();
    accept();
}

// Writes the fields back first, so the test uses what is on screen; the caller's record keeps
// these values even if the dialog is then cancelled.
void ThermistorScan::pt_Scan_clicked()
{
    writeBack();
    if (m_record && m_noAdapter) {
        emit MessageBox_signals(tr("提示"), tr("本机没有蓝牙适配器！"));
        return;
    }
    // One test at a time, as they would share the same driver.
    if (!m_record || !m_test || m_test->running)
        return;
    m_test->running = true;
    ui->pushButton_Scan->setEnabled(false);
    // The worker gets a copy of the record: the caller's may be gone before
    // the test ends.
    DetachedWorkers::begin();
    // begin() above is paired with the end() that closes therad_Test. Passing m_test by value
    // gives the thread its own share of the driver.
    std::thread(&ThermistorScan::therad_Test, m_test, m_stored).detach();
}

// Static and limited to its arguments, because the dialog may be destroyed while it runs.
void ThermistorScan::therad_Test(std::shared_ptr<ThermistorScanTest> test, DeviceParameter record)
{
    // The Bluetooth LE driver connects one step per call.
    const bool stepwise = record.Mode == QString::fromUtf8(LinkMode::Bluetooth);
    // Bluetooth passes 10 retries with a wait setting of 1000 ms; the other modes pass 0 retries.
    const ConnectionTestResult result = testConnection(*test->driver, record.Mode, record.IP, record.Port,
                                                       stepwise ? BluetoothOpenRetries : 0, BluetoothRetryMs);
    // Source texts only: the dialog translates them in the GUI thread.
    const char *text = QT_TR_NOOP("设备连接失败！");
    if (result.outcome == ConnectionTestResult::Identified)
        text = QT_TR_NOOP("测试成功！");
    else if (result.outcome == ConnectionTestResult::NoSerialNumber)
        text = QT_TR_NOOP("获取序列号失败！");
    // Cleared before the signal, so that a click right after the button is enabled again is not
    // refused as a second test.
    test->running = false;
    emit test->finished(QString::fromUtf8(text));
    // Hands over the thread's share as its last act; nothing may use test after this.
    DetachedWorkers::end(std::move(test));
}

void ThermistorScan::testFinished(QString text)
{
    ui->pushButton_Scan->setEnabled(true);
    // The text is still the untranslated source text, and its UTF-8 form is the key tr() looks up.
    emit MessageBox_signals(tr("提示"), tr(text.toUtf8().constData()));
}

void ThermistorScan::MessageBox_slots(QString title, QString text)
{
    Dialogs::information(this, title, text);
}
