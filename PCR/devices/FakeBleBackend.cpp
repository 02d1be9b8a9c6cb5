/*
 * Plays a thermometer from m_script, with no radio involved. The requests are meant to come in the
 * order discovery, connection, services, details, subscription and start command, and a request
 * made before the state it relies on is there returns false or does nothing. Accepted requests
 * answer later by a signal, mostly through later(), which ties the answer to the current
 * controller. Once measuring, the m_frames timer drives sendFrame, whose pieces go out through
 * notify. disconnectFromDevice is the one place that resets the connection state, and the link
 * drop and each new connection go through it.
 */
#include "devices/FakeBleBackend.h"

#include "devices/CriteriaTavro4309.h"
#include "protocols/Tavro4309Protocol.h"

#include <QFile>

#include <algorithm>
#include <memory>

FakeBleBackend::FakeBleBackend(const FakeBleScript &script, QObject *parent)
    : BleBackend(parent), m_script(script)
{
    connect(&m_frames, &QTimer::timeout, this, &FakeBleBackend::sendFrame);
}

FakeBleBackend::~FakeBleBackend() = default;

QString FakeBleBackend::simulatedName(const QString &name)
{
    return name + QStringLiteral("（模拟）");
}

QString FakeBleBackend::demoThermometerName()
{
    return simulatedName(QStringLiteral("TAVRO 4309A"));
}

FakeBleScript FakeBleBackend::demoScript()
{
    FakeBleScript script;
    // The second entry is not low energy, so startDiscovery leaves it out and two of the three
    // names are reported.
    script.devices = {{demoThermometerName(), true},
                      {simulatedName(QStringLiteral("BT-Speaker")), false},
                      {simulatedName(QStringLiteral("LE-Band")), true}};
    script.discoveryMs = 300;
    script.connectMs = 200;
    script.periodMs = 1000;
    // The six values average 25.002 and span 0.004, so a mean over whole rounds is known
    // beforehand.
    script.temperatures = {25.002, 25.004, 25.003, 25.001, 25.000, 25.002};
    script.pieces = {20, 4};
    return script;
}

std::function<double()> FakeBleBackend::followFile(const QString &path, double fallback)
{
    // Shared, not captured by value: copies of the returned function, such as those in copied
    // scripts, keep one common last reading.
    auto last = std::make_shared<double>(fallback);
    return [path, last] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const double value = file.readAll().trimmed().toDouble(&ok);
            // A missing file, or text that does not parse as a number, leaves the previous reading
            // in force, so the caller still gets a value.
            if (ok)
                *last = value;
        }
        return *last;
    };
}

void FakeBleBackend::later(int ms, std::function<void()> step)
{
    // The number is taken when the step is scheduled. Any disconnect in between raises m_attempt,
    // and the step then returns without touching m_pending, which the disconnect has already set
    // to zero.
    const int attempt = m_attempt;
    ++m_pending;
    QTimer::singleShot(std::max(ms, 0), this, [this, attempt, step] {
        if (attempt != m_attempt)
            return;   // its controller is gone
        // Counted down before the step runs, so that a slot called from it sees only the steps
        // still to come, including those it schedules itself.
        --m_pending;
        step();
    });
}

void FakeBleBackend::startDiscovery(int timeoutMs)
{
    ++m_discoveries;
    m_discovered.clear();
    // A discovery that never ends is not counted as pending, otherwise pendingSteps would never
    // reach zero.
    m_discovering = m_script.discoveryEnds;
    if (!m_script.discoveryEnds)
        return;
    const int discovery = m_discoveries;
    // Not scheduled with later(), because a discovery belongs to no controller and must survive a
    // disconnect; m_discoveries does the matching instead. The shorter time wins: discoveryMs 300
    // with a timeout of 200 ends after 200 ms.
    QTimer::singleShot(std::min(std::max(m_script.discoveryMs, 0), std::max(timeoutMs, 0)), this,
                       [this, discovery] {
                           if (discovery != m_discoveries)
                               return;   // replaced by a newer discovery
                           m_discovering = false;
                           for (const FakeBleScript::Peer &peer : qAsConst(m_script.devices))
                               if (peer.lowEnergy)
                                   m_discovered.append(peer.name);
                           emit discoveryFinished(m_discovered);
                       });
}

bool FakeBleBackend::connectToDevice(const QString &name)
{
    // Only names from the last finished discovery are accepted. startDiscovery empties the list,
    // so connecting while one runs is refused.
    if (!m_discovered.contains(name))
        return false;
    // Must come before the lines below: it drops the old controller's steps, clears m_controller
    // and raises the attempt number that later() then records.
    disconnectFromDevice(0);
    ++m_connections;
    m_controller = true;
    later(m_script.connectMs, [this] {
        // Read when the delay is over, so a script changed meanwhile still decides the outcome.
        // After an error the controller remains but m_linked stays false.
        if (!m_script.connects) {
            emit controllerError(QStringLiteral("ConnectionError"));
            return;
        }
        m_linked = true;
        emit controllerConnected();
    });
    return true;
}

void FakeBleBackend::discoverServices()
{
    if (!m_linked)
        return;
    later(0, [this] {
        // A thermometer offers a standard service besides its own two.
        emit serviceDiscovered(QBluetoothUuid(QBluetoothUuid::GenericAccess));
        if (m_script.notifyService)
            emit serviceDiscovered(CriteriaTavro4309::notifyServiceUuid());
        if (m_script.writeService)
            emit serviceDiscovered(CriteriaTavro4309::writeServiceUuid());
        emit serviceDiscoveryFinished();
    });
}

bool FakeBleBackend::hasService(const QBluetoothUuid &service) const
{
    if (!m_linked)
        return false;
    return (service == CriteriaTavro4309::notifyServiceUuid() && m_script.notifyService)
           || (service == CriteriaTavro4309::writeServiceUuid() && m_script.writeService);
}

bool FakeBleBackend::discoverServiceDetails(const QBluetoothUuid &service)
{
    if (!hasService(service))
        return false;
    later(0, [this, service] { emit serviceDetailsDiscovered(service); });
    return true;
}

bool FakeBleBackend::characteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                    Properties &properties) const
{
    if (!hasService(service))
        return false;
    if (service == CriteriaTavro4309::notifyServiceUuid()
        && characteristic == CriteriaTavro4309::notifyCharacteristicUuid()) {
        properties = QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Read;
        return true;
    }
    if (service == CriteriaTavro4309::writeServiceUuid() && characteristic == CriteriaTavro4309::writeCharacteristicUuid()
        && m_script.writeCharacteristic) {
        properties = QLowEnergyCharacteristic::WriteNoResponse | QLowEnergyCharacteristic::Write;
        return true;
    }
    return false;
}

bool FakeBleBackend::hasClientConfiguration(const QBluetoothUuid &service,
                                            const QBluetoothUuid &characteristic) const
{
    Properties properties;
    // The last condition also asks for a live link, through characteristic and hasService. The
    // this-> is needed because the parameter hides the method of the same name.
    return m_script.clientConfiguration && service == CriteriaTavro4309::notifyServiceUuid()
           && this->characteristic(service, characteristic, properties);
}

bool FakeBleBackend::writeClientConfiguration(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                              const QByteArray &value)
{
    if (!hasClientConfiguration(service, characteristic))
        return false;
    later(0, [this, service, characteristic, value] {
        // 0100 is the little-endian value 1, which turns notifications on; any other value
        // unsubscribes. The state is set before the signal, so a slot may rely on it.
        m_subscribed = value == QByteArray::fromHex("0100");
        emit clientConfigurationWritten(service, characteristic);
    });
    return true;
}

bool FakeBleBackend::writeCharacteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                         const QByteArray &value)
{
    Properties properties;
    if (service != CriteriaTavro4309::writeServiceUuid() || !this->characteristic(service, characteristic, properties))
        return false;
    const QString text = QString::fromLatin1(value.toHex());
    // Recorded before the command is looked at, so a start command that the script loses still
    // shows up in written() and still returns true.
    m_written.append(text);
    if (text == Tavro4309::startCommand() && m_script.startAnswered) {
        m_measuring = true;
        // A repeated start leaves a running timer alone, so the rhythm is kept. The first frame
        // comes one full period after the start.
        if (!m_frames.isActive())
            m_frames.start(std::max(m_script.periodMs, 1));
    } else if (text == Tavro4309::stopCommand()) {
        m_measuring = false;
        m_frames.stop();
    }
    return true;
}

void FakeBleBackend::disconnectFromDevice(int)
{
    // m_framesSent, m_pieceIndex, m_written and m_discovered are left alone: counts and log run on
    // over reconnects, and a known device can be connected again without a new discovery.
    ++m_attempt;   // pending steps of this controller never arrive
    m_pending = 0;
    m_controller = false;
    m_linked = false;
    m_subscribed = false;
    m_measuring = false;
    m_frames.stop();
}

FakeBleScript FakeBleBackend::script() const
{
    return inOwnThread([this] { return m_script; });
}

void FakeBleBackend::changeScript(const std::function<void(FakeBleScript &)> &change)
{
    // Capturing the reference is fine because inOwnThread returns only after the change has run.
    // From another thread this needs the backend's event loop to be running.
    inOwnThread([this, &change] { change(m_script); });
}

void FakeBleBackend::setSilent(bool silent)
{
    inOwnThread([this, silent] { m_silent = silent; });
}

void FakeBleBackend::notify(const QByteArray &piece)
{
    inOwnThread([this, piece] {
        if (m_linked && m_subscribed)
            emit characteristicChanged(CriteriaTavro4309::notifyCharacteristicUuid(), piece);
    });
}

void FakeBleBackend::dropLink()
{
    inOwnThread([this] { dropLinkNow(); });
}

void FakeBleBackend::dropLinkNow()
{
    if (!m_linked)
        return;
    // State is cleared before the signal goes out, so slots already find the link down.
    disconnectFromDevice(0);
    m_controller = true;   // the controller object stays until its owner disposes of it
    emit controllerDisconnected();
}

void FakeBleBackend::sendFrame()
{
    if (!m_linked || !m_measuring || m_silent)
        return;
    // With a limit of 3, three frames go out and the fourth tick drops the link. This is tested
    // before the silence limit, so the drop wins when both are equal; a smaller silence limit
    // stops the count and the drop is never reached.
    if (m_script.framesBeforeDisconnect >= 0 && m_framesSent >= m_script.framesBeforeDisconnect) {
        dropLinkNow();
        return;
    }
    if (m_script.framesBeforeSilence >= 0 && m_framesSent >= m_script.framesBeforeSilence)
        return;
    const QList<double> &values = m_script.temperatures;
    // With six temperatures the seventh frame has m_framesSent 6, and 6 % 6 = 0 starts the round
    // again. The empty list is caught first, as the remainder by zero is undefined.
    const double value = m_script.follow ? m_script.follow()
                         : values.isEmpty()  ? 0.0
                                             : values.at(m_framesSent % values.size());
    ++m_framesSent;
    const QByteArray frame = Tavro4309::measurementFrame(float(value));
    const QList<int> &pieces = m_script.pieces;
    for (int pos = 0; pos < frame.size();) {
        // The index runs on from frame to frame. With sizes 20 and 4, a 30-byte frame would go out
        // as 20, 4 and 6 bytes, and the next frame would begin with a piece of 4.
        int size = pieces.isEmpty() ? frame.size() : pieces.at(m_pieceIndex++ % pieces.size());
        // A size of zero or less would keep pos from advancing and the loop from ending.
        size = std::max(size, 1);
        notify(frame.mid(pos, size));
        pos += size;
    }
}
