/*
 * Brings up a SimLink from the command line, then drives it with control lines from stdin. start()
 * puts the fault and the record file in place before it opens TCP or the pseudo-terminal, so both
 * already apply to the first request. Stdin is watched only after everything has succeeded, and
 * its lines are served from the caller's event loop. Each non-empty control line is answered with
 * "ok" or "?" on stdout.
 */
#include "SimConsole.h"
#include "SimLink.h"

#include <QCommandLineParser>
#include <QFile>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

// The link is borrowed, not owned: it has to outlive this console.
SimConsole::SimConsole(SimLink *link, Handler handler) : m_link(link), m_handler(std::move(handler)) {}

void SimConsole::addCommonOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {"tcp", "Listen on this TCP port (0 picks a free one).", "port"},
        {"listen", "Address to listen on (default 127.0.0.1).", "address", "127.0.0.1"},
        {"pty", "Open a pseudo-terminal and print its path."},
        {"link", "With --pty: also reach the pseudo-terminal under this fixed path (a symbolic link).", "path"},
        {"record", "Append every received line to this file.", "file"},
        {"fault", "Misbehaviour: " + SimFault::help() + ".", "mode"},
        {"fault-count", "Number of replies the misbehaviour applies to.", "n"},
    });
}

bool SimConsole::start(const QCommandLineParser &parser)
{
    if (!parser.isSet("tcp") && !parser.isSet("pty")) {
        std::fprintf(stderr, "give --tcp PORT and/or --pty\n");
        return false;
    }
    SimFault fault;
    if (parser.isSet("fault-count"))
        fault.count = parser.value("fault-count").toInt();
    // parse() takes over the count already in the struct and replaces the rest, so the count is
    // set first. With --fault-count alone the kind stays None.
    if (parser.isSet("fault") && !SimFault::parse(parser.value("fault"), fault)) {
        std::fprintf(stderr, "unknown fault; use %s\n", qPrintable(SimFault::help()));
        return false;
    }
    m_link->setFault(fault);
    if (parser.isSet("record") && !m_link->setRecordFile(parser.value("record"))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value("record")));
        return false;
    }
    if (parser.isSet("tcp")) {
        if (!m_link->listenTcp(quint16(parser.value("tcp").toUInt()), QHostAddress(parser.value("listen")))) {
            std::fprintf(stderr, "cannot listen on TCP port %s\n", qPrintable(parser.value("tcp")));
            return false;
        }
        std::printf("tcp %u\n", unsigned(m_link->tcpPort()));
    }
    if (parser.isSet("pty")) {
        if (!m_link->openPty()) {
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
            return false;
        }
        std::printf("pty %s\n", qPrintable(m_link->ptyPath()));
        if (parser.isSet("link")) {
            // A fixed name lets config.ini keep the port across runs.
            const QString link = parser.value("link");
            // QFile::link() fails when the name already exists, so a link left by an earlier run
            // has to go first.
            QFile::remove(link);
            if (!QFile::link(m_link->ptyPath(), link)) {
                std::fprintf(stderr, "cannot create %s\n", qPrintable(link));
                return false;
            }
            std::printf("link %s\n", qPrintable(link));
        }
    }
    // Stdout into a pipe is block buffered; without the flush a program waiting for the port or
    // path would not see it.
    std::fflush(stdout);
    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &SimConsole::readControl);
    return true;
}

void SimConsole::readControl()
{
    char chunk[1024];
    // One read per activation: the descriptor is left in blocking mode, so a second read could
    // stall the event loop.
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        m_stdin->setEnabled(false);   // stdin closed: keep serving
        return;
    }
    m_pending.append(chunk, int(n));
    int end;
    // A chunk may hold several lines or part of one; an unfinished tail stays in m_pending for the
    // next read.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            control(line);
    }
}

void SimConsole::control(const QString &line)
{
    const QString word = line.section(' ', 0, 0).toLower();
    const QString arg = line.section(' ', 1).trimmed();
    bool ok = true;
    if (word == "quit") {
        QCoreApplication::quit();
    } else if (word == "fault") {
        SimFault fault;
        // "fault late=200 3" gives the mode "late=200" and the count 3; without a second word the
        // count is -1, so the fault lasts until changed.
        const QString count = arg.section(' ', 1, 1);
        fault.count = count.isEmpty() ? -1 : count.toInt();
        ok = SimFault::parse(arg.section(' ', 0, 0), fault);
        if (ok)
            m_link->setFault(fault);
    } else if (word == "inject") {
        m_link->inject(arg.toUtf8() + "\r\n");
    } else if (word == "disconnect") {
        m_link->disconnectPeers();
    } else {
        ok = m_handler && m_handler(word, arg);
    }
    std::printf("%s\n", ok ? "ok" : "?");
    std::fflush(stdout);
}
