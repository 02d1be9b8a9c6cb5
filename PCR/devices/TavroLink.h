#pragma once
// The Bluetooth LE link of the TAVRO 4309A driver, as DeviceLink is the serial
// or TCP link of the others: it lives in the link thread with its backend,
// handles the backend's reports there, and shares with the driver only the
// guarded state below. The driver stays in the thread that made it and
// reaches the link through the link's queued signals.

#include "devices/CriteriaTavro4309.h"
#include "protocols/Tavro4309Protocol.h"

#include <QBluetoothUuid>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QWaitCondition>

#include <memory>

class BleBackend;

// What the driver's worker side and the link's thread share; every access
// takes the lock, for one test or change.
struct TavroState {
    using Phase = CriteriaTavro4309::Phase;

    mutable QMutex lock;
    QWaitCondition changed;          // a frame came, or the phase changed
    Phase phase = Phase::Idle;
    int calls = 0;                   // Open calls of the current attempt
    bool linkObjects = false;        // an attempt may have left a controller behind
    QString deviceName;
    double lastTemperature = 0.0;
    QElapsedTimer lastAt;            // invalid: no reading on this link yet
    quint64 frames = 0;              // frames decoded on this link
    qint64 maxAgeMs = CriteriaTavro4309::DefaultMaxReadingAgeMs;
    Tavro4309::FrameAssembler assembler;

    void setPhase(Phase next);       // lock held
};

class TavroLink : public QObject
{
    Q_OBJECT
public:
    // Takes the backend, and with the link it goes into the link thread.
    TavroLink(BleBackend *backend, std::shared_ptr<TavroState> state, int writePauseMs);
    // In the link thread: stops a measurement, drops the link and the backend.
    ~TavroLink() override;

    // Worker side: hand a step over to the link's thread.
    void requestOpen();
    void requestWrite(const QString &hex);
    void requestClose();

signals:
    void Open_signals();
    void Write_signals(QString Data);
    void Close_signals();

public slots:
    void Open_slots();
    void Write_slots(QString Data);
    void Close_slots();
    void ReadData_slots(QBluetoothUuid characteristic, QByteArray value);

private:
    // The backend's reports, in the link thread; the ones that only log or
    // pass a step on are handled where they are connected.
    void connectDevice(QStringList names);
    void controllerDisconnected();
    void serviceDetailsDiscovered(QBluetoothUuid service);
    void notifyServiceStateChanged();
    void writeServiceStateChanged();
    void notificationsEnabled();
    void becomeReadyIfComplete();

    BleBackend *m_backend;   // a child
    const std::shared_ptr<TavroState> m_state;
    const int m_writePauseMs;

    // The link's thread only.
    bool m_subscribed = false;
    bool m_writable = false;
    QStringList m_discovered;
    QElapsedTimer m_dropLogged;
};
