#include "BenchSim.h"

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
    sim.start(program(), QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--profile"),
                                     QStringLiteral("95:1,60:1,72:1")}
                             + options);
    if (!sim.waitForStarted(5000))
        return 0;
    int port = 0;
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
    QStringList names, b0, b1, b2, b3;
    for (int i = 0; i < channels; ++i) {
        names << QStringLiteral("CH%1").arg(101 + i);
        b0 << QStringLiteral("-4.0");
        b1 << QStringLiteral("4000");
        b2 << QStringLiteral("0");
        b3 << QStringLiteral("0");
    }
    Tool::Struct_Standardizer s;
    s.Name = QStringLiteral("bench");
    s.NumberChannels = QString::number(channels);
    s.ChannelNames = names.join(',');
    s.B0_R0 = b0.join(',');
    s.B1 = b1.join(',');
    s.B2 = b2.join(',');
    s.B3 = b3.join(',');
    return s;
}

} // namespace BenchSim
