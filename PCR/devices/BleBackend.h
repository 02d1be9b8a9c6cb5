#pragma once
// The Bluetooth LE central role as the thermometer driver and the connection
// dialog use it: device discovery, one controller, GATT services by UUID.
// Everything here runs in the link thread (LinkThread), where a backend is
// moved once made. Results come back as signals, in the order a controller
// reports them.
//
// Two implementations: QtBleBackend on Qt Bluetooth, and FakeBleBackend, a
// scripted thermometer for the tests and the demo. Which one the program
// uses is chosen in BleBackends.h.

#include <QBluetoothUuid>
#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QObject>
#include <QStringList>

class BleBackend : public QObject
{
    Q_OBJECT
public:
    using Properties = QLowEnergyCharacteristic::PropertyTypes;

    explicit BleBackend(QObject *parent = nullptr);
    ~BleBackend() override;

    // A new discovery of nearby devices; a running one is dropped. Ends with
    // discoveryFinished after at most about timeoutMs (unless the adapter
    // never answers).
    virtual void startDiscovery(int timeoutMs) = 0;
    // Creates a controller for the first Bluetooth LE device of the last
    // discovery with that name and starts connecting; an earlier controller
    // and its services are disposed of first. False: no such device.
    virtual bool connectToDevice(const QString &name) = 0;
    // On a connected controller: serviceDiscovered per service, then
    // serviceDiscoveryFinished.
    virtual void discoverServices() = 0;
    // Makes the service object of a discovered service and discovers its
    // characteristics: serviceDetailsDiscovered. False: no such service.
    virtual bool discoverServiceDetails(const QBluetoothUuid &service) = 0;
    // False when the service has no such characteristic (or is not ready).
    virtual bool characteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                Properties &properties) const = 0;
    virtual bool hasClientConfiguration(const QBluetoothUuid &service,
                                        const QBluetoothUuid &characteristic) const = 0;
    // Writes the characteristic's Client Characteristic Configuration
    // descriptor: clientConfigurationWritten once done.
    virtual bool writeClientConfiguration(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                          const QByteArray &value) = 0;
    // Writes without response. False when there is nothing to write to.
    virtual bool writeCharacteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                     const QByteArray &value) = 0;
    // Disconnects and disposes of the controller and its services, if any;
    // a write just made is given graceMs to go out first. Emits nothing,
    // also later. Safe at any time, also with no controller.
    virtual void disconnectFromDevice(int graceMs = 0) = 0;

signals:
    void discoveryFinished(QStringList lowEnergyNames);   // in discovery order
    void controllerConnected();
    void controllerDisconnected();
    void controllerError(QString error);
    void serviceDiscovered(QBluetoothUuid service);
    void serviceDiscoveryFinished();
    void serviceDetailsDiscovered(QBluetoothUuid service);
    void serviceError(QBluetoothUuid service, QString error);
    void clientConfigurationWritten(QBluetoothUuid service, QBluetoothUuid characteristic);
    void characteristicChanged(QBluetoothUuid characteristic, QByteArray value);
};
