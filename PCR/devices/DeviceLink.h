#pragma once
// The serial or TCP link of one driver, with the guarded state the driver's
// worker side waits on: open flag, receive buffer and reply queue.
//
// Two sides:
//  - the link's own thread (its slots): open, write, close and the receive
//    handlers. Only these touch the port or socket. A driver's link lives in
//    the link thread (DeviceLink::create), never in the GUI thread, so that a
//    busy window neither holds a request back nor moves a reply's time.
//  - worker side (the driver's operations): requestOpen/Write/Close,
//    requestAnswered, waitReply, isOpen, takeReply, clearReplies, clearBuffer.
//    They only take the lock and emit the link's own signals; they never
//    touch a port.
//
// Incoming bytes are appended to the receive buffer and handed to the
// driver's framer, which cuts complete replies off the front. The lock is
// held only for one such step; no emission or port call happens under it.
// A waiting worker sleeps on the lock's condition and is woken by every change
// it may wait for (a reply, a request gone out, the link opened, failed or
// closed, a drain done), against a monotonic deadline: it takes a reply the
// moment it is queued, and never looks for one on a timer.
//
// The plumbing every driver with a serial or TCP link shares is here, once:
//   Open:  requestOpen(Mode, IP, Port)  -> Open_signals  -> Open_slots
//   Write: requestWrite(Data)           -> Write_signals -> Write_slots
//   Close: requestClose()               -> Close_signals -> Close_slots
//   data arrival -> SerialReadData_slots / NetReadData_slots
//   Read:  waitReply(...)
//   A request that expects an answer: requestAnswered(Data) -> Write_signals;
//   the link's thread drops every earlier reply right before it goes out.
// Each signal is connected to the slot of the same object with automatic
// connection: queued from a worker, direct in the link's own thread.
//
// Reply waits count from the moment the request actually went out on the
// link, not from when the worker asked. Before a wait gives up, whatever the
// port or socket already holds is taken in, so a reply that arrived just then
// is never counted as absent.
//
// Each reply carries the moment it was received complete (see arrivalNow),
// stamped in the link's thread as its last byte is read: a reading is of that
// moment, not of when it was asked for or taken from the queue.

#include "devices/LinkThread.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>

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

    using Owned = LinkThread::Owned<DeviceLink>;
    // A driver's link: made with the driver's settings and framer and moved
    // into the link thread; disposed of there, after the calls already queued
    // for it, when the owner lets go. The framer runs in the link thread.
    static Owned create(const Settings &settings, Framer framer);

    void setFramer(Framer framer);

    // --- the link's own thread ---------------------------------------------
    // Both start with an empty buffer and queue. A serial open completes at
    // once; a TCP open completes when the connection is made or has failed.
    // The link counts as open only if a worker still waits for it
    // (beginOpen); a link that comes up after the worker gave up is closed.
    void openSerial(const QString &name, int baudRate);
    void openTcp(const QString &host, int port);
    void write(const QByteArray &bytes);   // nothing happens without a link
    void close();
    // Reads what the port or socket holds and frames it.
    void receive();

    // Serial for "串口" (or any mode on a serial-only link), TCP for "网络";
    // any other mode opens nothing.
    void openFor(const QString &mode, const QString &address, int port);
    // Sends the text and notes when it went out.
    void writeText(const QString &text);

    // --- worker side: the driver's operations ------------------------------
    // Open of a serial or TCP driver: false at once when already open, else
    // asks the link's thread to open and waits for the flag.
    bool requestOpen(const QString &mode, const QString &address, const QString &port);
    // Close: false when not open; else the flag is cleared at once and the
    // link's thread asked to close.
    bool requestClose();
    // Write: false when not open; else the text is handed to the link's
    // thread, followed by the driver's write pause.
    bool requestWrite(const QString &text);
    // As requestWrite, for a request whose answer the caller reads next:
    // every reply and partial reply that came in before the text goes out,
    // also bytes the port or socket holds that were not taken in yet, is
    // dropped in the link's thread right before sending, so that a late
    // answer to an earlier request can never pass for this one's.
    bool requestAnswered(const QString &text);
    // requestAnswered of a text line: the line and CR LF.
    bool requestLine(const QString &line);

    // The oldest reply, waiting up to timeoutMs after the later of this call
    // and the moment the last request went out; woken the moment one is
    // queued. False when none came or the link closed; on a time-out the
    // partial buffer is kept (the caller decides whether to drop it).
    // *arrivedAt gets the moment the reply was received (arrivalNow).
    bool waitReply(QByteArray &reply, int timeoutMs, qint64 *arrivedAt = nullptr);
    // Waits until a reply is queued (true), the link is closed or the
    // deadline has passed (false); takes nothing.
    bool waitQueued(int timeoutMs);
    // Waits until the last request handed over has gone out on the link;
    // false when the link closed first. Milliseconds since then in *sinceMs.
    bool waitSent(qint64 *sinceMs = nullptr);
    // Has the link's thread take in what the port or socket holds now, and
    // waits for it; called before a wait gives up.
    void drain();

    // --- any thread -------------------------------------------------------
    // The clock of the reply arrival times: nanoseconds of the steady clock
    // (std::chrono::steady_clock), which every thread shares and no clock
    // adjustment moves.
    static qint64 arrivalNow();

    bool isOpen() const;
    Kind kind() const;

    // Worker: announce an open request before emitting it, then wait for
    // the flag, up to count intervals, woken when it is set. A link that
    // failed to open (refused, unreachable, no such port) ends the wait at
    // once. On time-out the request is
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
    void Open_signals(QString Mode, QString IP, int Port);
    void Write_signals(QString Data);
    void Close_signals();
    // Emitted in the link's thread when the link was closed by the peer or by
    // an error (not by close()).
    void lost();

public slots:
    void Open_slots(QString Mode, QString IP, int Port);
    void Write_slots(QString Data);
    void Close_slots();
    void SerialReadData_slots();
    void NetReadData_slots();

private:
    // With m_lock held: sleeps on m_changed until done() or the deadline.
    bool waitLocked(const std::function<bool()> &done, QDeadlineTimer deadline);
    bool handOver(const QString &text, bool answered);
    void drainNow(quint64 ticket);
    void dropBeforeSending();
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
    QWaitCondition m_changed;   // with m_lock: any of the state below changed
    bool m_open = false;
    bool m_openWanted = false;
    bool m_openFailed = false;   // the requested open has failed
    Kind m_kind = None;
    QByteArray m_buffer;
    QList<QByteArray> m_replies;
    QList<qint64> m_arrivals;   // one per reply: when it was received
    Framer m_framer;
    quint64 m_requested = 0;    // texts handed over by the worker
    QList<bool> m_answered;     // per text handed over and not yet sent: requestAnswered
    quint64 m_sent = 0;         // of those, gone out on the link
    qint64 m_sentAtMs = 0;      // m_clock time of the last one
    quint64 m_drainAsked = 0;
    quint64 m_drained = 0;
    QElapsedTimer m_clock;

    Settings m_settings;

    // The link's own thread only.
    QPointer<QSerialPort> m_serial;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_connectTimer = nullptr;
};
