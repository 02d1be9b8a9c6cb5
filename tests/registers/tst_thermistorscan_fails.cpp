// The connection dialog's test when nothing answers the open: it waits out
// the driver's open time-out.

#include "devices/DeviceParameter.h"
#include "TestSupport.h"
#include "registers/ThermistorScan.h"
#include "core/Tool.h"

#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

// Runs the dialog's connection test on two records that cannot be opened, a closed TCP port and a
// serial device that does not exist, and expects the same failure message for both. The data
// function builds whole DeviceParameter records, which is why the type is made known to QVariant
// here.
Q_DECLARE_METATYPE(DeviceParameter)

class TestThermistorScanFails : public QObject
{
    Q_OBJECT
private slots:
    void connectionFails_data();
    void connectionFails();
};

void TestThermistorScanFails::connectionFails_data()
{
    QTest::addColumn<DeviceParameter>("record");
    QTcpServer probe;
    // Without a port number the system picks a free one. Closing the probe leaves nobody listening
    // there, so a connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString freePort = QString::number(probe.serverPort());
    probe.close();
    QTest::newRow("1586A, refused connection")
        << DeviceParameter{"Fluke 1586A", "网络", "127.0.0.1", freePort};
    QTest::newRow("bath, missing port")
        << DeviceParameter{"油槽", "串口", "/dev/pts/does-not-exist", "9600"};
}

void TestThermistorScanFails::connectionFails()
{
    QFETCH(DeviceParameter, record);
    ScratchDir dir;
    ScriptedDialogs dialogs;
    // Offers the missing path as an existing port; otherwise the dialog would replace it with a
    // listed one.
    Tool::setSerialPortProvider([record] { return QStringList{record.IP}; });
    ThermistorScan dialog;
    dialog.SetDevice(record);
    auto *scan = dialog.findChild<QPushButton *>("pushButton_Scan");
    scan->click();
    QVERIFY(!scan->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.seen.size(), 1, 30000);
    QCOMPARE(dialogs.seen.first().title, QStringLiteral("提示"));
    QCOMPARE(dialogs.seen.first().text, QStringLiteral("设备连接失败！"));
    QVERIFY(scan->isEnabled());
    Tool::setSerialPortProvider(nullptr);
}

QTEST_MAIN(TestThermistorScanFails)
#include "tst_thermistorscan_fails.moc"
