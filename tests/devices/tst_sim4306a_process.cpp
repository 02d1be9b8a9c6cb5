// The sim-4306a program as scripts and demo runs use it: started as a child
// process, announcing its TCP port and pseudo-terminal, steered on stdin.

#include "devices/Collection4306A.h"
#include "WorkerCall.h"

#include <QProcess>
#include <QtTest>

// Starts the built sim-4306a program and reads from it with two real drivers at once, one over TCP
// and one over the pseudo-terminal, then injects a fault and ends it by command. Start-up is a
// fixed exchange: address lines are read until "ready", and only then do the drivers connect. A
// second group of runs checks that bad options end the program with exit code 2.
class TestSim4306AProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void driverReadsSimulatorProcess();
    void badOptionsAreRefused_data();
    void badOptionsAreRefused();

private:
    QString readLine();
    QString m_program;
    QProcess *m_process = nullptr;
};

void TestSim4306AProcess::initTestCase()
{
    m_program = qEnvironmentVariable("PCR_BUILD_DIR") + "/tools/sim-4306a/sim-4306a";
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

void TestSim4306AProcess::cleanup()
{
    // Also reached after a failed check, when the child may still be running. The pointer stays
    // null in tests that use a local QProcess.
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished();
        delete m_process;
        m_process = nullptr;
    }
}

// Returns an empty string when nothing arrives for 5 s or the program has ended, so callers must
// treat an empty line as failure.
QString TestSim4306AProcess::readLine()
{
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(5000))
            return QString();
    }
    return QString::fromUtf8(m_process->readLine()).trimmed();
}

void TestSim4306AProcess::driverReadsSimulatorProcess()
{
    m_process = new QProcess;
    // Port 0 lets the system pick a free port, which the program then announces. Start and only
    // step are both 50, without noise or offsets, so each reading is exactly 50.000000.
    m_process->start(m_program, {"--port", "0", "--pty", "--profile", "50:10", "--ramp", "0", "--start", "50",
                                 "--noise", "0", "--offset-spread", "0", "--address", "3"});
    QVERIFY(m_process->waitForStarted());
    QString tcp, pty;
    for (QString line = readLine(); line != QLatin1String("ready"); line = readLine()) {
        QVERIFY2(!line.isEmpty(), "the simulator stopped before it was ready");
        if (line.startsWith("tcp "))
            tcp = line.mid(4);
        else if (line.startsWith("pty "))
            pty = line.mid(4);
    }
    QVERIFY(tcp.startsWith("127.0.0.1:"));
    QVERIFY(pty.startsWith("/dev/pts/"));

    Collection4306A overTcp;
    Collection4306A overPty;
    Struct_Channel channel;
    channel.Unit = "℃";
    channel.A = "-4";
    channel.B = "3950";
    channel.C = "0";
    channel.D = "0";
    bool tcpOk = false, ptyOk = false;
    QStringList tcpValues, ptyValues;
    onWorker([&] {
        // The && chain stops at the first step that fails, and section() takes the port after the
        // colon.
        tcpOk = overTcp.Open("网络", "127.0.0.1", tcp.section(':', 1)) && overTcp.SetChannels({channel, channel})
                && overTcp.ReadValues(tcpValues);
        ptyOk = overPty.Open("串口", pty, "115200") && overPty.SetChannels({channel})
                && overPty.ReadValues(ptyValues);
    });
    QVERIFY(tcpOk);
    QVERIFY(ptyOk);
    QCOMPARE(tcpValues, QStringList({"50.000000", "50.000000"}));
    QCOMPARE(ptyValues, QStringList({"50.000000"}));

    // Steered at run time: a disconnect fault closes the TCP link.
    m_process->write("fault disconnect 1\n");
    QCOMPARE(readLine(), QStringLiteral("ok"));
    m_process->write("fault sometimes\n");
    QCOMPARE(readLine(), QStringLiteral("error: fault sometimes"));
    // Starts as true, so the check below passes only if the read really ran and failed.
    bool afterFault = true;
    onWorker([&] { afterFault = overTcp.ReadValues(tcpValues); });
    QVERIFY(!afterFault);
    QTRY_VERIFY(!overTcp.IsOpen());
    // The disconnect hit the TCP link alone.
    QVERIFY(overPty.IsOpen());

    m_process->write("quit\n");
    QVERIFY(m_process->waitForFinished(5000));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 0);
    QTRY_VERIFY(!overPty.IsOpen());   // the pseudo-terminal went with the simulator
}

void TestSim4306AProcess::badOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("profile") << QStringList{"--profile", "95"};
    QTest::newRow("address") << QStringList{"--address", "300"};
    QTest::newRow("fault") << QStringList{"--fault", "often"};
    QTest::newRow("time scale") << QStringList{"--time-scale", "0"};
    // Twelve characters, while the identity is read as five registers, or ten bytes.
    QTest::newRow("identity") << QStringList{"--identity", "ELEVEN-CHARS"};
}

void TestSim4306AProcess::badOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(m_program, QStringList{"--port", "0"} + arguments);
    // A program that accepted the option would keep running and fail here after 5 s.
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().startsWith("sim-4306a: "));
}

QTEST_GUILESS_MAIN(TestSim4306AProcess)
#include "tst_sim4306a_process.moc"
