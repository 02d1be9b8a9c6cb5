/*
 * Carries the thermometer's link from discovery to decoded temperatures. A worker's request
 * becomes a queued signal; in the link thread, Open_slots starts a discovery and each backend
 * report triggers the next step: connect, find the services, subscribe, check the write target.
 * The results go into the shared TavroState, whose condition wakes whoever waits for a phase or a
 * frame. This code sets only Ready and Idle; Connecting and Linked are tested here but set
 * elsewhere.
 */
#include "devices/TavroLink.h"

#include "devices/BleBackend.h"

#include <QMutexLocker>

namespace {

constexpr int TavroDiscoveryTimeoutMs = 500;
// The bytes 01 00 are the little-endian value 1, which switches notifications on in a client
// characteristic configuration.
const QByteArray TavroEnableNotifications = QByteArray::fromHex("0100");

QBluetoothUuid notifyService() { return CriteriaTavro4309::notifyServiceUuid(); }
QBluetoothUuid notifyCharacteristic() { return CriteriaTavro4309::notifyCharacteristicUuid(); }
QBluetoothUuid writeService() { return CriteriaTavro4309::writeServiceUuid(); }
QBluetoothUuid writeCharacteristic() { return CriteriaTavro4309::writeCharacteristicUuid(); }

} // namespace

void TavroState::setPhase(Phase next)
{
    // A waiter gets the lock back only after the caller releases it, so it sees the new phase.
    // Frames wake the same condition, so it must check the phase again.
    phase = next;
    changed.wakeAll();
}

TavroLink::TavroLink(BleBackend *backend, std::shared_ptr<TavroState> state, int writePauseMs)
    : m_backend(backend), m_state(std::move(state)), m_writePauseMs(writePauseMs)
{
    // As a child the backend moves to the link thread together with this object.
    m_backend->setParent(this);
    // Automatic connections choose between direct and queued at each emit, so these become queued
    // for workers once the object has moved to the link thread.
    connect(this, &TavroLink::Open_signals, this, &TavroLink::Open_slots);
    connect(this, &TavroLink::Write_signals, this, &TavroLink::Write_slots);
    connect(this, &TavroLink::Close_signals, this, &TavroLink::Close_slots);

    BleBackend *b = m_backend;
    connect(b, &BleBackend::discoveryFinished, this, &TavroLink::connectDevice);
    connect(b, &BleBackend::controllerConnected, this, [this] {
        qCDebug(lcDevice).noquote() << "蓝牙连接成功；";
        m_backend->discoverServices();
    });
    connect(b, &BleBackend::controllerDisconnected, this, &TavroLink::controllerDisconnected);
    // Only logged; the phase changes when the controller reports the disconnection.
    connect(b, &BleBackend::controllerError, this,
            [](QString error) { qCWarning(lcDevice).noquote() << "Controler Error:" << error; });
    connect(b, &BleBackend::serviceDiscovered, this, [this](QBluetoothUuid service) {
        if (service == notifyService() || service == writeService())
            m_backend->discoverServiceDetails(service);
    });
    connect(b, &BleBackend::serviceDiscoveryFinished, this, [] { qCDebug(lcDevice).noquote() << "搜索服务结束；"; });
    connect(b, &BleBackend::serviceDetailsDiscovered, this, &TavroLink::serviceDetailsDiscovered);
    connect(b, &BleBackend::serviceError, this, [](QBluetoothUuid service, QString error) {
        if (service == writeService())
            qCWarning(lcDevice).noquote() << "WriteService Error:" << error;
        else
            qCWarning(lcDevice).noquote() << "TAVRO 4309A: service" << service.toString() << "error:" << error;
    });
    connect(b, &BleBackend::clientConfigurationWritten, this,
            [this](QBluetoothUuid service, QBluetoothUuid characteristic) {
                if (service == notifyService() && characteristic == notifyCharacteristic())
                    notificationsEnabled();
            });
    connect(b, &BleBackend::characteristicChanged, this, &TavroLink::ReadData_slots);
}

TavroLink::~TavroLink()
{
    // First of all, so that no backend report runs a slot of an object being destroyed.
    m_backend->disconnect(this);
    bool linked;
    {
        QMutexLocker lock(&m_state->lock);
        // Read before Idle overwrites it, as the phase alone tells whether a stop command is due.
        linked = m_state->phase == TavroState::Phase::Linked;
        m_state->setPhase(TavroState::Phase::Idle);
    }
    if (linked)
        m_backend->writeCharacteristic(writeService(), writeCharacteristic(),
                                       QByteArray::fromHex(Tavro4309::stopCommand().toLatin1()));
    m_backend->disconnectFromDevice(0);
    // The backend is a child and goes with this object.
}

// --- worker side -----------------------------------------------------------

void TavroLink::requestOpen()
{
    // From a worker this returns before the step has run; the outcome shows in the shared state.
    emit Open_signals();
}

void TavroLink::requestWrite(const QString &hex)
{
    emit Write_signals(hex);
}

void TavroLink::requestClose()
{
    // Requests from one thread run in the order they were made, so a stop command requested before
    // this is written before the link is dropped.
    emit Close_signals();
}

// --- link thread -----------------------------------------------------------

void TavroLink::Open_slots()
{
    // A new attempt: whatever the last one left behind goes first.
    m_backend->disconnectFromDevice(0);
    m_subscribed = false;
    m_writable = false;
    {
        QMutexLocker lock(&m_state->lock);
        // Half a frame from the old link must not be joined to the first bytes of the new one.
        m_state->assembler.clear();
    }
    m_backend->startDiscovery(TavroDiscoveryTimeoutMs);
}

void TavroLink::connectDevice(QStringList names)
{
    m_discovered = names;
    QString name;
    {
        QMutexLocker lock(&m_state->lock);
        if (m_state->phase != TavroState::Phase::Connecting)
            return;   // closed or given up meanwhile
        // Copied so that the lock is free before the backend is called: a report emitted during
        // that call could enter a slot that takes this lock, which is not recursive.
        name = m_state->deviceName;
    }
    if (!names.contains(name) || !m_backend->connectToDevice(name))
        qCWarning(lcDevice).noquote() << "TAVRO 4309A: no device named" << name << "among" << names;
}

void TavroLink::controllerDisconnected()
{
    qCDebug(lcDevice).noquote() << "蓝牙以断开；";
    m_subscribed = false;
    m_writable = false;
    QMutexLocker lock(&m_state->lock);
    if (m_state->phase != TavroState::Phase::Idle)
        m_state->setPhase(TavroState::Phase::Idle);
    // Marks the last temperature as not belonging to a live link; the value itself stays.
    m_state->lastAt.invalidate();
    m_state->assembler.clear();
}

void TavroLink::serviceDetailsDiscovered(QBluetoothUuid service)
{
    if (service == notifyService())
        notifyServiceStateChanged();
    else if (service == writeService())
        writeServiceStateChanged();
}

void TavroLink::notifyServiceStateChanged()
{
    BleBackend::Properties properties;
    // Without the characteristic or its configuration m_subscribed stays false, and the link does
    // not become Ready.
    if (!m_backend->characteristic(notifyService(), notifyCharacteristic(), properties)
        || !m_backend->hasClientConfiguration(notifyService(), notifyCharacteristic()))
        return;
    if (properties & QLowEnergyCharacteristic::Notify)
        qCDebug(lcDevice).noquote() << "具有通知权限!";
    // The subscription counts only when the backend confirms this write, which leads to
    // notificationsEnabled.
    m_backend->writeClientConfiguration(notifyService(), notifyCharacteristic(), TavroEnableNotifications);
}

void TavroLink::notificationsEnabled()
{
    m_subscribed = true;
    becomeReadyIfComplete();
}

void TavroLink::writeServiceStateChanged()
{
    BleBackend::Properties properties;
    if (!m_backend->characteristic(writeService(), writeCharacteristic(), properties))
        return;
    // Either way of writing is enough to count as writable.
    if (!(properties & (QLowEnergyCharacteristic::WriteNoResponse | QLowEnergyCharacteristic::Write)))
        return;
    qCDebug(lcDevice).noquote() << "具有写入权限!";
    m_writable = true;
    becomeReadyIfComplete();
}

// Ready only with both halves: notifications subscribed and a place to send
// the commands to.
void TavroLink::becomeReadyIfComplete()
{
    // The two halves may complete in either order; the first returns here and the second goes on.
    if (!m_subscribed || !m_writable)
        return;
    QMutexLocker lock(&m_state->lock);
    // Only an attempt still under way becomes Ready: a late confirmation neither revives a closed
    // link nor sets a Linked one back.
    if (m_state->phase == TavroState::Phase::Connecting)
        m_state->setPhase(TavroState::Phase::Ready);
}

void TavroLink::Write_slots(QString Data)
{
    // The text is hex, so "0100" goes out as the two bytes 01 00. A failure is only logged, the
    // requester is not told.
    if (!m_backend->writeCharacteristic(writeService(), writeCharacteristic(), QByteArray::fromHex(Data.toLatin1())))
        qCWarning(lcDevice).noquote() << "TAVRO 4309A: nothing to write" << Data << "to";
}

void TavroLink::Close_slots()
{
    m_subscribed = false;
    m_writable = false;
    // A stop command queued just before gets a moment to leave.
    m_backend->disconnectFromDevice(m_writePauseMs);
    // Taken only after the backend call. The phase is left as it is here.
    QMutexLocker lock(&m_state->lock);
    m_state->assembler.clear();
}

void TavroLink::ReadData_slots(QBluetoothUuid characteristic, QByteArray value)
{
    if (characteristic != notifyCharacteristic())
        return;
    QList<double> values;
    QMutexLocker lock(&m_state->lock);
    // A notification that arrives after the link was given up must not count as a reading.
    if (m_state->phase == TavroState::Phase::Idle)
        return;
    Tavro4309::FrameAssembler &assembler = m_state->assembler;
    // The assembler keeps a running total, so a change across push() shows that this packet caused
    // a drop: 3 before and 5 after means two more.
    const int droppedBefore = assembler.dropped();
    assembler.push(value, values);
    const bool dropped = assembler.dropped() != droppedBefore;
    if (!values.isEmpty()) {
        // One packet may complete no frame or several. With 20.1, 20.2 and 20.3 the temperature
        // becomes 20.3 and frames grows by 3.
        m_state->lastTemperature = values.last();
        m_state->lastAt.start();
        m_state->frames += quint64(values.size());
        m_state->changed.wakeAll();
    }
    // Copied under the lock, so that the log is written without holding up the threads that wait
    // for it.
    const int droppedTotal = assembler.dropped();
    lock.unlock();
    // Once a minute at most: a thermometer that also sends other frames
    // must not fill the log.
    if (dropped && (!m_dropLogged.isValid() || m_dropLogged.elapsed() >= 60000)) {
        // Restarted only when a warning is written: with drops at 0, 30 and 61 seconds, the first
        // and the third are logged.
        m_dropLogged.start();
        qCWarning(lcDevice).noquote() << "TAVRO 4309A: damaged or incomplete frames dropped:" << droppedTotal;
    }
}
