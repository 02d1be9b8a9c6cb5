// Device helpers and the bath adapter (a Criteria bound to a bath).

#include "devices/Device.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Checks the static helpers of Device against small data tables, then drives Criteria with a bath
// double that needs no port. The double keeps its state in plain public fields, so a test can open
// the bath behind the adapter's back, send calls through the adapter and read from the fields what
// reached the bath. Every test slot builds its own objects, so no state passes from one to the
// next.
class FakeBath : public Field
{
public:
    bool open = false;
    int serialCalls = 0;
    QString lastSensorModel;

    bool Open(QString, QString, QString) override { return open = true; }
    bool Close() override { open = false; return true; }
    bool IsOpen() override { return open; }
    // Read and Write refuse here, so when the adapter's own Read and Write return true, that
    // answer cannot have come from the bath.
    bool Read(QString &) override { return false; }
    bool Write(QString) override { return false; }
    bool GetSerialNumber(QString &SerialNumber) override
    {
        ++serialCalls;
        SerialNumber = "sn-7";
        return true;
    }
    QStringList GetModels() override { return {}; }
    QStringList GetModes() override { return {}; }
    void GetResolution(QString, QString &) override {}
    void GetRange(QString, QString &, QString &) override {}
    bool Init() override { return true; }
    bool ReadTemperature(double &Value) override
    {
        Value = 37.25;
        return true;
    }
    bool SetTemperature(double) override { return true; }
    bool SetChannel(Struct_Channel Channel) override
    {
        lastSensorModel = Channel.SensorModel;
        return true;
    }
};

} // namespace

class TestDeviceInterface : public QObject
{
    Q_OBJECT

private slots:
    void sleepWaitsAtLeast_data();
    void sleepWaitsAtLeast();
    void portNumber_data();
    void portNumber();
    void channelRecordDefaultsEmpty();
    void adapterWithBath();
    void adapterWithoutBath();
};

void TestDeviceInterface::sleepWaitsAtLeast_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("one") << 1;
    QTest::newRow("poll interval") << 10;
    QTest::newRow("several slices") << 120;
}

void TestDeviceInterface::sleepWaitsAtLeast()
{
    QFETCH(int, ms);
    QElapsedTimer timer;
    timer.start();
    Device::Sleep(ms);
    // For -5 the bound becomes 0, so that row only asks that the call returns. There is no upper
    // bound, since a busy machine may wake the thread late.
    QVERIFY(timer.elapsed() >= qMax(ms, 0));
}

void TestDeviceInterface::portNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("tcp port") << "5980" << 5980;
    // 115200 does not fit in 16 bits, so the result has to stay a full int even though TCP ports
    // end at 65535.
    QTest::newRow("baud rate") << "115200" << 115200;
    QTest::newRow("blanks") << " 9600 " << 9600;
    // Base detection would read this as octal 8 and the next row as 16; base 10 gives 10 and a
    // failed conversion, reported as 0.
    QTest::newRow("leading zero stays decimal") << "010" << 10;
    QTest::newRow("hex is no number") << "0x10" << 0;
    QTest::newRow("trailing text") << "12ab" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestDeviceInterface::portNumber()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(Device::portNumber(text), port);
}

void TestDeviceInterface::channelRecordDefaultsEmpty()
{
    const Struct_Channel record;
    for (const QString *field : {&record.Channel, &record.SensorType, &record.Unit, &record.A, &record.D,
                                 &record.R0, &record.B4, &record.Gain, &record.Offset})
        QVERIFY(field->isEmpty());
}

void TestDeviceInterface::adapterWithBath()
{
    FakeBath bath;
    Criteria adapter(&bath);
    QVERIFY(!adapter.Open("串口", "x", "9600"));   // mirrors the closed bath, opens nothing
    QVERIFY(!bath.open);
    // Setting the field directly shows that the adapter's Open succeeds because of the bath's
    // state, with its three arguments left empty.
    bath.open = true;
    QVERIFY(adapter.Open("", "", ""));
    QVERIFY(adapter.IsOpen());

    QString data = "kept";
    QVERIFY(adapter.Read(data));
    QCOMPARE(data, QStringLiteral("kept"));
    QVERIFY(adapter.Write("anything"));
    QString serial;
    QVERIFY(adapter.GetSerialNumber(serial));
    QCOMPARE(serial, QStringLiteral("sn-7"));
    Struct_Channel channel;
    channel.SensorModel = "ITS90";
    QVERIFY(adapter.SetChannel(channel));
    QCOMPARE(bath.lastSensorModel, QStringLiteral("ITS90"));
    double value = 0;
    QVERIFY(adapter.ReadTemperature(value));
    QCOMPARE(value, 37.25);

    QVERIFY(adapter.Close());
    // The adapter now reports closed while the bath is still open, so it has to keep an open state
    // of its own.
    QVERIFY(!adapter.IsOpen());
    QVERIFY(bath.open);   // the bath is not closed by the adapter
}

void TestDeviceInterface::adapterWithoutBath()
{
    Criteria adapter;
    QVERIFY(!adapter.Open("", "", ""));
    // Close, Read and Write succeed even with no bath bound; Open and the calls that need an
    // answer from the bath return false.
    QVERIFY(adapter.Close());
    QVERIFY(!adapter.IsOpen());
    QString data = "kept";
    QVERIFY(adapter.Read(data));
    QCOMPARE(data, QStringLiteral("kept"));
    QVERIFY(adapter.Write(""));
    QString serial;
    QVERIFY(!adapter.GetSerialNumber(serial));
    QVERIFY(!adapter.SetChannel(Struct_Channel()));
    double value = 1;
    QVERIFY(!adapter.ReadTemperature(value));
}

QTEST_GUILESS_MAIN(TestDeviceInterface)
#include "tst_deviceinterface.moc"
