#pragma once
// Transport shared by the text-line instrument simulators: a loopback TCP
// server and/or a pseudo-terminal, line framing of the requests, a record of
// every line received, and the misbehaviours the drivers must survive.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

struct SimFault
{
    enum Kind { None, Silent, Late, Split, Merge, Garbage, Disconnect };
    Kind kind = None;
    int delayMs = 1500;   // Late: how long a reply is held back
    int count = -1;       // replies (or, for Disconnect, lines) it applies to; -1 = until changed

    // "none", "silent", "late[=ms]", "split", "merge", "garbage", "disconnect".
    static bool parse(const QString &text, SimFault &fault);
    static QString help();
};

class SimLink : public QObject
{
    Q_OBJECT
public:
    explicit SimLink(QObject *parent = nullptr);
    ~SimLink() override;

    bool listenTcp(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 tcpPort() const;
    // Opens a pseudo-terminal in raw mode; ptyPath() is the name a serial
    // driver opens. The simulator keeps a slave descriptor of its own so that
    // the driver can close and reopen the port.
    bool openPty();
    QString ptyPath() const { return m_ptyPath; }

    void setFault(const SimFault &fault) { m_fault = fault; }

    // Every line received, in order, without its line end.
    QStringList receivedLines() const { return m_lines; }
    void clearReceived() { m_lines.clear(); }
    // Also append each received line to this file (UTF-8, one per line).
    bool setRecordFile(const QString &path);

    // Bytes sent as they are to the current peer, bypassing any misbehaviour.
    void inject(const QByteArray &bytes);
    // Drops every connection (TCP clients; the pseudo-terminal is closed).
    void disconnectPeers();
    int tcpClients() const { return m_sockets.size(); }
    // Replies held back (late, merged) and not yet on the wire.
    int repliesOnTheWay() const { return m_out.size() + (m_held.isEmpty() ? 0 : 1); }

signals:
    void lineReceived(const QString &line);

protected:
    // One request line, line end removed. Answer with reply().
    virtual void handleLine(const QString &line) = 0;
    // Sends an answer to the current request, applying the misbehaviour;
    // Garbage sends the garbled form instead.
    void reply(const QByteArray &normal, const QByteArray &garbled);

private:
    struct Outgoing {
        qint64 due;
        QByteArray bytes;
        QPointer<QTcpSocket> socket;
        bool pty;
    };
    void takeBytes(QByteArray &buffer, const QByteArray &data, QTcpSocket *from, bool pty);
    void queueOut(const QByteArray &bytes, qint64 delay);
    void pump();
    void closePty();
    void consumeFault();
    void ptyReadable();

    QTcpServer *m_server = nullptr;
    QList<QTcpSocket *> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_socketBuffers;
    int m_master = -1;
    int m_slave = -1;
    QString m_ptyPath;
    QSocketNotifier *m_ptyNotifier = nullptr;
    QByteArray m_ptyBuffer;

    // Peer of the request being handled; replies go back there.
    QPointer<QTcpSocket> m_currentSocket;
    bool m_currentPty = false;

    SimFault m_fault;
    QByteArray m_held;          // Merge: reply waiting to go out with the next one
    QList<Outgoing> m_out;      // in order; nothing overtakes a late reply
    QTimer *m_pumpTimer = nullptr;
    QElapsedTimer m_clock;

    QStringList m_lines;
    QFile m_record;
};
