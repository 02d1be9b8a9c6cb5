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
// A driver owns one DeviceLink member, sets its framer in the constructor and
// wires its own signal/slot pairs to it:
//   Open:  if (link.isOpen()) return false; link.beginOpen();
//          emit Open_signals(...); return link.waitOpen(120, 100);
//   Open_slots:  link.openSerial(IP, Port) or link.openTcp(IP, Port)
//   Write: if (!link.isOpen()) return false; emit Write_signals(Data); ...
//   Write_slots: link.write(bytes)
//   Close: if (!link.isOpen()) return false; link.markClosed();
//          emit Close_signals(); return true;
//   Close_slots: link.close()
//   serialDataArrived -> SerialReadData_slots -> link.receive()
//   netDataArrived    -> NetReadData_slots    -> link.receive()
//   Read:  poll link.takeReply() with Device::Sleep.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>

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

    explicit DeviceLink(QObject *parent = nullptr);
    ~DeviceLink() override;   // closes an open link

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

    // --- any thread -------------------------------------------------------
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

    bool takeReply(QByteArray &reply);     // oldest complete reply
    QList<QByteArray> takeAllReplies();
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
    Framer m_framer;

    // GUI thread only.
    QPointer<QSerialPort> m_serial;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_connectTimer = nullptr;
    int m_connectTimeoutMs = 30000;
};
