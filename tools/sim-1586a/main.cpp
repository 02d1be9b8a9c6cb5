// Fluke 1586A simulator for demos and manual tests.
//   sim-1586a --tcp 5980 --pty --record /tmp/1586a.log [--follow-bath FILE]
// prints "tcp <port>" and "pty /dev/pts/N"; reads control lines on stdin:
//   fault <mode> [count], temperature <celsius>, read <reply line>, quit

#include "Sim1586A.h"
#include "SimConsole.h"
#include "SimFollow.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fluke 1586A simulator (SCPI over TCP and a pseudo-terminal)"));
    parser.addHelpOption();
    SimConsole::addCommonOptions(parser);
    const QCommandLineOption identity("identity", "Reply to *IDN?.", "text");
    const QCommandLineOption temperature("temperature", "Reading in degrees C (default 25).", "celsius");
    const QCommandLineOption noise("noise", "Uniform noise amplitude of each reading.", "amplitude");
    const QCommandLineOption follow("follow-bath", "Read the temperature the bath simulator writes to this file.", "file");
    parser.addOptions({identity, temperature, noise, follow});
    parser.process(app);

    Sim1586A sim;
    if (parser.isSet(identity))
        sim.setIdentity(parser.value(identity));
    if (parser.isSet(temperature))
        sim.setTemperature(parser.value(temperature).toDouble());
    if (parser.isSet(noise))
        sim.setNoise(parser.value(noise).toDouble());
    if (parser.isSet(follow))
        sim.setTemperatureSource(simFollowFile(parser.value(follow), 25.0));

    SimConsole console(&sim, [&sim](const QString &word, const QString &arg) {
        if (word == "temperature")
            sim.setTemperature(arg.toDouble());
        else if (word == "read")
            sim.setReadReply(arg == "-" ? QString() : arg);
        else
            return false;
        return true;
    });
    if (!console.start(parser))
        return 2;
    return app.exec();
}
