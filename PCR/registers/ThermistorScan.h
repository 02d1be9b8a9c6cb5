#pragma once
// The connection dialog "通讯": edits how one instrument is connected and
// tests the connection on a worker thread.

#include "devices/BleBackend.h"
#include "devices/LinkThread.h"
#include "devices/Device.h"
#include "devices/DeviceParameter.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <memory>

namespace Ui {
class ThermistorScan;
}

// What the dialog shares with its test worker: the test driver and the way
// the result travels back. Both sides hold it and the last one hands it to
// the GUI thread for deletion, so the dialog can close at once during a test
// while the driver lives until the worker has finished with it; the result of
// such a test is dropped with the dialog.
class ThermistorScanTest : public QObject
{
    Q_OBJECT
public:
    explicit ThermistorScanTest(Device *driver) : driver(driver) {}

    const std::unique_ptr<Device> driver;
    std::atomic_bool running{false};

signals:
    void finished(QString text);   // source text, translated by the dialog
};

class ThermistorScan : public QDialog
{
    Q_OBJECT

public:
    explicit ThermistorScan(QWidget *parent = nullptr);
    ~ThermistorScan() override;

    // The caller's record, kept by reference while the dialog exists.
    void SetDevice(DeviceParameter &record);

signals:
    void MessageBox_signals(QString title, QString text);

private slots:
    void pt_Scan_clicked();
    void pt_OK_clicked();
    void cb_Communication_clicked(QString mode);
    void MessageBox_slots(QString title, QString text);
    void testFinished(QString text);
    void deviceDiscoveryFinished(QStringList names);

private:
    void writeBack();
    void startDiscovery();
    static void therad_Test(std::shared_ptr<ThermistorScanTest> test, DeviceParameter record);

    Ui::ThermistorScan *ui;
    DeviceParameter *m_record = nullptr;
    DeviceParameter m_stored;   // the dialog's copy: as stored, then as last written back
    bool m_noAdapter = false;   // a Bluetooth LE device on a machine without adapter
    LinkThread::Owned<BleBackend> m_discovery;   // the dialog's own Bluetooth LE discovery
    QStringList m_discovered;
    std::shared_ptr<ThermistorScanTest> m_test;   // none for a device kind without driver
    const QStringList m_baudRates{"4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"};
};
