#include "devices/DeviceLink.h"

#include "devices/Device.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
// A framer that never finds a reply must not let the buffer grow without end.
constexpr int MaxBuffer = 64 * 1024;
// How long a worker waits for a link thread that does not come round to
// sending its request or taking in its reply. Only a hung program reaches it.
constexpr qint64 LinkThreadLimitMs = 300000;
// Time a TCP connection may take before the open fails.
constexpr int ConnectTimeoutMs = 30000;
}

DeviceLink::DeviceLink(QObject *parent)
    : QObject(parent)
{
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &DeviceLink::onTcpFailed);
    connect(this, &DeviceLink::Open_signals, this, &DeviceLink::Open_slots);
    connect(this, &DeviceLink::Write_signals, this, &DeviceLink::Write_slots);
    connect(this, &DeviceLink::Close_signals, this, &DeviceLink::Close_slots);
    m_clock.start();
}

DeviceLink::~DeviceLink()
{
    m_connectTimer->stop();
    if (m_serial) {
        m_serial->disconnect(this);
        if (m_serial->isOpen())
            m_serial->close();
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // The link objects are children and go with this object.
}

DeviceLink::Owned DeviceLink::create(const Settings &settings, Framer framer)
{
    Owned link(new DeviceLink);
    link->m_settings = settings;
    link->setFramer(std::move(framer));
    LinkThread::adopt(link.get());
    return link;
}

void DeviceLink::setFramer(Framer framer)
{
    QMutexLocker lock(&m_lock);
    m_framer = std::move(framer);
}

// --- the link's own thread ---------------------------------------------------

void DeviceLink::Open_slots(QString Mode, QString IP, int Port)
{
    openFor(Mode, IP, Port);
}

void DeviceLink::Write_slots(QString Data)
{
    bool answered = false;
    {
        QMutexLocker lock(&m_lock);
        if (!m_answered.isEmpty())
            answered = m_answered.takeFirst();
    }
    if (answered)
        dropBeforeSending();
    writeText(Data);
}

// Whatever came in before a request goes out cannot be its answer: taken in
// from the port or socket now, so that nothing older is read after the
// request, and dropped.
void DeviceLink::dropBeforeSending()
{
    if (m_serial && m_serial->isOpen())
        m_serial->waitForReadyRead(0);
    else if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    receive();
    clearReplies();
}

void DeviceLink::Close_slots()
{
    close();
}

void DeviceLink::SerialReadData_slots()
{
    receive();
}

void DeviceLink::NetReadData_slots()
{
    receive();
}

void DeviceLink::openFor(const QString &mode, const QString &address, int port)
{
    if (!m_settings.tcp || mode == Device::modeSerial())
        openSerial(address, port);
    else if (mode == Device::modeNetwork())
        openTcp(address, port);
}

void DeviceLink::writeText(const QString &text)
{
    write(m_settings.hexFrames ? QByteArray::fromHex(text.toLatin1()) : text.toLatin1());
    // Counted also when there is no link to write to: the worker's wait then
    // runs its time and fails, as it would for an unanswered request.
    QMutexLocker lock(&m_lock);
    ++m_sent;
    m_sentAtMs = m_clock.elapsed();
    m_changed.wakeAll();
}

void DeviceLink::openSerial(const QString &name, int baudRate)
{
    dropLink();
    clearReplies();
    auto *port = new QSerialPort(name, this);
    if (!port->open(QIODevice::ReadWrite)) {
        delete port;
        failOpen();
        return;
    }
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    m_serial = port;
    connect(port, &QSerialPort::readyRead, this, &DeviceLink::SerialReadData_slots);
    connect(port, &QSerialPort::errorOccurred, this, &DeviceLink::onSerialError);
    finishOpen(true, Serial);
}

void DeviceLink::openTcp(const QString &host, int port)
{
    dropLink();
    clearReplies();
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &DeviceLink::onTcpConnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A drain that found nothing to read reports a time-out; the link is fine.
        if (error == QAbstractSocket::SocketTimeoutError)
            return;
        if (m_connectTimer->isActive())
            onTcpFailed();
        else
            onLinkLost();
    });
    connect(socket, &QTcpSocket::disconnected, this, &DeviceLink::onLinkLost);
    connect(socket, &QTcpSocket::readyRead, this, &DeviceLink::NetReadData_slots);
    m_connectTimer->start(ConnectTimeoutMs);
    socket->connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void DeviceLink::write(const QByteArray &bytes)
{
    if (m_kind == Serial && m_serial) {
        m_serial->write(bytes);
    } else if (m_kind == Tcp && m_socket) {
        m_socket->write(bytes);
        m_socket->flush();
    }
}

void DeviceLink::close()
{
    m_connectTimer->stop();
    if (m_serial && m_serial->isOpen())
        m_serial->clear(QSerialPort::AllDirections);
    dropLink();
    // The open request flag is left alone: it may already belong to an Open
    // issued right after this Close, whose request is queued behind it.
    QMutexLocker lock(&m_lock);
    m_open = false;
    m_kind = None;
    m_changed.wakeAll();
}

void DeviceLink::receive()
{
    QByteArray bytes;
    if (m_serial)
        bytes = m_serial->readAll();
    else if (m_socket)
        bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        append(bytes);
}

void DeviceLink::append(const QByteArray &bytes)
{
    const qint64 arrived = arrivalNow();
    QMutexLocker lock(&m_lock);
    m_buffer += bytes;
    QList<QByteArray> replies;
    if (m_framer) {
        m_framer(m_buffer, replies);
    } else {
        replies.append(m_buffer);
        m_buffer.clear();
    }
    for (const QByteArray &reply : qAsConst(replies)) {
        m_replies.append(reply);
        m_arrivals.append(arrived);
    }
    if (m_buffer.size() > MaxBuffer)
        m_buffer.clear();
    if (!replies.isEmpty())
        m_changed.wakeAll();
}

void DeviceLink::finishOpen(bool ok, Kind kind)
{
    if (!ok)
        return;
    bool wanted;
    {
        QMutexLocker lock(&m_lock);
        wanted = m_openWanted;
        m_openWanted = false;
        if (wanted) {
            m_open = true;
            m_kind = kind;
            m_buffer.clear();
            m_replies.clear();
            m_arrivals.clear();
            m_changed.wakeAll();
        }
    }
    if (!wanted)
        dropLink();   // nobody waits for this link any more
}

// Detaches and disposes of the link object. Deferred deletion, because this
// may run inside one of the object's own signals.
void DeviceLink::dropLink()
{
    if (m_serial) {
        QSerialPort *port = m_serial;
        m_serial = nullptr;
        port->disconnect(this);
        if (port->isOpen())
            port->close();
        port->deleteLater();
    }
    if (m_socket) {
        QTcpSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->disconnectFromHost();
        socket->abort();
        socket->deleteLater();
    }
}

void DeviceLink::onSerialError()
{
    if (!m_serial)
        return;
    const QSerialPort::SerialPortError error = m_serial->error();
    // A vanished device (unplugged adapter, hung-up pseudo-terminal) ends the
    // link; transient errors such as a timeout do not. A hung-up terminal
    // reads end-of-file and reports a read error on every event loop pass,
    // so that one must end the link too.
    if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError
        || error == QSerialPort::DeviceNotFoundError || error == QSerialPort::ReadError)
        onLinkLost();
}

void DeviceLink::onTcpConnected()
{
    m_connectTimer->stop();
    finishOpen(true, Tcp);
}

void DeviceLink::onTcpFailed()
{
    m_connectTimer->stop();
    dropLink();
    failOpen();
}

// A refused or unreachable link will not come up by waiting: the worker's
// wait ends at once instead of running out its time.
void DeviceLink::failOpen()
{
    QMutexLocker lock(&m_lock);
    if (m_openWanted) {
        m_openFailed = true;
        m_changed.wakeAll();
    }
}

// The peer went away (or the port vanished): the driver is closed and no
// later call touches the old link object.
void DeviceLink::onLinkLost()
{
    qCWarning(lcDevice) << "link lost:" << (m_serial ? m_serial->portName() : QStringLiteral("tcp"));
    dropLink();
    {
        QMutexLocker lock(&m_lock);
        m_open = false;
        m_kind = None;
        m_changed.wakeAll();
    }
    emit lost();
}

// --- worker side ------------------------------------------------------------

bool DeviceLink::requestOpen(const QString &mode, const QString &address, const QString &port)
{
    if (isOpen())
        return false;
    beginOpen();
    emit Open_signals(mode, address, Device::portNumber(port));
    return waitOpen(m_settings.openChecks, m_settings.openIntervalMs);
}

bool DeviceLink::requestClose()
{
    if (!isOpen())
        return false;
    markClosed();
    emit Close_signals();
    return true;
}

bool DeviceLink::requestWrite(const QString &text)
{
    return handOver(text, false);
}

bool DeviceLink::requestAnswered(const QString &text)
{
    return handOver(text, true);
}

bool DeviceLink::requestLine(const QString &line)
{
    return requestAnswered(line + QStringLiteral("\r\n"));
}

bool DeviceLink::handOver(const QString &text, bool answered)
{
    if (!isOpen())
        return false;
    {
        QMutexLocker lock(&m_lock);
        ++m_requested;
        m_answered.append(answered);
    }
    emit Write_signals(text);
    Device::Sleep(m_settings.writePauseMs);
    return true;
}

bool DeviceLink::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

bool DeviceLink::waitLocked(const std::function<bool()> &done, QDeadlineTimer deadline)
{
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        m_changed.wait(&m_lock, deadline);
    }
}

bool DeviceLink::waitSent(qint64 *sinceMs)
{
    // In the link's own thread the request went out with its emission.
    const bool own = onOwnThread();
    QMutexLocker lock(&m_lock);
    waitLocked([&] { return own || m_sent >= m_requested || !m_open; }, QDeadlineTimer(LinkThreadLimitMs, Qt::PreciseTimer));
    if (!own && m_sent < m_requested)
        return false;
    if (sinceMs)
        *sinceMs = m_clock.elapsed() - m_sentAtMs;
    return true;
}

void DeviceLink::drain()
{
    if (onOwnThread()) {
        drainNow(0);
        return;
    }
    quint64 ticket;
    {
        QMutexLocker lock(&m_lock);
        ticket = ++m_drainAsked;
    }
    QMetaObject::invokeMethod(this, [this, ticket] { drainNow(ticket); }, Qt::QueuedConnection);
    QMutexLocker lock(&m_lock);
    waitLocked([&] { return m_drained >= ticket || !m_open; }, QDeadlineTimer(LinkThreadLimitMs, Qt::PreciseTimer));
}

void DeviceLink::drainNow(quint64 ticket)
{
    // Bytes that reached the port or socket while this thread was busy are
    // read now, ahead of the notifications still waiting to be served.
    if (m_serial && m_serial->isOpen())
        m_serial->waitForReadyRead(0);
    else if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    receive();
    QMutexLocker lock(&m_lock);
    m_drained = std::max(m_drained, ticket);
    m_changed.wakeAll();
}

bool DeviceLink::waitReply(QByteArray &reply, int timeoutMs, qint64 *arrivedAt)
{
    QElapsedTimer called;
    called.start();
    qint64 sinceSent = 0;
    if (!waitSent(&sinceSent))
        return takeReply(reply, arrivedAt);
    // Counted from the later of the two moments: a request that went out
    // before this call still gets the full wait from the call, as always.
    const qint64 budget = std::max<qint64>(0, timeoutMs - std::min(sinceSent, called.elapsed()));
    {
        QMutexLocker lock(&m_lock);
        waitLocked([this] { return !m_replies.isEmpty() || !m_open; }, QDeadlineTimer(budget, Qt::PreciseTimer));
        if (m_replies.isEmpty() && !m_open)
            return false;   // the link is gone; nothing more will come
    }
    if (takeReply(reply, arrivedAt))
        return true;
    drain();
    return takeReply(reply, arrivedAt);
}

bool DeviceLink::waitQueued(int timeoutMs)
{
    QMutexLocker lock(&m_lock);
    waitLocked([this] { return !m_replies.isEmpty() || !m_open; }, QDeadlineTimer(std::max(0, timeoutMs), Qt::PreciseTimer));
    return !m_replies.isEmpty();
}

qint64 DeviceLink::arrivalNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool DeviceLink::isOpen() const
{
    QMutexLocker lock(&m_lock);
    return m_open;
}

DeviceLink::Kind DeviceLink::kind() const
{
    QMutexLocker lock(&m_lock);
    return m_kind;
}

void DeviceLink::beginOpen()
{
    QMutexLocker lock(&m_lock);
    m_openWanted = true;
    m_openFailed = false;
}

bool DeviceLink::openFailed() const
{
    QMutexLocker lock(&m_lock);
    return m_openFailed;
}

bool DeviceLink::waitOpen(int count, int intervalMs)
{
    QMutexLocker lock(&m_lock);
    waitLocked([this] { return m_open || m_openFailed; },
               QDeadlineTimer(qint64(std::max(0, count)) * std::max(0, intervalMs), Qt::PreciseTimer));
    if (m_open)
        return true;
    m_openWanted = false;
    return false;
}

void DeviceLink::markClosed()
{
    QMutexLocker lock(&m_lock);
    m_open = false;
}

bool DeviceLink::takeReply(QByteArray &reply, qint64 *arrivedAt)
{
    QMutexLocker lock(&m_lock);
    if (m_replies.isEmpty())
        return false;
    reply = m_replies.takeFirst();
    const qint64 arrived = m_arrivals.takeFirst();
    if (arrivedAt)
        *arrivedAt = arrived;
    return true;
}

QList<QByteArray> DeviceLink::takeAllReplies(QList<qint64> *arrivedAt)
{
    QMutexLocker lock(&m_lock);
    QList<QByteArray> all;
    all.swap(m_replies);
    QList<qint64> arrivals;
    arrivals.swap(m_arrivals);
    if (arrivedAt)
        *arrivedAt = arrivals;
    return all;
}

void DeviceLink::clearReplies()
{
    QMutexLocker lock(&m_lock);
    m_replies.clear();
    m_arrivals.clear();
    m_buffer.clear();
}

void DeviceLink::clearBuffer()
{
    QMutexLocker lock(&m_lock);
    m_buffer.clear();
}

int DeviceLink::pendingReplies() const
{
    QMutexLocker lock(&m_lock);
    return m_replies.size();
}
