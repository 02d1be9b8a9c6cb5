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
#include "devices/LinkThread.h"

#include <QBluetoothUuid>

#include <memory>

class BleBackend;
class TavroLink;
struct TavroState;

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

    // Takes the backend (BleBackends::create() when none is given), which
    // goes with the driver's link into the link thread.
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

    // The thermometer's pacing: the pause it needs after each command.
    struct Pacing {
        int writePauseMs = 200;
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

    // The link, for tests.
    TavroLink &link() const { return *m_link; }

private:
    bool freshReading(double *value) const;   // lock held by the caller

    const Pacing m_pacing;
    const std::shared_ptr<TavroState> m_state;
    LinkThread::Owned<TavroLink> m_link;
};
