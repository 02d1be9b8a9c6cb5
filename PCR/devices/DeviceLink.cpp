#include "devices/DeviceLink.h"

#include "devices/Device.h"

#include <QMutexLocker>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

namespace {
// A framer that never finds a reply must not let the buffer grow without end.
constexpr int MaxBuffer = 64 * 1024;
}

DeviceLink::DeviceLink(QObject *parent)
    : QObject(parent)
{
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &DeviceLink::onTcpFailed);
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

void DeviceLink::setFramer(Framer framer)
{
    QMutexLocker lock(&m_lock);
    m_framer = std::move(framer);
}

// --- GUI thread -------------------------------------------------------------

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
    connect(port, &QSerialPort::readyRead, this, &DeviceLink::serialDataArrived);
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
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_connectTimer->isActive())
            onTcpFailed();
        else
            onLinkLost();
    });
    connect(socket, &QTcpSocket::disconnected, this, &DeviceLink::onLinkLost);
    connect(socket, &QTcpSocket::readyRead, this, &DeviceLink::netDataArrived);
    m_connectTimer->start(m_connectTimeoutMs);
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
    QMutexLocker lock(&m_lock);
    m_buffer += bytes;
    if (m_framer) {
        QList<QByteArray> replies;
        m_framer(m_buffer, replies);
        m_replies += replies;
    } else {
        m_replies.append(m_buffer);
        m_buffer.clear();
    }
    if (m_buffer.size() > MaxBuffer)
        m_buffer.clear();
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
    if (m_openWanted)
        m_openFailed = true;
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
    }
    emit lost();
}

// --- worker side ------------------------------------------------------------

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
    for (int i = 0;; ++i) {
        if (isOpen())
            return true;
        if (i == count || openFailed())
            break;
        Device::Sleep(intervalMs);
    }
    QMutexLocker lock(&m_lock);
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

bool DeviceLink::takeReply(QByteArray &reply)
{
    QMutexLocker lock(&m_lock);
    if (m_replies.isEmpty())
        return false;
    reply = m_replies.takeFirst();
    return true;
}

QList<QByteArray> DeviceLink::takeAllReplies()
{
    QMutexLocker lock(&m_lock);
    QList<QByteArray> all;
    all.swap(m_replies);
    return all;
}

void DeviceLink::clearReplies()
{
    QMutexLocker lock(&m_lock);
    m_replies.clear();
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
