// Temperature bath simulator for demos and manual tests.
//   sim-bath --pty --tau 60 --speed 10 --noise 0.005 [--state FILE]
// prints "pty /dev/pts/N" (and "tcp <port>" with --tcp); reads control lines
// on stdin: fault <mode> [count], temperature <celsius>, speed <factor>,
// inject <text>, disconnect, quit

#include "SimBath.h"
#include "SimFollow.h"
#include "SimOptions.h"

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const SimOptions common(parser, QStringLiteral("Temperature bath simulator (pseudo-terminal and TCP)"),
                            "Starting temperature in degrees C (default 25).", "Uniform noise amplitude of \"r\".");
    const QCommandLineOption serial("serial", "Serial number reported by \"sn\".", "text");
    const QCommandLineOption tau("tau", "Time constant of the bath in seconds (default 60).", "seconds");
    const QCommandLineOption speed("speed", "Time-lapse factor (default 1).", "factor");
    const QCommandLineOption state("state", "Write the bath temperature to this file ten times a second, for the other simulators of the bench (--follow-bath).", "file");
    parser.addOptions({serial, tau, speed, state});
    parser.process(app);

    SimBath sim;
    common.apply(sim);
    if (parser.isSet(serial))
        sim.setSerial(parser.value(serial));
    if (parser.isSet(tau))
        sim.setTimeConstant(parser.value(tau).toDouble());
    if (parser.isSet(speed))
        sim.setSpeed(parser.value(speed).toDouble());

    std::unique_ptr<SimStateWriter> writer;
    if (parser.isSet(state))
        writer.reset(new SimStateWriter(parser.value(state), [&sim] { return sim.temperature(); }));

    return common.serve(sim, [&sim](const QString &word, const QString &arg) {
        if (word != "speed")
            return false;
        sim.setSpeed(arg.toDouble());
        return true;
    });
}
