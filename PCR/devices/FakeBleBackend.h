#pragma once
// A scripted TAVRO 4309A thermometer behind the Bluetooth LE backend, for the
// tests and the demo: it plays discovery, connection, service discovery, the
// measurement notifications (split into pieces as the script says), silence
// and disconnects. Every step is one turn of the event loop or a timer, never
// a call back into the caller from inside its own request.

#include "devices/BleBackend.h"

#include <QList>
#include <QThread>
#include <QTimer>

#include <functional>
#include <type_traits>

struct FakeBleScript {
    struct Peer {
        QString name;
        bool lowEnergy = true;
    };
    QList<Peer> devices{{QStringLiteral("TAVRO 4309A"), true}};
    bool discoveryEnds = true;        // false: the adapter never reports back
    int discoveryMs = 0;              // until the discovery ends (bounded by its timeout)
    bool connects = true;             // false: the controller reports a connection error
    int connectMs = 0;
    bool notifyService = true;
    bool writeService = true;
    bool writeCharacteristic = true;  // false: the write service lacks the write characteristic
    bool clientConfiguration = true;  // false: the notify characteristic has no configuration descriptor
    bool startAnswered = true;        // false: the start command gets lost on the way
    int periodMs = 1000;              // one measurement frame per period while measuring
    QList<double> temperatures{25.0}; // played in turn, round and round
    std::function<double()> follow;   // when set, every frame carries its value instead
    QList<int> pieces{20, 4};         // sizes the frames are cut into, round and round
    int framesBeforeSilence = -1;     // then no more frames (-1: never)
    int framesBeforeDisconnect = -1;  // then the link drops (-1: never)
};

class FakeBleBackend : public BleBackend
{
    Q_OBJECT
public:
    explicit FakeBleBackend(const FakeBleScript &script = FakeBleScript(), QObject *parent = nullptr);
    ~FakeBleBackend() override;

    // What the program plays with "Bluetooth/Backend=fake" (the demo): one
    // thermometer near 25 ℃, one frame a second in two pieces, and another
    // Bluetooth LE device in the list. Every device it lists names itself as
    // simulated, so that no record made with it passes for a real one.
    static FakeBleScript demoScript();
    static QString simulatedName(const QString &name);   // name + "（模拟）"
    static QString demoThermometerName();                // "TAVRO 4309A（模拟）"
    // The temperature a bath simulator keeps writing to path (one number);
    // fallback until the file holds one. The demo's thermometer sits in the
    // simulated bath this way.
    static std::function<double()> followFile(const QString &path, double fallback);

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
    void disconnectFromDevice(int graceMs = 0) override;

    // Test controls and what happened: callable from any thread, each is
    // carried out in the backend's own thread (the link thread, once a
    // driver has taken the backend).
    FakeBleScript script() const;
    void changeScript(const std::function<void(FakeBleScript &)> &change);
    void notify(const QByteArray &piece);   // one notification now, if subscribed
    void dropLink();                        // the thermometer goes out of reach
    void setSilent(bool silent);

    int discoveries() const { return inOwnThread([this] { return m_discoveries; }); }
    int connections() const { return inOwnThread([this] { return m_connections; }); }
    bool hasController() const { return inOwnThread([this] { return m_controller; }); }
    bool linked() const { return inOwnThread([this] { return m_linked; }); }
    bool subscribed() const { return inOwnThread([this] { return m_subscribed; }); }
    bool measuring() const { return inOwnThread([this] { return m_measuring; }); }
    int framesSent() const { return inOwnThread([this] { return m_framesSent; }); }
    // Hex text of every write, in order.
    QStringList written() const { return inOwnThread([this] { return m_written; }); }
    // Steps scheduled and not yet played (frames not counted): zero when the
    // fake has nothing more to say until it is asked again.
    int pendingSteps() const { return inOwnThread([this] { return m_pending + (m_discovering ? 1 : 0); }); }

private:
    template <class F>
    auto inOwnThread(F f) const -> decltype(f())
    {
        auto *self = const_cast<FakeBleBackend *>(this);
        if (QThread::currentThread() == thread())
            return f();
        if constexpr (std::is_void_v<decltype(f())>) {
            QMetaObject::invokeMethod(self, f, Qt::BlockingQueuedConnection);
        } else {
            decltype(f()) result{};
            QMetaObject::invokeMethod(self, [&result, &f] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    void dropLinkNow();
    bool hasService(const QBluetoothUuid &service) const;
    void sendFrame();
    void later(int ms, std::function<void()> step);

    FakeBleScript m_script;
    QTimer m_frames{this};   // a child: it moves with the backend
    int m_discoveries = 0;
    int m_connections = 0;
    int m_attempt = 0;   // steps of an earlier controller are dropped
    bool m_controller = false;
    bool m_linked = false;
    bool m_subscribed = false;
    bool m_measuring = false;
    bool m_silent = false;
    int m_framesSent = 0;
    int m_pieceIndex = 0;
    int m_pending = 0;        // steps of the current controller
    bool m_discovering = false;
    QStringList m_written;
    QStringList m_discovered;
};
