/*
 * Runs the simulator as a child process and builds the sampling job that reads from it. The port
 * returned by start() goes into samplingJob(), and stop() ends the child.
 */
#include "BenchSim.h"
#include "SyntheticRecords.h"

#include <QCoreApplication>
#include <QStringList>

namespace BenchSim {

QString program()
{
    const QString given = qEnvironmentVariable("PCR_SIM_4306A");
    if (!given.isEmpty())
        return given;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../sim-4306a/sim-4306a");
}

int start(QProcess &sim, const QStringList &options)
{
    // Port 0 lets the system choose a free one, which the simulator then reports on its output.
    sim.start(program(), QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--profile"),
                                     QStringLiteral("95:1,60:1,72:1")}
                             + options);
    if (!sim.waitForStarted(5000))
        return 0;
    int port = 0;
    // The 5 s limit applies to each silence, not to the whole start. The port is the text after
    // the last colon of the "tcp " line, which has to come before "ready".
    while (sim.waitForReadyRead(5000)) {
        while (sim.canReadLine()) {
            const QString line = QString::fromLatin1(sim.readLine()).trimmed();
            if (line.startsWith(QLatin1String("tcp ")))
                port = line.section(':', -1).toInt();
            else if (line == QLatin1String("ready"))
                return port;
        }
    }
    return 0;
}

void stop(QProcess &sim)
{
    sim.write("quit\n");
    if (!sim.waitForFinished(3000))
        sim.kill();
}

Tool::Struct_Standardizer probes(int channels)
{
    return SyntheticRecords::probeFile(QStringLiteral("bench"), QStringLiteral("bench"), channels, [](int) {
        return SyntheticRecords::Coefficients{QStringLiteral("-4.0"), QStringLiteral("4000"), QStringLiteral("0"),
                                              QStringLiteral("0")};
    });
}

SamplingJob samplingJob(int port, int seconds)
{
    SamplingJob job;
    job.name = QStringLiteral("bench");
    job.model = QString::fromUtf8(Tool::ModelUniformity);
    job.interval = Interval;
    // A QTime wraps at midnight, so seconds must stay below 86400; 600 becomes 00:10:00.
    job.duration = QTime(0, 0).addSecs(seconds);
    job.start = QDateTime::currentDateTime();
    job.meter.SignalMode = QStringLiteral("网络");
    job.meter.IP_COM = QStringLiteral("127.0.0.1");
    job.meter.Port_BaudRate = QString::number(port);
    job.probes = probes(Channels);
    job.unit = QStringLiteral("℃");
    return job;
}

} // namespace BenchSim
