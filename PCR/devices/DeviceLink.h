#pragma once
// The serial or TCP link of one driver, with the guarded state the driver's
// worker side polls: open flag, receive buffer and reply queue.
//
// Two sides:
//  - GUI thread (the driver's slots): openSerial/openTcp, write, close and
//    the receive handlers. Only these touch the port or socket.
//  - worker thread (the driver's operations): isOpen, beginOpen/waitOpen,
//    takeReply, clearReplies, clearBuffer, markClosed. They only take the
//    lock, never touch a link object and never emit.
//
// Incoming bytes are appended to the receive buffer and handed to the
// driver's framer, which cuts complete replies off the front. The lock is
// held only for one such step; no wait, emission or port call happens under it.
//
// A driver owns one DeviceLink member and hands it everything its link
// operations share: in the constructor
//   m_link.setFramer(...); m_link.attach(this, settings);
// wires the driver's own Open/Write/Close signal and slot pairs and its
// receive slots, and then each of those is one line:
//   Open:  m_link.requestOpen(Mode, IP, Port)     Open_slots:  m_link.openFor(...)
//   Write: m_link.requestWrite(Data)              Write_slots: m_link.writeText(Data)
//   Close: m_link.requestClose()                  Close_slots: m_link.close()
//   SerialReadData_slots / NetReadData_slots:     m_link.receive()
//   Read:  m_link.waitReply(...)
//
// Reply waits count from the moment the request actually went out on the
// link, not from when the worker asked: a GUI thread that is busy for a while
// (a slow disk, a database lock) delays the exchange but never turns it into
// a missing reply. Before a wait gives up, whatever the link already holds is
// taken in by the GUI thread, so a reply that arrived while that thread was
// busy is never counted as absent.
//
// Each reply carries the moment it was received complete (see arrivalNow): a
// reading is of that moment, not of when it was asked for or taken from the
// queue.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>

class QSerialPort;
class QTcpSocket;
class QTimer;

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    enum Kind { None = 0, Serial = 1, Tcp = 2 };

    // Cuts every complete reply off the front of buffer into replies, drops
    // bytes that can never start one, and leaves a partial reply in place.
    // Called with the link lock held: it must not call back into the link.
    using Framer = std::function<void(QByteArray &buffer, QList<QByteArray> &replies)>;

    // What the drivers' plumbing differs in.
    struct Settings {
        bool tcp = true;          // "网络" opens TCP; without it every mode opens the serial port
        bool hexFrames = false;   // Write texts are frames as hex digits, else Latin-1 text
        int writePauseMs = 0;     // pause after handing a text over
        int openChecks = 120;     // Open: checks of the open flag ...
        int openIntervalMs = 100; // ... this far apart
    };

    explicit DeviceLink(QObject *parent = nullptr);
    ~DeviceLink() override;   // closes an open link

    // Connects the driver's Open_signals, Write_signals and Close_signals to
    // its Open_slots, Write_slots and Close_slots (automatic connection: queued
    // from a worker, direct on the GUI thread), and the link's data arrival to
    // its SerialReadData_slots and, where it has one, NetReadData_slots.
    template <class Driver>
    void attach(Driver *driver, const Settings &settings);

    void setFramer(Framer framer);
    // Time a TCP connection may take before the open fails (GUI side).
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

    // --- GUI thread -------------------------------------------------------
    // Both start with an empty buffer and queue. A serial open completes at
    // once; a TCP open completes when the connection is made or has failed.
    // The link counts as open only if a worker still waits for it
    // (beginOpen); a link that comes up after the worker gave up is closed.
    void openSerial(const QString &name, int baudRate);
    void openTcp(const QString &host, int port);
    void write(const QByteArray &bytes);   // nothing happens without a link
    void close();
    // Reads what the port or socket holds and frames it. The driver calls it
    // from its receive slots, connected to serialDataArrived/netDataArrived.
    void receive();

    // The driver's Open_slots: serial for "串口" (or any mode on a serial-only
    // driver), TCP for "网络"; any other mode opens nothing.
    void openFor(const QString &mode, const QString &address, int port);
    // The driver's Write_slots: sends the text and notes when it went out.
    void writeText(const QString &text);

    // --- worker side: the driver's operations ------------------------------
    // Open of a serial or TCP driver: false at once when already open, else
    // asks the GUI thread to open and waits for the flag.
    bool requestOpen(const QString &mode, const QString &address, const QString &port);
    // Close: false when not open; else the flag is cleared at once and the
    // GUI thread asked to close.
    bool requestClose();
    // Write: false when not open; else the text is handed to the GUI thread,
    // followed by the driver's write pause.
    bool requestWrite(const QString &text);

    // The oldest reply, waiting up to timeoutMs after the later of this call
    // and the moment the last request went out, polling every intervalMs.
    // False when none came or the link closed; on a time-out the partial
    // buffer is kept (the caller decides whether to drop it). *arrivedAt gets
    // the moment the reply was received (arrivalNow).
    bool waitReply(QByteArray &reply, int timeoutMs, int intervalMs, qint64 *arrivedAt = nullptr);
    // Waits until the last request handed over has gone out on the link;
    // false when the link closed first. Milliseconds since then in *sinceMs.
    bool waitSent(qint64 *sinceMs = nullptr);
    // Has the GUI thread take in what the port or socket holds now, and waits
    // for it; called before a wait gives up.
    void drain();

    // --- any thread -------------------------------------------------------
    // The clock of the reply arrival times: nanoseconds of the steady clock
    // (std::chrono::steady_clock), which every thread shares and no clock
    // adjustment moves.
    static qint64 arrivalNow();

    bool isOpen() const;
    Kind kind() const;

    // Worker: announce an open request before emitting it, then wait for
    // the flag: check, sleep interval, up to count intervals, one more check
    // after the last. A link that failed to open (refused, unreachable, no
    // such port) ends the wait at once. On time-out the request is
    // withdrawn, so a late connection is closed rather than left half-open.
    void beginOpen();
    bool waitOpen(int count, int intervalMs);
    bool openFailed() const;

    // Worker: clears the open flag at once when Close is requested, so that
    // no operation uses a link that is about to go.
    void markClosed();

    // The oldest complete reply, and when it was received.
    bool takeReply(QByteArray &reply, qint64 *arrivedAt = nullptr);
    QList<QByteArray> takeAllReplies(QList<qint64> *arrivedAt = nullptr);
    void clearReplies();                   // queue and partial buffer
    void clearBuffer();
    int pendingReplies() const;

signals:
    // Data waits on the serial port or the socket (GUI thread).
    void serialDataArrived();
    void netDataArrived();
    // Emitted in the GUI thread when the link was closed by the peer or by
    // an error (not by close()).
    void lost();

private:
    template <class Driver, class = void>
    struct HasNetSlot : std::false_type {};
    template <class Driver>
    struct HasNetSlot<Driver, std::void_t<decltype(&Driver::NetReadData_slots)>> : std::true_type {};

    void drainNow(quint64 ticket);
    bool onOwnThread() const;
    void finishOpen(bool ok, Kind kind);
    void dropLink();
    void failOpen();
    void onSerialError();
    void onTcpConnected();
    void onTcpFailed();
    void onLinkLost();
    void append(const QByteArray &bytes);

    mutable QMutex m_lock;
    bool m_open = false;
    bool m_openWanted = false;
    bool m_openFailed = false;   // the requested open has failed
    Kind m_kind = None;
    QByteArray m_buffer;
    QList<QByteArray> m_replies;
    QList<qint64> m_arrivals;   // one per reply: when it was received
    Framer m_framer;
    quint64 m_requested = 0;    // texts handed over by the worker
    quint64 m_sent = 0;         // of those, gone out on the link
    qint64 m_sentAtMs = 0;      // m_clock time of the last one
    quint64 m_drainAsked = 0;
    quint64 m_drained = 0;
    QElapsedTimer m_clock;

    Settings m_settings;
    QObject *m_driver = nullptr;   // receives the drain requests, like the driver's own calls
    std::function<void(const QString &, const QString &, int)> m_emitOpen;
    std::function<void(const QString &)> m_emitWrite;
    std::function<void()> m_emitClose;

    // GUI thread only.
    QPointer<QSerialPort> m_serial;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_connectTimer = nullptr;
    int m_connectTimeoutMs = 30000;
};

template <class Driver>
void DeviceLink::attach(Driver *driver, const Settings &settings)
{
    m_settings = settings;
    m_driver = driver;
    m_emitOpen = [driver](const QString &mode, const QString &address, int port) {
        emit driver->Open_signals(mode, address, port);
    };
    m_emitWrite = [driver](const QString &text) { emit driver->Write_signals(text); };
    m_emitClose = [driver] { emit driver->Close_signals(); };
    connect(driver, &Driver::Open_signals, driver, &Driver::Open_slots);
    connect(driver, &Driver::Write_signals, driver, &Driver::Write_slots);
    connect(driver, &Driver::Close_signals, driver, &Driver::Close_slots);
    connect(this, &DeviceLink::serialDataArrived, driver, &Driver::SerialReadData_slots);
    if constexpr (HasNetSlot<Driver>::value)
        connect(this, &DeviceLink::netDataArrived, driver, &Driver::NetReadData_slots);
}
