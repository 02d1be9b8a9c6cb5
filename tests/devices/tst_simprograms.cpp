// The simulator programs as a demo runs them: links printed on stdout, the
// record file, control lines on stdin.

#include "devices/Collection4306A.h"
#include "devices/Criteria1586A.h"
#include "devices/FieldTank.h"
#include "TestSupport.h"
#include "WorkerCall.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

namespace {

// Each tool sits in a folder of its own name, so sim-bath resolves to
// $PCR_BUILD_DIR/tools/sim-bath/sim-bath.
QString program(const QString &name)
{
    return qEnvironmentVariable("PCR_BUILD_DIR") + "/tools/" + name + "/" + name;
}

// Reads stdout until every wanted key ("tcp", "pty") has printed its value.
QMap<QString, QString> links(QProcess &process, const QStringList &keys)
{
    QMap<QString, QString> found;
    // The 5 s bound applies to each wait, not to the whole loop. A timeout or an early exit of the
    // process leaves the map incomplete, and callers see the missing link as an empty value.
    while (found.size() < keys.size() && process.waitForReadyRead(5000)) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            // A line "pty /dev/pts/3" gives the key "pty" and the value "/dev/pts/3"; lines with
            // other first words are dropped.
            const QString key = line.section(' ', 0, 0);
            if (keys.contains(key))
                found[key] = line.section(' ', 1);
        }
    }
    return found;
}

// Waiting for the "ok" makes sure the command has been taken before the next driver call. A failed
// check marks the test failed but returns only from this helper, so the caller carries on.
void control(QProcess &process, const QByteArray &line)
{
    process.write(line + '\n');
    QVERIFY(process.waitForReadyRead(5000));
    QCOMPARE(process.readLine().trimmed(), QByteArray("ok"));
}

} // namespace

class TestSimPrograms : public QObject
{
    Q_OBJECT
private slots:
    void fluke();
    void bath();
    void acquisitionUnitPlaysEachPhase();
    void badOptionsRefused_data();
    void badOptionsRefused();
};

void TestSimPrograms::fluke()
{
    ScratchDir dir;
    QProcess sim;
    sim.start(program("sim-1586a"), {"--tcp", "0", "--pty", "--record", dir.file("lines.txt"),
                                      "--temperature", "21.5"});
    QVERIFY(sim.waitForStarted());
    const auto found = links(sim, {"tcp", "pty"});
    QVERIFY(found.value("pty").startsWith("/dev/pts/"));

    Criteria1586A driver;
    // The lambda may capture locals by reference because onWorker returns only after its thread
    // has finished.
    QVERIFY(onWorker([&] { return driver.Open("网络", "127.0.0.1", found.value("tcp")); }));
    Struct_Channel channel;
    channel.Channel = "101";
    channel.SensorType = "频率";
    channel.Gain = "1";
    channel.Offset = "0";
    QVERIFY(onWorker([&] { return driver.SetChannel(channel); }));
    double value = 0.0;
    QVERIFY(onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, 21.5);

    control(sim, "temperature 30.25");
    QVERIFY(onWorker([&] { return driver.ReadTemperature(value); }));
    QCOMPARE(value, 30.25);
    control(sim, "read 1,2");
    // The reply fixed by "read 1,2" must be refused; "read -" then withdraws it, as the 30.25 read
    // over the serial link below needs.
    QVERIFY(!onWorker([&] { return driver.ReadTemperature(value); }));
    control(sim, "read -");
    control(sim, "fault garbage 1");
    QString identity;
    // The fault count of 1 spoils a single reply: the first query fails and the same query then
    // succeeds on the still open link.
    QVERIFY(!onWorker([&] { return driver.GetSerialNumber(identity); }));
    QVERIFY(onWorker([&] { return driver.GetSerialNumber(identity); }));
    QVERIFY(identity.startsWith("FLUKE"));

    // The same instrument over its pseudo-terminal.
    Criteria1586A serial;
    // No channel is set up through this driver, and it still reads the 30.25 set above: both links
    // reach the same instrument state.
    QVERIFY(onWorker([&] { return serial.Open("串口", found.value("pty"), "9600"); }));
    QVERIFY(onWorker([&] { return serial.ReadTemperature(value); }));
    QCOMPARE(value, 30.25);

    sim.write("quit\n");
    // The record is read only after the simulator has exited, so that no line is still to be
    // written.
    QVERIFY(sim.waitForFinished(5000));
    QFile record(dir.file("lines.txt"));
    QVERIFY(record.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
    // Seven set-up lines, then one READ? each for 21.5 and 30.25. Later traffic is left out of the
    // comparison.
    QCOMPARE(lines.mid(0, 9), QStringList({"*RST", "RATE FAST", "ROUT:CHAN:STAT ON,(@101)", "CONF:FREQ(@101)",
                                           "CALC:SCAL:STAT ON,(@101)", "CALC:SCAL:GAIN 1,(@101)",
                                           "CALC:SCAL:OFFS 0,(@101)", "READ?", "READ?"}));
}

void TestSimPrograms::bath()
{
    // The simulator answers at once: the driver need not keep a real bath's
    // pauses, and bath time runs fast.
    FieldTank::setPacingForTests({50, 50, 10});
    // The pacing is shared by all FieldTank objects, so the guard puts the defaults back even when
    // a failed check returns early.
    const auto restorePacing = qScopeGuard([] { FieldTank::setPacingForTests(FieldTank::Pacing()); });
    QProcess sim;
    sim.start(program("sim-bath"), {"--pty", "--temperature", "20", "--tau", "10", "--speed", "400",
                                    "--serial", "RKB-DEMO"});
    QVERIFY(sim.waitForStarted());
    const auto found = links(sim, {"pty"});
    QVERIFY(found.value("pty").startsWith("/dev/pts/"));

    FieldTank bath;
    QVERIFY(onWorker([&] { return bath.Open("串口", found.value("pty"), "9600"); }));
    QString serial;
    QVERIFY(onWorker([&] { return bath.GetSerialNumber(serial); }));
    QCOMPARE(serial, QStringLiteral("RKB-DEMO"));
    QVERIFY(onWorker([&] { return bath.Init(); }));
    QVERIFY(onWorker([&] { return bath.SetTemperature(37.0); }));
    // The bath settles within a few seconds of bath time at this speed.
    double value = 0.0;
    // Each try takes a new reading, and the comparison is exact: 36.99 would keep it polling until
    // the 20 s are up.
    QTRY_VERIFY2_WITH_TIMEOUT(onWorker([&] { return bath.ReadTemperature(value); }) && value == 37.0,
                              qPrintable(QString::number(value)), 20000);

    control(sim, "fault silent");
    control(sim, "disconnect");
    QTRY_VERIFY(!bath.IsOpen());
    sim.closeWriteChannel();   // end of stdin: the bath keeps running
    QVERIFY(!sim.waitForFinished(300));
    // With stdin closed no "quit" can be sent any more, so the process is ended by a signal.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

// The demo gives the unit one programme per phase of a run: every channel
// set-up, as a phase starts, begins the next programme afresh.
void TestSimPrograms::acquisitionUnitPlaysEachPhase()
{
    QProcess sim;
    // A semicolon separates the programmes. Without ramp, noise or channel offsets every channel
    // reads exactly 40 or 80.
    sim.start(program("sim-4306a"), {"--port", "0", "--profile", "40:10;80:10", "--ramp", "0",
                                     "--offset-spread", "0", "--noise", "0"});
    QVERIFY(sim.waitForStarted());
    // The link reads host:port, and the part after the colon is the port.
    const QString port = links(sim, {"tcp"}).value("tcp").section(':', 1);
    QVERIFY(!port.isEmpty());

    QList<Struct_Channel> channels;
    for (int i = 0; i < 3; ++i) {
        Struct_Channel channel;
        channel.Channel = QString::number(101 + i);
        channel.Unit = "℃";
        channel.A = "1";
        channel.B = "2";
        channel.C = "3";
        channel.D = "4";
        channels << channel;
    }
    // Plays one phase on a connection of its own and succeeds only if all three channels return
    // the same text.
    const auto phaseReads = [&](QString *value) {
        Collection4306A unit;
        QStringList values;
        const bool ok = onWorker([&] {
            return unit.Open("网络", "127.0.0.1", port) && unit.SetChannels(channels) && unit.ReadValues(values);
        });
        // The lambda returns a value because onWorker stores the result in a variable, which a
        // void call could not fill.
        onWorker([&] { unit.Close(); return true; });
        *value = values.value(0);
        // The size is tested first, so first() is never called on an empty list.
        return ok && values.size() == 3 && values.count(values.first()) == 3;
    };
    QString value;
    QVERIFY(phaseReads(&value));
    QCOMPARE(value.toDouble(), 40.0);
    QVERIFY(phaseReads(&value));
    QCOMPARE(value.toDouble(), 80.0);
    // There are two programmes, so the third set-up comes round to the first again.
    QVERIFY(phaseReads(&value));
    QCOMPARE(value.toDouble(), 40.0);

    sim.write("quit\n");
    QVERIFY(sim.waitForFinished(5000));
}

void TestSimPrograms::badOptionsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no link") << "sim-1586a" << QStringList{};
    // From here on each row names a valid link, leaving the last option as the reason for refusal.
    QTest::newRow("unknown fault") << "sim-bath" << QStringList{"--pty", "--fault", "sometimes"};
    QTest::newRow("negative delay") << "sim-1586a" << QStringList{"--tcp", "0", "--fault", "late=-5"};
    QTest::newRow("empty phase programme") << "sim-4306a" << QStringList{"--port", "0", "--profile", "95:1;"};
}

void TestSimPrograms::badOptionsRefused()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QProcess sim;
    sim.start(program(name), arguments);
    // A simulator that accepted the options would keep running and fail here; exit code 2 then
    // tells a refusal from other endings.
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 2);
}

// No display is needed, but the event loop in onWorker needs the application object this creates.
QTEST_GUILESS_MAIN(TestSimPrograms)
#include "tst_simprograms.moc"
