/*
 * Carries text lines between peers and a subclass that answers them. Bytes from a TCP socket or
 * the pseudo-terminal collect in a buffer per peer; takeBytes() cuts them into lines, notes the
 * sender and calls handleLine(). The subclass answers through reply(), which applies the current
 * fault and queues the bytes for that sender; pump() writes them when due. The current peer is
 * shared state, so a reply has to be made while its line is being handled. Everything runs on the
 * event loop.
 */
#include "SimLink.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Pieces a split reply is cut into, and the pause between them.
constexpr int SplitPieces = 3;
constexpr int SplitGapMs = 40;
}

// Only the count is kept from the caller's struct; the delay starts from its default, so plain
// "late" means 1500 ms. On failure the caller's fault is left untouched.
bool SimFault::parse(const QString &text, SimFault &fault)
{
    const QString word = text.section('=', 0, 0).trimmed().toLower();
    const QString arg = text.section('=', 1).trimmed();
    SimFault f;
    f.count = fault.count;
    if (word == "none") f.kind = None;
    else if (word == "silent") f.kind = Silent;
    else if (word == "late") {
        f.kind = Late;
        if (!arg.isEmpty()) {
            bool ok = false;
            f.delayMs = arg.toInt(&ok);
            if (!ok || f.delayMs < 0)
                return false;
        }
    } else if (word == "split") f.kind = Split;
    else if (word == "merge") f.kind = Merge;
    else if (word == "garbage") f.kind = Garbage;
    else if (word == "disconnect") f.kind = Disconnect;
    else return false;
    fault = f;
    return true;
}

QString SimFault::help()
{
    return QStringLiteral("none | silent | late[=ms] | split | merge | garbage | disconnect");
}

SimLink::SimLink(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    connect(m_pumpTimer, &QTimer::timeout, this, &SimLink::pump);
}

SimLink::~SimLink()
{
    closePty();
}

bool SimLink::listenTcp(quint16 port, const QHostAddress &address)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    takeBytes(m_socketBuffers[socket], socket->readAll(), socket, false);
                });
                // The socket leaves both containers before its deferred deletion, so no stale
                // pointer stays behind in them.
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_sockets.removeAll(socket);
                    m_socketBuffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }
    return m_server->isListening() || m_server->listen(address, port);
}

quint16 SimLink::tcpPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

bool SimLink::openPty()
{
    // A second call keeps the open terminal. After disconnectPeers() the descriptor is -1 again,
    // so a new terminal is made and its path may differ.
    if (m_master >= 0)
        return true;
    char name[256] = {};
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return false;
    // In its default mode a terminal echoes input and translates line ends, so replies would come
    // back here as requests.
    termios tio;
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slave = slave;
    m_ptyPath = QString::fromLocal8Bit(name);
    m_ptyNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, &SimLink::ptyReadable);
    return true;
}

void SimLink::ptyReadable()
{
    char chunk[4096];
    // Drains the master until EAGAIN, which relies on the O_NONBLOCK set in openPty().
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            takeBytes(m_ptyBuffer, QByteArray(chunk, int(n)), nullptr, true);
            if (m_master < 0)   // a line made us hang up
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // EIO: cannot happen while we hold the slave open; stop listening anyway.
        m_ptyNotifier->setEnabled(false);
        return;
    }
}

void SimLink::closePty()
{
    if (m_ptyNotifier) {
        // May run inside the notifier's own signal.
        m_ptyNotifier->setEnabled(false);
        m_ptyNotifier->deleteLater();
        m_ptyNotifier = nullptr;
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_ptyBuffer.clear();
}

bool SimLink::setRecordFile(const QString &path)
{
    m_record.close();
    m_record.setFileName(path);
    return m_record.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void SimLink::takeBytes(QByteArray &buffer, const QByteArray &data, QTcpSocket *from, bool pty)
{
    buffer.append(data);
    int end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        QByteArray raw = buffer.left(end);
        buffer.remove(0, end + 1);
        // Removes every carriage return, not just one at the end, so both "\r\n" and "\n" endings
        // give the same line.
        raw.replace('\r', QByteArray());
        const QString line = QString::fromUtf8(raw);
        m_lines.append(line);
        if (m_record.isOpen()) {
            m_record.write(raw + '\n');
            m_record.flush();
        }
        // Set before the signal and handleLine(), because queueOut() addresses replies to whatever
        // peer is stored here.
        m_currentSocket = from;
        m_currentPty = pty;
        emit lineReceived(line);
        // The line has been recorded and signalled by now but is not answered. disconnectPeers()
        // discards the buffer behind the reference, so the loop must not touch it again.
        if (m_fault.kind == SimFault::Disconnect) {
            consumeFault();
            disconnectPeers();
            return;
        }
        handleLine(line);
        if (pty ? m_master < 0 : (from && !m_sockets.contains(from)))
            return;   // the peer went away while handling; the buffer is gone
    }
}

void SimLink::reply(const QByteArray &normal, const QByteArray &garbled)
{
    // The kind is copied first because consumeFault() may reset it, and the last counted reply
    // must still get the fault.
    const SimFault::Kind kind = m_fault.kind;
    if (kind != SimFault::None)
        consumeFault();
    switch (kind) {
    case SimFault::Silent:
        return;
    case SimFault::Late:
        queueOut(m_held + normal, m_fault.delayMs >= 0 ? m_fault.delayMs : 0);
        break;
    case SimFault::Merge:
        // The first reply is held and the next one carries both. With a count of 1 the fault is
        // already over by then, but the None case also sends m_held first, so the pair still goes
        // out together.
        if (m_held.isEmpty()) {
            m_held = normal;
            return;
        }
        queueOut(m_held + normal, 0);
        break;
    case SimFault::Split: {
        const QByteArray all = m_held + normal;
        // Rounds up so that there are at most three pieces: 10 bytes give a piece size of 4, sent
        // as 4, 4 and 2 bytes at 0, 40 and 80 ms.
        const int piece = qMax(1, (all.size() + SplitPieces - 1) / SplitPieces);
        for (int i = 0, k = 0; i < all.size(); i += piece, ++k)
            queueOut(all.mid(i, piece), k * SplitGapMs);
        break;
    }
    case SimFault::Garbage:
        queueOut(m_held + garbled, 0);
        break;
    case SimFault::None:
    case SimFault::Disconnect:
        queueOut(m_held + normal, 0);
        break;
    }
    m_held.clear();
}

void SimLink::consumeFault()
{
    // A count of -1 is never decremented, so such a fault stays until setFault() replaces it.
    if (m_fault.count > 0 && --m_fault.count == 0) {
        m_fault.kind = SimFault::None;
        m_fault.count = -1;
    }
}

void SimLink::queueOut(const QByteArray &bytes, qint64 delay)
{
    // The late delay counts from the request, so it is taken from now even
    // when an earlier piece is still waiting; order is kept by the queue.
    m_out.append({m_clock.elapsed() + delay, bytes, m_currentSocket, m_currentPty});
    pump();
}

void SimLink::pump()
{
    const qint64 now = m_clock.elapsed();
    // Only the head is tested, so a reply already due waits behind a late one. The timer is then
    // set for the head's remaining time.
    while (!m_out.isEmpty() && m_out.first().due <= now) {
        const Outgoing item = m_out.takeFirst();
        if (item.pty) {
            if (m_master >= 0) {
                const ssize_t n = ::write(m_master, item.bytes.constData(), size_t(item.bytes.size()));
                Q_UNUSED(n);   // nobody reading: the bytes are lost, like on a wire
            }
        } else if (item.socket && item.socket->state() == QAbstractSocket::ConnectedState) {
            item.socket->write(item.bytes);
            item.socket->flush();
        }
    }
    if (!m_out.isEmpty())
        m_pumpTimer->start(int(qMax<qint64>(0, m_out.first().due - now)));
}

void SimLink::inject(const QByteArray &bytes)
{
    // Writes directly to the pseudo-terminal and all TCP clients, so injected bytes can overtake
    // replies still waiting in m_out.
    if (m_master >= 0) {
        const ssize_t n = ::write(m_master, bytes.constData(), size_t(bytes.size()));
        Q_UNUSED(n);
    }
    for (QTcpSocket *socket : qAsConst(m_sockets)) {
        socket->write(bytes);
        socket->flush();
    }
}

void SimLink::disconnectPeers()
{
    // Queued and held replies are dropped, so none reaches a peer that connects later. The TCP
    // server keeps listening.
    m_out.clear();
    m_held.clear();
    closePty();
    const QList<QTcpSocket *> sockets = m_sockets;
    m_sockets.clear();
    for (QTcpSocket *socket : sockets) {
        m_socketBuffers.remove(socket);
        // Our handlers are detached before abort(), which would otherwise run the disconnected
        // handler. Deletion is deferred because this can be called from within the socket's own
        // readyRead signal.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}
