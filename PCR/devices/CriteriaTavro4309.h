#pragma once
// TAVRO 4309A reference thermometer over Bluetooth LE notifications, as
// temperature standard. There is no request and reply: the driver finds the
// thermometer by name, connects, subscribes to its measurement
// notifications, starts the measurement and keeps the last temperature.
//
// Open makes one step per call and is polled by the callers (about one call
// a second): the first call starts discovery and connection in the link
// thread, later calls count, and the call after the link has become ready
// returns true; after 10 calls without success the next one gives up and the
// one after that starts over.
//
// A reading carries its age: ReadTemperature and IsOpen hold only while
// frames keep arriving, so a thermometer that went silent never passes for a
// perfectly stable one.

#include "devices/Device.h"
#include "protocols/Tavro4309Protocol.h"

#include <QBluetoothUuid>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>

#include <memory>

class BleBackend;

class CriteriaTavro4309 : public Criteria
{
    Q_OBJECT
public:
    enum class Phase {
        Idle,         // no link
        Connecting,   // Open has started discovery and connection
        Ready,        // subscribed and the write characteristic found; the next Open succeeds
        Linked,       // Open has returned true
    };

    // Takes the backend (BleBackends::create() when none is given).
    explicit CriteriaTavro4309(BleBackend *backend = nullptr);
    ~CriteriaTavro4309() override;   // stops the measurement and drops the link

    bool Open(QString Mode, QString IP, QString Port) override;
    bool Close() override;
    bool IsOpen() override;
    bool Read(QString &Data) override;
    bool Write(QString Data) override;
    bool GetSerialNumber(QString &SerialNumber) override;
    bool SetChannel(Struct_Channel Channel) override;
    bool ReadTemperature(double &Value) override;

    static QString checksum(QString command);

    // The thermometer's pacing: the pause it needs after each command, and
    // how often the start of the measurement is looked for.
    struct Pacing {
        int writePauseMs = 200;
        int startPollMs = 100;
    };
    // Test seam for drivers made afterwards: the fake thermometer takes
    // commands back to back and measures at once, so the fast tests need not
    // wait out a real one's pace. Pacing() is the thermometer's own.
    static void setPacingForTests(const Pacing &pacing);

    static QBluetoothUuid notifyServiceUuid();
    static QBluetoothUuid notifyCharacteristicUuid();
    static QBluetoothUuid writeServiceUuid();
    static QBluetoothUuid writeCharacteristicUuid();

    // Oldest reading still good, in ms: a few notification periods. The
    // start command also counts as answered only when a frame comes within
    // this time.
    static constexpr int DefaultMaxReadingAgeMs = 5000;
    void setMaxReadingAge(int ms);

    // Diagnostics, any thread.
    Phase phase() const;
    int openCalls() const;
    int droppedPieces() const;

signals:
    void Open_signals();
    void Write_signals(QString Data);
    void Close_signals();

private slots:
    void Open_slots();
    void Write_slots(QString Data);
    void Close_slots();
    void ReadData_slots(QBluetoothUuid characteristic, QByteArray value);

private:
    // Link-thread handlers of the backend's reports.
    void connectDevice(QStringList names);
    void controllerConnected();
    void controllerDisconnected();
    void controllerError(QString error);
    void serviceDiscovered(QBluetoothUuid service);
    void serviceDiscoveryFinished();
    void serviceDetailsDiscovered(QBluetoothUuid service);
    void notifyServiceStateChanged();
    void writeServiceStateChanged();
    void writeServiceError(QString error);
    void notificationsEnabled();
    void becomeReadyIfComplete();

    bool freshReading(double *value) const;   // lock held by the caller

    std::unique_ptr<BleBackend> m_backend;
    const Pacing m_pacing;

    // Guarded by m_lock.
    mutable QMutex m_lock;
    Phase m_phase = Phase::Idle;
    int m_calls = 0;                 // Open calls of the current attempt
    bool m_linkObjects = false;      // an attempt may have left a controller behind
    QString m_deviceName;
    double m_lastTemperature = 0.0;
    QElapsedTimer m_lastAt;          // invalid: no reading on this link yet
    quint64 m_frames = 0;            // frames decoded on this link
    qint64 m_maxAgeMs = DefaultMaxReadingAgeMs;
    Tavro4309::FrameAssembler m_assembler;

    // Link thread only.
    bool m_subscribed = false;
    bool m_writable = false;
    QStringList m_discovered;
    QElapsedTimer m_dropLogged;
};
