// Temperature bath simulator for demos and manual tests.
//   sim-bath --pty --tau 60 --speed 10 --noise 0.005 [--state FILE]
// prints "pty /dev/pts/N" (and "tcp <port>" with --tcp); reads control lines
// on stdin: fault <mode> [count], temperature <celsius>, speed <factor>,
// inject <text>, disconnect, quit

#include "SimBath.h"
#include "SimConsole.h"
#include "SimFollow.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Temperature bath simulator (pseudo-terminal and TCP)"));
    parser.addHelpOption();
    SimConsole::addCommonOptions(parser);
    const QCommandLineOption serial("serial", "Serial number reported by \"sn\".", "text");
    const QCommandLineOption start("temperature", "Starting temperature in degrees C (default 25).", "celsius");
    const QCommandLineOption tau("tau", "Time constant of the bath in seconds (default 60).", "seconds");
    const QCommandLineOption speed("speed", "Time-lapse factor (default 1).", "factor");
    const QCommandLineOption noise("noise", "Uniform noise amplitude of \"r\".", "amplitude");
    const QCommandLineOption state("state", "Write the bath temperature to this file ten times a second, for the other simulators of the bench (--follow-bath).", "file");
    parser.addOptions({serial, start, tau, speed, noise, state});
    parser.process(app);

    SimBath sim;
    if (parser.isSet(serial))
        sim.setSerial(parser.value(serial));
    if (parser.isSet(start))
        sim.setTemperature(parser.value(start).toDouble());
    if (parser.isSet(tau))
        sim.setTimeConstant(parser.value(tau).toDouble());
    if (parser.isSet(speed))
        sim.setSpeed(parser.value(speed).toDouble());
    if (parser.isSet(noise))
        sim.setNoise(parser.value(noise).toDouble());

    std::unique_ptr<SimStateWriter> writer;
    if (parser.isSet(state))
        writer.reset(new SimStateWriter(parser.value(state), [&sim] { return sim.temperature(); }));

    SimConsole console(&sim, [&sim](const QString &word, const QString &arg) {
        if (word == "temperature")
            sim.setTemperature(arg.toDouble());
        else if (word == "speed")
            sim.setSpeed(arg.toDouble());
        else
            return false;
        return true;
    });
    if (!console.start(parser))
        return 2;
    return app.exec();
}
