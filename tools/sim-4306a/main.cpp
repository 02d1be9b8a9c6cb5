// sim-4306a: a simulated 4306A acquisition unit on TCP and/or a
// pseudo-terminal. Prints "tcp <host>:<port>" and "pty <path>" on stdout,
// then "ready". With --log-replies it prints "sent <ms since epoch> <hex>"
// for every answer as it goes out. Reads control lines on stdin:
//   fault <name> [count]   misbehave (none, noreply, late, split, merge,
//                          badcrc, wrongaddr, garbage, short, nan, disconnect)
//   time <seconds>         jump to that point of the profile
//   disconnect             drop every connection
//   quit

#include "Sim4306A.h"
#include "SimFollow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

namespace {

// The stream is created on first use and shared by all callers, so there is one buffer and lines
// come out in the order they were said.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString &line)
{
    out() << line << Qt::endl;   // endl flushes: scripts wait for these lines
}

// Runs one control line and returns whether it was understood; the caller prints the answer. A
// blank line counts as success and so is answered "ok" too.
bool runCommand(Sim4306A &sim, const QString &line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString command = words.first();
    if (command == QLatin1String("quit")) {
        // quit() only asks the event loop to end: this function still returns true, "ok" is
        // printed, and further lines from the same read are run before exec() returns.
        QCoreApplication::quit();
    } else if (command == QLatin1String("fault") && words.size() >= 2) {
        Sim4306A::Fault fault;
        bool ok = Sim4306A::faultFromName(words.at(1), fault);
        const int times = words.size() >= 3 ? words.at(2).toInt(&ok) : -1;
        if (!ok)
            return false;
        sim.setFault(fault, times);
    } else if (command == QLatin1String("time") && words.size() == 2) {
        bool ok = false;
        // A failed conversion yields 0, so without the flag a mistyped number would jump to the
        // start of the profile.
        const double seconds = words.at(1).toDouble(&ok);
        if (!ok)
            return false;
        sim.setSimulatedTime(seconds);
    } else if (command == QLatin1String("disconnect")) {
        sim.disconnectAll();
    } else {
        return false;
    }
    return true;
}

} // namespace

// Checks the unit's options, builds the unit and gives it its fault, and only then opens the
// connections, so the first client already meets the configured behaviour. The addresses are
// printed before "ready", so a script that waits for "ready" has them by then.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sim-4306a"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated 4306A acquisition unit (16 channels)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Listen on TCP port (0: any free port). Default 5980 unless --pty is given."), QStringLiteral("port"));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption ptyOption(QStringLiteral("pty"), QStringLiteral("Create a pseudo-terminal and print its path."));
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("Unit address, 1..247."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption identityOption(QStringLiteral("identity"), QStringLiteral("Identity text, ten ASCII characters."), QStringLiteral("text"), QStringLiteral("4306A00001"));
    // With the default start and ramp the first pass of these steps lasts 129 s: ramps of 23.3,
    // 11.7 and 4 s plus three holds of 30 s. Later passes ramp up from 72 instead of 25 and last
    // 113.3 s.
    const QCommandLineOption profileOption(QStringLiteral("profile"), QStringLiteral("Steps as temperature:minutes, comma-separated. Programmes separated by ';' are the phases of a run: each channel set-up starts the next one afresh."), QStringLiteral("steps"), QStringLiteral("95:0.5,60:0.5,72:0.5"));
    const QCommandLineOption rampOption(QStringLiteral("ramp"), QStringLiteral("Ramp rate in degrees C per second (0: jump)."), QStringLiteral("rate"), QStringLiteral("3"));
    const QCommandLineOption startOption(QStringLiteral("start"), QStringLiteral("Temperature before the first step."), QStringLiteral("celsius"), QStringLiteral("25"));
    const QCommandLineOption cyclesOption(QStringLiteral("cycles"), QStringLiteral("Passes through the steps (0: for ever)."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption scaleOption(QStringLiteral("time-scale"), QStringLiteral("Simulated seconds per real second."), QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption spreadOption(QStringLiteral("offset-spread"), QStringLiteral("Channel offsets drawn from +-spread degrees C."), QStringLiteral("celsius"), QStringLiteral("0.1"));
    const QCommandLineOption noiseOption(QStringLiteral("noise"), QStringLiteral("Noise standard deviation in degrees C."), QStringLiteral("celsius"), QStringLiteral("0.02"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Random seed for offsets, noise and faults."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption faultOption(QStringLiteral("fault"), QStringLiteral("Misbehave from the start: ") + Sim4306A::faultNames().join(QStringLiteral(", ")), QStringLiteral("name"), QStringLiteral("none"));
    const QCommandLineOption faultCountOption(QStringLiteral("fault-count"), QStringLiteral("Replies affected by --fault (-1: all)."), QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption lateOption(QStringLiteral("late-ms"), QStringLiteral("Delay of a late reply."), QStringLiteral("ms"), QStringLiteral("800"));
    const QCommandLineOption followOption(QStringLiteral("follow-bath"), QStringLiteral("Probes in the bath whose temperature the bath simulator writes to this file (sim-bath --state): resistances from each probe's own thermistor, temperatures converted with the written coefficients."), QStringLiteral("file"));
    parser.addOption(followOption);
    const QCommandLineOption logRepliesOption(QStringLiteral("log-replies"), QStringLiteral("Print every answer with the time it went out."));
    parser.addOption(logRepliesOption);
    parser.addOptions({portOption, hostOption, ptyOption, addressOption, identityOption, profileOption,
                       rampOption, startOption, cyclesOption, scaleOption, spreadOption, noiseOption,
                       seedOption, faultOption, faultCountOption, lateOption});
    // Ends the program itself on --help or an unknown option, so nothing below has to deal with
    // those.
    parser.process(app);

    // Messages go to stderr to keep stdout readable for scripts; the returned 2 becomes the exit
    // code through "return fail(...)".
    const auto fail = [](const QString &message) {
        QTextStream(stderr) << "sim-4306a: " << message << Qt::endl;
        return 2;
    };
    const auto number = [&parser](const QCommandLineOption &option, bool &ok) {
        return parser.value(option).toDouble(&ok);
    };

    Sim4306A::Config config;
    bool ok = true;
    const int address = parser.value(addressOption).toInt(&ok);
    if (!ok || address < 1 || address > 247)
        return fail(QStringLiteral("bad --address"));
    config.address = quint8(address);
    const QByteArray identity = parser.value(identityOption).toLatin1();
    // Latin-1 has one byte per character, so the byte count compared here is also the character
    // count the message speaks of.
    if (identity.size() > Protocol4306A::IdentityBytes)
        return fail(QStringLiteral("--identity has more than ten characters"));
    config.identity = identity;

    QList<QList<SimStep>> programmes;
    QString error;
    if (!SimProfile::parseProgrammes(parser.value(profileOption), programmes, &error))
        return fail(error);
    // Each conversion overwrites its flag, so a shared one would only report the last option;
    // separate flags let a single test cover them all.
    bool okRamp, okStart, okScale, okSpread, okNoise, okCycles, okSeed, okLate;
    const double ramp = number(rampOption, okRamp);
    const double start = number(startOption, okStart);
    const int cycles = parser.value(cyclesOption).toInt(&okCycles);
    config.timeScale = number(scaleOption, okScale);
    config.offsetSpread = number(spreadOption, okSpread);
    config.noise = number(noiseOption, okNoise);
    config.seed = parser.value(seedOption).toUInt(&okSeed);
    config.lateMs = parser.value(lateOption).toInt(&okLate);
    // Zero is allowed where it has a meaning: a ramp of 0 jumps, 0 cycles repeat for ever, and no
    // spread or noise gives exact values. A time scale of 0 would stop the simulated clock, so it
    // must be positive.
    if (!(okRamp && okStart && okScale && okSpread && okNoise && okCycles && okSeed && okLate)
        || ramp < 0 || cycles < 0 || config.timeScale <= 0 || config.offsetSpread < 0 || config.noise < 0
        || config.lateMs < 0)
        return fail(QStringLiteral("bad numeric option"));
    // The first programme plays until the first channel set-up. With several programmes it is also
    // the first phase, so "95:1;60:1" gives two phases and the first set-up restarts the 95
    // programme. A single programme leaves the phase list empty, so set-ups do not restart it.
    config.profile = SimProfile(start, programmes.first(), ramp, cycles);
    if (programmes.size() > 1) {
        for (const QList<SimStep> &steps : programmes)
            config.phases.append(SimProfile(start, steps, ramp, cycles));
    }

    Sim4306A sim(config);
    if (parser.isSet(followOption))
        sim.setTemperatureSource(simFollowFile(parser.value(followOption), 25.0));
    if (parser.isSet(logRepliesOption)) {
        // The time is taken inside the slot, which runs directly within the signal's emission, so
        // it is close to the moment the bytes went out.
        QObject::connect(&sim, &Sim4306A::replySent, &sim, [](const QByteArray &bytes) {
            say(QStringLiteral("sent %1 %2").arg(QDateTime::currentMSecsSinceEpoch()).arg(QString::fromLatin1(bytes.toHex())));
        });
    }
    Sim4306A::Fault fault;
    bool okCount = false;
    const int faultCount = parser.value(faultCountOption).toInt(&okCount);
    if (!Sim4306A::faultFromName(parser.value(faultOption), fault) || !okCount)
        return fail(QStringLiteral("bad --fault or --fault-count"));
    sim.setFault(fault, faultCount);

    const bool wantPty = parser.isSet(ptyOption);
    // TCP is the default link, and --pty alone replaces it; giving both --port and --pty opens
    // both.
    if (parser.isSet(portOption) || !wantPty) {
        // When --port is absent, ok still holds true from the --address check, so the test below
        // passes for 5980. A malformed port converts to 0, which would mean any free port, hence
        // the flag.
        const int port = parser.isSet(portOption) ? parser.value(portOption).toInt(&ok) : 5980;
        const QHostAddress host(parser.value(hostOption));
        // QHostAddress parses numeric addresses and looks up no names, so a host name ends up null
        // and is refused.
        if (!ok || port < 0 || port > 65535 || host.isNull())
            return fail(QStringLiteral("bad --port or --host"));
        if (!sim.listenTcp(quint16(port), host))
            return fail(QStringLiteral("cannot listen on %1:%2").arg(host.toString()).arg(port));
        // The port is asked back from the unit because --port 0 lets the system choose it.
        say(QStringLiteral("tcp %1:%2").arg(host.toString()).arg(sim.tcpPort()));
    }
    if (wantPty) {
        const QString path = sim.openPty();
        if (path.isEmpty())
            return fail(QStringLiteral("cannot create a pseudo-terminal"));
        say(QStringLiteral("pty %1").arg(path));
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds input until its newline arrives, since a read can end anywhere: "fault la" runs
    // nothing, and "te 2\nquit\n" then completes two commands. It is captured by reference, which
    // works because main() stays in exec() while the notifier is active.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &sim, [&] {
        char chunk[512];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // At end of input the descriptor stays readable, so a notifier left enabled would fire
        // again and again and keep the processor busy.
        if (n <= 0) {
            input.setEnabled(false);   // no more control input; keep serving
            return;
        }
        pending.append(chunk, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            // Decoding waits for the complete line, so a UTF-8 character split between two reads
            // is still put together correctly.
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            // Each line gets exactly one answer, in order, so a script can pair answers with its
            // commands.
            say(runCommand(sim, line) ? QStringLiteral("ok") : QStringLiteral("error: %1").arg(line));
        }
    });
    say(QStringLiteral("ready"));
    return app.exec();
}
