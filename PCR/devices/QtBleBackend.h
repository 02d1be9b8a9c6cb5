/*
 * Implements BleBackend with asynchronous calls: a true result says that a request could be made,
 * and its outcome arrives through the signals of the base class. The members hold the progress of
 * one link, from the discovery agent through the devices found to the controller and its services.
 */
#pragma once
// The Bluetooth LE backend on Qt Bluetooth: a device discovery agent, one
// central controller and its service objects, all children of the backend.

#include "devices/BleBackend.h"

#include <QBluetoothDeviceInfo>
#include <QList>
#include <QMap>
#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

class QtBleBackend : public BleBackend
{
    Q_OBJECT
public:
    explicit QtBleBackend(QObject *parent = nullptr);
    ~QtBleBackend() override;

    void startDiscovery(int timeoutMs) override;
    bool connectToDevice(const QString &name) override;
    void discoverServices() override;
    bool discoverServiceDetails(const QBluetoothUuid &service) override;
    bool characteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                        Properties &properties) const override;
    bool hasClientConfiguration(const QBluetoothUuid &service,
                                const QBluetoothUuid &characteristic) const override;
    bool writeClientConfiguration(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                  const QByteArray &value) override;
    bool writeCharacteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                             const QByteArray &value) override;
    // Does nothing harmful without a link; graceMs delays only the deletion, not the detaching.
    void disconnectFromDevice(int graceMs = 0) override;

private:
    void discoveryEnded();
    // Invalid when the service or the characteristic is not there.
    QLowEnergyCharacteristic findCharacteristic(const QBluetoothUuid &service,
                                                const QBluetoothUuid &characteristic) const;
    void dropAgent();

    // Set only while a discovery runs; discoveryEnded uses that to ignore a second end signal.
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    QList<QBluetoothDeviceInfo> m_devices;   // LE devices of the last discovery
    QPointer<QLowEnergyController> m_controller;
    // Keyed by service UUID, one object each; emptied with the link.
    QMap<QBluetoothUuid, QPointer<QLowEnergyService>> m_services;
};
