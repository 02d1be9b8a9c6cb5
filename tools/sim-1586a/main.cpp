// Fluke 1586A simulator for demos and manual tests.
//   sim-1586a --tcp 5980 --pty --record /tmp/1586a.log [--follow-bath FILE]
// prints "tcp <port>" and "pty /dev/pts/N"; reads control lines on stdin:
//   fault <mode> [count], temperature <celsius>, read <reply line>, quit

#include "Sim1586A.h"
#include "SimFollow.h"
#include "SimOptions.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const SimOptions common(parser, QStringLiteral("Fluke 1586A simulator (SCPI over TCP and a pseudo-terminal)"),
                            "Reading in degrees C (default 25).", "Uniform noise amplitude of each reading.");
    const QCommandLineOption identity("identity", "Reply to *IDN?.", "text");
    const QCommandLineOption follow("follow-bath", "Read the temperature the bath simulator writes to this file.", "file");
    parser.addOptions({identity, follow});
    parser.process(app);

    Sim1586A sim;
    common.apply(sim);
    if (parser.isSet(identity))
        sim.setIdentity(parser.value(identity));
    if (parser.isSet(follow))
        sim.setTemperatureSource(simFollowFile(parser.value(follow), 25.0));

    return common.serve(sim, [&sim](const QString &word, const QString &arg) {
        if (word != "read")
            return false;
        sim.setReadReply(arg == "-" ? QString() : arg);
        return true;
    });
}
