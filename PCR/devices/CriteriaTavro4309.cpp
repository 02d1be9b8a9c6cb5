#include "devices/CriteriaTavro4309.h"

#include "devices/BleBackend.h"
#include "devices/BleBackends.h"
#include "devices/LinkThread.h"
#include "devices/PacingForTests.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {

constexpr int DiscoveryTimeoutMs = 500;
// Open calls of one attempt that may still fail; the next one gives up.
constexpr int OpenCallsPerAttempt = 10;
const QByteArray EnableNotifications = QByteArray::fromHex("0100");

const char *phaseName(CriteriaTavro4309::Phase phase)
{
    switch (phase) {
    case CriteriaTavro4309::Phase::Idle: return "idle";
    case CriteriaTavro4309::Phase::Connecting: return "connecting";
    case CriteriaTavro4309::Phase::Ready: return "ready";
    case CriteriaTavro4309::Phase::Linked: return "linked";
    }
    return "";
}

bool fail(const QString &what)
{
    qCWarning(lcDevice).noquote() << "TAVRO 4309A:" << what;
    return false;
}

} // namespace

CriteriaTavro4309::CriteriaTavro4309(BleBackend *backend)
    : m_backend(backend ? backend : BleBackends::create()),
      m_pacing(PacingForTests<CriteriaTavro4309::Pacing>::current())
{
    // The driver and its Bluetooth LE objects live in the link thread: its
    // slots and the backend's reports run there, whatever the window does.
    m_backend->setParent(nullptr);
    m_backend->moveToThread(LinkThread::thread());
    moveToThread(LinkThread::thread());
    connect(this, &CriteriaTavro4309::Open_signals, this, &CriteriaTavro4309::Open_slots);
    connect(this, &CriteriaTavro4309::Write_signals, this, &CriteriaTavro4309::Write_slots);
    connect(this, &CriteriaTavro4309::Close_signals, this, &CriteriaTavro4309::Close_slots);

    BleBackend *b = m_backend.get();
    connect(b, &BleBackend::discoveryFinished, this, &CriteriaTavro4309::connectDevice);
    connect(b, &BleBackend::controllerConnected, this, &CriteriaTavro4309::controllerConnected);
    connect(b, &BleBackend::controllerDisconnected, this, &CriteriaTavro4309::controllerDisconnected);
    connect(b, &BleBackend::controllerError, this, &CriteriaTavro4309::controllerError);
    connect(b, &BleBackend::serviceDiscovered, this, &CriteriaTavro4309::serviceDiscovered);
    connect(b, &BleBackend::serviceDiscoveryFinished, this, &CriteriaTavro4309::serviceDiscoveryFinished);
    connect(b, &BleBackend::serviceDetailsDiscovered, this, &CriteriaTavro4309::serviceDetailsDiscovered);
    connect(b, &BleBackend::serviceError, this, [this](QBluetoothUuid service, QString error) {
        if (service == writeServiceUuid())
            writeServiceError(error);
        else
            qCWarning(lcDevice).noquote() << "TAVRO 4309A: service" << service.toString() << "error:" << error;
    });
    connect(b, &BleBackend::clientConfigurationWritten, this,
            [this](QBluetoothUuid service, QBluetoothUuid characteristic) {
                if (service == notifyServiceUuid() && characteristic == notifyCharacteristicUuid())
                    notificationsEnabled();
            });
    connect(b, &BleBackend::characteristicChanged, this, &CriteriaTavro4309::ReadData_slots);
}

CriteriaTavro4309::~CriteriaTavro4309()
{
    // No worker left; the backend is reached in its own thread, after the
    // requests already queued there, and goes there too. The driver is handed
    // back to the thread that deletes it, so that it is destroyed in its own.
    QThread *deleter = QThread::currentThread();
    LinkThread::run([this, deleter] {
        m_backend->disconnect(this);
        bool linked;
        {
            QMutexLocker lock(&m_lock);
            linked = m_phase == Phase::Linked;
            m_phase = Phase::Idle;
        }
        if (linked)
            m_backend->writeCharacteristic(writeServiceUuid(), writeCharacteristicUuid(),
                                           QByteArray::fromHex(Tavro4309::stopCommand().toLatin1()));
        m_backend->disconnectFromDevice(0);
        m_backend.reset();
        if (thread() == QThread::currentThread())   // not so once the link thread has ended
            moveToThread(deleter);
    });
}

void CriteriaTavro4309::setPacingForTests(const Pacing &pacing)
{
    PacingForTests<CriteriaTavro4309::Pacing>::set(pacing);
}

QBluetoothUuid CriteriaTavro4309::notifyServiceUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb"));
}

QBluetoothUuid CriteriaTavro4309::notifyCharacteristicUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe4-0000-1000-8000-00805f9b34fb"));
}

QBluetoothUuid CriteriaTavro4309::writeServiceUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe5-0000-1000-8000-00805f9b34fb"));
}

QBluetoothUuid CriteriaTavro4309::writeCharacteristicUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe9-0000-1000-8000-00805f9b34fb"));
}

QString CriteriaTavro4309::checksum(QString command)
{
    return Tavro4309::checksum(command);
}

void CriteriaTavro4309::setMaxReadingAge(int ms)
{
    QMutexLocker lock(&m_lock);
    m_maxAgeMs = ms;
}

CriteriaTavro4309::Phase CriteriaTavro4309::phase() const
{
    QMutexLocker lock(&m_lock);
    return m_phase;
}

int CriteriaTavro4309::openCalls() const
{
    QMutexLocker lock(&m_lock);
    return m_calls;
}

int CriteriaTavro4309::droppedPieces() const
{
    QMutexLocker lock(&m_lock);
    return m_assembler.dropped();
}

// --- worker side -----------------------------------------------------------

bool CriteriaTavro4309::Open(QString Mode, QString IP, QString)
{
    qCDebug(lcDevice).noquote() << "Open: " << phaseName(phase());
    if (Mode != Device::modeBluetooth())
        return fail(QStringLiteral("mode %1 is not Bluetooth LE").arg(Mode));

    QMutexLocker lock(&m_lock);
    if (m_phase == Phase::Linked)
        return fail(QStringLiteral("already linked"));   // a second Open changes nothing
    if (m_phase == Phase::Idle) {
        m_deviceName = IP;
        m_phase = Phase::Connecting;
        m_calls = 0;
        m_linkObjects = true;
        m_lastAt.invalidate();
        lock.unlock();
        emit Open_signals();
        lock.relock();
    }
    ++m_calls;
    if (m_phase == Phase::Ready) {
        m_phase = Phase::Linked;
        return true;
    }
    if (m_phase == Phase::Connecting && m_calls > OpenCallsPerAttempt) {
        m_phase = Phase::Idle;   // the next call starts a new discovery
        return fail(QStringLiteral("%1 not linked after %2 calls").arg(m_deviceName).arg(m_calls));
    }
    return false;
}

bool CriteriaTavro4309::Close()
{
    bool wasActive;
    bool wasLinked;
    bool objects;
    {
        QMutexLocker lock(&m_lock);
        wasActive = m_phase != Phase::Idle;
        wasLinked = m_phase == Phase::Linked;
        objects = m_linkObjects;
        m_phase = Phase::Idle;
        m_linkObjects = false;
        m_lastAt.invalidate();
    }
    if (wasLinked)
        emit Write_signals(Tavro4309::stopCommand());
    // Also after a failed attempt or a lost link, whose controller may still
    // be there.
    if (objects)
        emit Close_signals();
    return wasActive;
}

bool CriteriaTavro4309::IsOpen()
{
    QMutexLocker lock(&m_lock);
    return m_phase == Phase::Linked && freshReading(nullptr);
}

bool CriteriaTavro4309::Read(QString &)
{
    return false;
}

bool CriteriaTavro4309::Write(QString Data)
{
    if (!Tavro4309::isHexText(Data))
        return fail(QStringLiteral("not a hex command: %1").arg(Data));
    if (phase() != Phase::Linked)
        return fail(QStringLiteral("write: not linked"));
    emit Write_signals(Data);
    Device::Sleep(m_pacing.writePauseMs);
    return true;
}

bool CriteriaTavro4309::GetSerialNumber(QString &SerialNumber)
{
    QMutexLocker lock(&m_lock);
    SerialNumber = m_deviceName;
    return true;
}

bool CriteriaTavro4309::SetChannel(Struct_Channel)
{
    quint64 before;
    qint64 waitMs;
    {
        QMutexLocker lock(&m_lock);
        before = m_frames;
        waitMs = m_maxAgeMs;
    }
    if (!Write(Tavro4309::startCommand()))
        return fail(QStringLiteral("start: not linked"));
    // The command goes out without response: only a frame shows that it
    // arrived and the thermometer measures.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            QMutexLocker lock(&m_lock);
            if (m_phase != Phase::Linked)
                return fail(QStringLiteral("start: link lost"));
            if (m_frames > before)
                return true;
        }
        if (waited.elapsed() >= waitMs)
            return fail(QStringLiteral("start: no measurement within %1 ms").arg(waitMs));
        Device::Sleep(std::max(1, m_pacing.startPollMs));
    }
}

bool CriteriaTavro4309::ReadTemperature(double &Value)
{
    QMutexLocker lock(&m_lock);
    if (m_phase != Phase::Linked) {
        lock.unlock();
        return fail(QStringLiteral("reading: not linked"));
    }
    if (!freshReading(&Value)) {
        const QString age = m_lastAt.isValid() ? QStringLiteral("%1 ms old").arg(m_lastAt.elapsed())
                                               : QStringLiteral("none yet");
        lock.unlock();
        return fail(QStringLiteral("reading: %1").arg(age));
    }
    return true;
}

bool CriteriaTavro4309::freshReading(double *value) const
{
    if (!m_lastAt.isValid() || m_lastAt.elapsed() > m_maxAgeMs)
        return false;
    if (value)
        *value = m_lastTemperature;
    return true;
}

// --- link thread -----------------------------------------------------------

void CriteriaTavro4309::Open_slots()
{
    // A new attempt: whatever the last one left behind goes first.
    m_backend->disconnectFromDevice(0);
    m_subscribed = false;
    m_writable = false;
    {
        QMutexLocker lock(&m_lock);
        m_assembler.clear();
    }
    m_backend->startDiscovery(DiscoveryTimeoutMs);
}

void CriteriaTavro4309::connectDevice(QStringList names)
{
    m_discovered = names;
    QString name;
    {
        QMutexLocker lock(&m_lock);
        if (m_phase != Phase::Connecting)
            return;   // closed or given up meanwhile
        name = m_deviceName;
    }
    if (!names.contains(name) || !m_backend->connectToDevice(name))
        qCWarning(lcDevice).noquote() << "TAVRO 4309A: no device named" << name << "among" << names;
}

void CriteriaTavro4309::controllerConnected()
{
    qCDebug(lcDevice).noquote() << "蓝牙连接成功；";
    m_backend->discoverServices();
}

void CriteriaTavro4309::controllerDisconnected()
{
    qCDebug(lcDevice).noquote() << "蓝牙以断开；";
    m_subscribed = false;
    m_writable = false;
    QMutexLocker lock(&m_lock);
    if (m_phase != Phase::Idle)
        m_phase = Phase::Idle;
    m_lastAt.invalidate();
    m_assembler.clear();
}

void CriteriaTavro4309::controllerError(QString error)
{
    qCWarning(lcDevice).noquote() << "Controler Error:" << error;
}

void CriteriaTavro4309::serviceDiscoveryFinished()
{
    qCDebug(lcDevice).noquote() << "搜索服务结束；";
}

void CriteriaTavro4309::serviceDiscovered(QBluetoothUuid service)
{
    if (service == notifyServiceUuid() || service == writeServiceUuid())
        m_backend->discoverServiceDetails(service);
}

void CriteriaTavro4309::serviceDetailsDiscovered(QBluetoothUuid service)
{
    if (service == notifyServiceUuid())
        notifyServiceStateChanged();
    else if (service == writeServiceUuid())
        writeServiceStateChanged();
}

void CriteriaTavro4309::notifyServiceStateChanged()
{
    BleBackend::Properties properties;
    if (!m_backend->characteristic(notifyServiceUuid(), notifyCharacteristicUuid(), properties)
        || !m_backend->hasClientConfiguration(notifyServiceUuid(), notifyCharacteristicUuid()))
        return;
    if (properties & QLowEnergyCharacteristic::Notify)
        qCDebug(lcDevice).noquote() << "具有通知权限!";
    m_backend->writeClientConfiguration(notifyServiceUuid(), notifyCharacteristicUuid(), EnableNotifications);
}

void CriteriaTavro4309::notificationsEnabled()
{
    m_subscribed = true;
    becomeReadyIfComplete();
}

void CriteriaTavro4309::writeServiceStateChanged()
{
    BleBackend::Properties properties;
    if (!m_backend->characteristic(writeServiceUuid(), writeCharacteristicUuid(), properties))
        return;
    if (!(properties & (QLowEnergyCharacteristic::WriteNoResponse | QLowEnergyCharacteristic::Write)))
        return;
    qCDebug(lcDevice).noquote() << "具有写入权限!";
    m_writable = true;
    becomeReadyIfComplete();
}

void CriteriaTavro4309::writeServiceError(QString error)
{
    qCWarning(lcDevice).noquote() << "WriteService Error:" << error;
}

// Ready only with both halves: notifications subscribed and a place to send
// the commands to.
void CriteriaTavro4309::becomeReadyIfComplete()
{
    if (!m_subscribed || !m_writable)
        return;
    QMutexLocker lock(&m_lock);
    if (m_phase == Phase::Connecting)
        m_phase = Phase::Ready;
}

void CriteriaTavro4309::Write_slots(QString Data)
{
    if (!m_backend->writeCharacteristic(writeServiceUuid(), writeCharacteristicUuid(),
                                        QByteArray::fromHex(Data.toLatin1())))
        qCWarning(lcDevice).noquote() << "TAVRO 4309A: nothing to write" << Data << "to";
}

void CriteriaTavro4309::Close_slots()
{
    m_subscribed = false;
    m_writable = false;
    // A stop command queued just before gets a moment to leave.
    m_backend->disconnectFromDevice(m_pacing.writePauseMs);
    QMutexLocker lock(&m_lock);
    m_assembler.clear();
}

void CriteriaTavro4309::ReadData_slots(QBluetoothUuid characteristic, QByteArray value)
{
    if (characteristic != notifyCharacteristicUuid())
        return;
    QList<double> values;
    QMutexLocker lock(&m_lock);
    if (m_phase == Phase::Idle)
        return;
    const int droppedBefore = m_assembler.dropped();
    m_assembler.push(value, values);
    const bool dropped = m_assembler.dropped() != droppedBefore;
    if (!values.isEmpty()) {
        m_lastTemperature = values.last();
        m_lastAt.start();
        m_frames += quint64(values.size());
    }
    const int droppedTotal = m_assembler.dropped();
    lock.unlock();
    // Once a minute at most: a thermometer that also sends other frames
    // must not fill the log.
    if (dropped && (!m_dropLogged.isValid() || m_dropLogged.elapsed() >= 60000)) {
        m_dropLogged.start();
        qCWarning(lcDevice).noquote() << "TAVRO 4309A: damaged or incomplete frames dropped:" << droppedTotal;
    }
}
