/*
 * Turns Qt's Bluetooth LE classes into the plain calls and signals of BleBackend. Discovery fills
 * m_devices, connectToDevice picks a device from that list by name, and discoverServiceDetails
 * keeps one service object per UUID in m_services, where the characteristic lookups and both write
 * calls find their target. The steps build on each other: a characteristic can be found only after
 * its service's details have been reported. Teardown forgets the agent, services and controller
 * first and deletes them later, so their late signals no longer reach this object.
 */
#include "devices/QtBleBackend.h"

#include "devices/Device.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QMetaEnum>
#include <QTimer>

namespace {

// A value without a declared key is shown as its number, so an undeclared 42 gives "42" rather
// than an empty text. E must be known to Qt's meta-object system.
template <typename E>
QString enumName(E value)
{
    const char *key = QMetaEnum::fromType<E>().valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString::number(int(value));
}

} // namespace

QtBleBackend::QtBleBackend(QObject *parent)
    : BleBackend(parent)
{
}

QtBleBackend::~QtBleBackend()
{
    // With a grace of 0 the cleanup runs inside the call, while the controller and services still
    // exist as children.
    dropAgent();
    disconnectFromDevice(0);
}

void QtBleBackend::dropAgent()
{
    // Ends a discovery without reporting it. The member is cleared before stop(), so
    // discoveryEnded finds nothing to report if it is still reached. The agent is deleted later
    // because this also runs inside a slot called by the agent's own signal.
    if (!m_agent)
        return;
    QBluetoothDeviceDiscoveryAgent *agent = m_agent;
    m_agent = nullptr;
    agent->disconnect(this);
    if (agent->isActive())
        agent->stop();
    agent->deleteLater();
}

void QtBleBackend::startDiscovery(int timeoutMs)
{
    // A discovery still running is abandoned: it emits no discoveryFinished, only the new one
    // does.
    dropAgent();
    auto *agent = new QBluetoothDeviceDiscoveryAgent(this);
    m_agent = agent;
    agent->setLowEnergyDiscoveryTimeout(timeoutMs);
    connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &QtBleBackend::discoveryEnded);
    // An adapter that fails (switched off, unplugged) ends the discovery
    // with whatever it had found.
    connect(agent, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error), this,
            [this](QBluetoothDeviceDiscoveryAgent::Error error) {
                qCWarning(lcDevice).noquote() << "Bluetooth discovery error:" << enumName(error);
                discoveryEnded();
            });
    agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleBackend::discoveryEnded()
{
    // Both the finished and the error signal lead here. Whichever comes first drops the agent, so
    // the other returns at this point and each discovery is reported once.
    if (!m_agent)
        return;
    m_devices.clear();
    QStringList names;
    const QList<QBluetoothDeviceInfo> found = m_agent->discoveredDevices();
    for (const QBluetoothDeviceInfo &info : found) {
        // The configurations are bit flags: a dual-mode device has 1 | 2 = 3, and 3 & 1 keeps it,
        // while a classic-only device with 2 is left out.
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            continue;
        m_devices.append(info);
        names.append(info.name());
    }
    // Dropped before the signal: a receiver may start a new discovery at once, and dropping
    // afterwards would end that one.
    dropAgent();
    emit discoveryFinished(names);
}

bool QtBleBackend::connectToDevice(const QString &name)
{
    // Points into m_devices, which stays unchanged until the controller is made. When several
    // devices share the name, the first one found is taken.
    const QBluetoothDeviceInfo *device = nullptr;
    for (const QBluetoothDeviceInfo &info : qAsConst(m_devices))
        if (info.name() == name) {
            device = &info;
            break;
        }
    if (!device)
        return false;
    // The old link goes only once the name has been found; an unknown name returns false and
    // leaves it in place.
    disconnectFromDevice(0);
    QLowEnergyController *controller = QLowEnergyController::createCentral(*device, this);
    m_controller = controller;
    connect(controller, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
            [this](QLowEnergyController::Error error) { emit controllerError(enumName(error)); });
    connect(controller, &QLowEnergyController::connected, this, &BleBackend::controllerConnected);
    connect(controller, &QLowEnergyController::disconnected, this, &BleBackend::controllerDisconnected);
    connect(controller, &QLowEnergyController::serviceDiscovered, this, &BleBackend::serviceDiscovered);
    connect(controller, &QLowEnergyController::discoveryFinished, this, &BleBackend::serviceDiscoveryFinished);
    controller->connectToDevice();
    // True means only that the attempt has begun; controllerConnected or controllerError tells how
    // it went.
    return true;
}

void QtBleBackend::discoverServices()
{
    if (m_controller)
        m_controller->discoverServices();
}

bool QtBleBackend::discoverServiceDetails(const QBluetoothUuid &uuid)
{
    if (!m_controller)
        return false;
    // Null when the connected device has not reported a service with this UUID.
    QLowEnergyService *service = m_controller->createServiceObject(uuid, this);
    if (!service)
        return false;
    // Asking again for the same UUID replaces the object. The old one is detached first, so that a
    // detail or value is not reported twice.
    if (QLowEnergyService *old = m_services.take(uuid)) {
        old->disconnect(this);
        old->deleteLater();
    }
    m_services.insert(uuid, service);
    // Of the state changes only ServiceDiscovered is passed on, since the characteristics and
    // descriptors can be read from then on.
    connect(service, &QLowEnergyService::stateChanged, this, [this, uuid](QLowEnergyService::ServiceState state) {
        if (state == QLowEnergyService::ServiceDiscovered)
            emit serviceDetailsDiscovered(uuid);
    });
    connect(service, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
            [this, uuid](QLowEnergyService::ServiceError error) { emit serviceError(uuid, enumName(error)); });
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                emit characteristicChanged(c.uuid(), value);
            });
    connect(service, &QLowEnergyService::descriptorWritten, this,
            [this, uuid, service](const QLowEnergyDescriptor &written, const QByteArray &) {
                if (written.type() != QBluetoothUuid::ClientCharacteristicConfiguration)
                    return;
                // The signal names the descriptor but not its characteristic, and all
                // configuration descriptors share one type. The handle tells them apart: with
                // configurations at handles 18 and 22, a write to 22 reports the second
                // characteristic.
                const QList<QLowEnergyCharacteristic> all = service->characteristics();
                for (const QLowEnergyCharacteristic &c : all)
                    if (c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration).handle() == written.handle())
                        emit clientConfigurationWritten(uuid, c.uuid());
            });
    // Started after the connections above, so that no state change is missed.
    service->discoverDetails();
    return true;
}

QLowEnergyCharacteristic QtBleBackend::findCharacteristic(const QBluetoothUuid &service,
                                                          const QBluetoothUuid &characteristic) const
{
    // An unknown service, a deleted one and an unknown characteristic all give an invalid result,
    // so callers need only isValid().
    const QPointer<QLowEnergyService> object = m_services.value(service);
    if (!object)
        return QLowEnergyCharacteristic();
    return object->characteristic(characteristic);
}

bool QtBleBackend::characteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                  Properties &properties) const
{
    const QLowEnergyCharacteristic c = findCharacteristic(service, characteristic);
    if (!c.isValid())
        return false;
    // Written only on success; on false the caller's variable keeps its old value.
    properties = c.properties();
    return true;
}

bool QtBleBackend::hasClientConfiguration(const QBluetoothUuid &service,
                                          const QBluetoothUuid &characteristic) const
{
    const QLowEnergyCharacteristic c = findCharacteristic(service, characteristic);
    return c.isValid() && c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration).isValid();
}

bool QtBleBackend::writeClientConfiguration(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                            const QByteArray &value)
{
    const QLowEnergyCharacteristic c = findCharacteristic(service, characteristic);
    // An invalid characteristic yields an invalid descriptor, so the check below covers both.
    const QLowEnergyDescriptor descriptor = c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
    const QPointer<QLowEnergyService> object = m_services.value(service);
    if (!object || !descriptor.isValid())
        return false;
    // Only starts the write; clientConfigurationWritten follows when it has been done.
    object->writeDescriptor(descriptor, value);
    return true;
}

bool QtBleBackend::writeCharacteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                       const QByteArray &value)
{
    const QLowEnergyCharacteristic c = findCharacteristic(service, characteristic);
    const QPointer<QLowEnergyService> object = m_services.value(service);
    if (!object || !c.isValid())
        return false;
    // The device does not acknowledge this kind of write, so true means handed to Qt, not
    // received.
    object->writeCharacteristic(c, value, QLowEnergyService::WriteWithoutResponse);
    return true;
}

void QtBleBackend::disconnectFromDevice(int graceMs)
{
    // Detached from this backend at once; the objects themselves go after
    // the grace, so that a last command still leaves the controller's queue.
    QList<QPointer<QLowEnergyService>> services = m_services.values();
    // From here on the backend counts as unlinked, and a new connection can be made while the old
    // objects wait out their grace.
    m_services.clear();
    QPointer<QLowEnergyController> controller = m_controller;
    m_controller = nullptr;
    for (const QPointer<QLowEnergyService> &service : qAsConst(services))
        if (service)
            service->disconnect(this);
    // This also cuts off the disconnected signal: a link closed from this side does not emit
    // controllerDisconnected.
    if (controller)
        controller->disconnect(this);
    // Holds guarded pointers by value, because the backend may be destroyed during the grace and
    // take these children with it.
    auto dispose = [services, controller] {
        for (const QPointer<QLowEnergyService> &service : services)
            if (service)
                service->deleteLater();
        if (controller) {
            if (controller->state() != QLowEnergyController::UnconnectedState)
                controller->disconnectFromDevice();
            controller->deleteLater();
        }
    };
    // The controller is the timer's context, so the timer lapses if the controller is deleted
    // first. With graceMs 200 and a controller the cleanup runs 200 ms later; with 0, or with no
    // controller, it runs at once.
    if (graceMs > 0 && controller)
        QTimer::singleShot(graceMs, controller.data(), dispose);
    else
        dispose();
}
