// Opens of the acquisition-unit driver that cannot succeed leave the driver
// closed. A refused or missing link fails at once; only a request that opens
// nothing at all waits out the full open time.

#include "devices/Collection4306A.h"
#include "WorkerCall.h"

#include <QTcpServer>
#include <QtTest>

class TestCollection4306AOpen : public QObject
{
    Q_OBJECT

private slots:
    void openFails_data();
    void openFails();
};

void TestCollection4306AOpen::openFails_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("fullWait");

    // A port that was free a moment ago: nobody listens there.
    quint16 freePort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        freePort = probe.serverPort();
    }
    QTest::newRow("tcp refused") << "网络" << "127.0.0.1" << QString::number(freePort) << false;
    QTest::newRow("tcp unreachable") << "网络" << "0.0.0.0" << "0" << false;
    QTest::newRow("serial port missing") << "串口" << "/dev/no-such-port" << "9600" << false;
    QTest::newRow("bluetooth is no mode of this unit") << "蓝牙" << "4306A" << "" << true;
}

void TestCollection4306AOpen::openFails()
{
    QFETCH(QString, mode);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(bool, fullWait);
    Collection4306A driver;
    bool ok = true;
    QElapsedTimer timer;
    timer.start();
    onWorker([&] { ok = driver.Open(mode, ip, port); });
    QVERIFY(!ok);
    QVERIFY(!driver.IsOpen());
    if (fullWait)
        QVERIFY(timer.elapsed() >= 12000);
    else
        QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestCollection4306AOpen)
#include "tst_collection4306a_open.moc"
