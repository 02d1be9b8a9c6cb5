/*
 * Simulates a multi-channel thermistor unit that answers binary register requests over TCP and a
 * pseudo-terminal. Bytes from either transport gather in their session, are cut into requests by
 * handle(), turned into a correct reply by answer(), spoiled by deliver() if a fault is set, and
 * sent by sendOut(). Coefficient blocks, the current phase, the fault and the last request belong
 * to the unit and are shared by its connections, so one client's write changes what another reads.
 * Reception and delayed replies depend on a running Qt event loop in this object's thread.
 */
#include "Sim4306A.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Protocol4306A;

// One connection to the unit. Delayed sends use the session as their context,
// so nothing is sent on a connection that has gone.
class SimSession : public QObject
{
public:
    using QObject::QObject;
    virtual void send(const QByteArray &bytes) = 0;
    virtual void close() = 0;
    // Kept per connection, so that partial frames of two clients never mix.
    QByteArray received;
    QByteArray held;   // a reply held back to be merged with the next one
};

namespace {

class TcpSession : public SimSession
{
public:
    // The session is a child of its socket: when the socket is deleted after a disconnect, the
    // session goes with it, and so do its pending delayed sends.
    explicit TcpSession(QTcpSocket *socket)
        : SimSession(socket), m_socket(socket)
    {
    }
    void send(const QByteArray &bytes) override
    {
        m_socket->write(bytes);
        // Pushes the bytes out now instead of on the next turn of the event loop, which helps
        // split pieces leave separately.
        m_socket->flush();
    }
    void close() override
    {
        m_socket->disconnectFromHost();
    }

private:
    QTcpSocket *m_socket;
};

class PtySession : public SimSession
{
public:
    // Takes ownership of both descriptors; they are closed by close() or, at the latest, by the
    // destructor.
    PtySession(int master, int slave, QObject *parent)
        : SimSession(parent), m_master(master), m_slave(slave)
    {
        m_notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    }
    ~PtySession() override { closeFds(); }
    QSocketNotifier *notifier() const { return m_notifier; }
    QByteArray readAvailable()
    {
        QByteArray bytes;
        char chunk[4096];
        // Reads until the master has nothing left. This relies on the O_NONBLOCK set in openPty():
        // on a blocking descriptor the last read would stall the event loop.
        for (;;) {
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n > 0) {
                bytes.append(chunk, int(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        return bytes;
    }
    void send(const QByteArray &bytes) override
    {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        // A short write continues with the rest. The descriptor test makes a send after close() do
        // nothing, which matters for a delayed piece that fires before the deferred deletion.
        while (left > 0 && m_master >= 0) {
            const ssize_t n = ::write(m_master, data, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                break;   // the other side does not read: the bytes are lost, as on a wire
            }
            data += n;
            left -= n;
        }
    }
    void close() override
    {
        closeFds();
        // Deletion is deferred because close() can be called from deliver(), while handle() is
        // still looping over requests with this session pointer.
        deleteLater();
    }

private:
    void closeFds()
    {
        // The notifier is switched off before the descriptor closes, since the system may give the
        // same number to another file. Setting both to -1 below lets the destructor repeat the
        // call without closing twice.
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    }

    int m_master;
    int m_slave;
    QSocketNotifier *m_notifier = nullptr;
};

struct FaultName {
    Sim4306A::Fault fault;
    const char *name;
};
// The one link between fault values and their texts, searched in both directions by the functions
// below. A fault without a row here could not be chosen by name.
const FaultName faultTable[] = {
    {Sim4306A::Fault::None, "none"},
    {Sim4306A::Fault::NoReply, "noreply"},
    {Sim4306A::Fault::Late, "late"},
    {Sim4306A::Fault::Split, "split"},
    {Sim4306A::Fault::Merge, "merge"},
    {Sim4306A::Fault::BadChecksum, "badcrc"},
    {Sim4306A::Fault::WrongAddress, "wrongaddr"},
    {Sim4306A::Fault::Garbage, "garbage"},
    {Sim4306A::Fault::Short, "short"},
    {Sim4306A::Fault::NotANumber, "nan"},
    {Sim4306A::Fault::Disconnect, "disconnect"},
};

// A 10 kΩ NTC thermistor with β = 3950 K, as ln R = B0 + B1·x.
Coefficients defaultBlock()
{
    // x is 1/T in kelvin. At 25 ℃, T = 298.15, the two β terms cancel and ln R = ln 10000 remains,
    // which is 10 kΩ.
    const double beta = 3950.0;
    return {float(std::log(10000.0) - beta / 298.15), float(beta), 0.0f, 0.0f};
}

// High byte first: 0x12 0x34 gives 0x1234. The casts to quint8 keep bytes from 0x80 up from being
// sign-extended. The caller must make sure that byte i + 1 exists.
quint16 wordAt(const QByteArray &frame, int i)
{
    return quint16(quint8(frame.at(i)) << 8 | quint8(frame.at(i + 1)));
}

} // namespace

QStringList Sim4306A::faultNames()
{
    QStringList names;
    for (const FaultName &entry : faultTable)
        names << QLatin1String(entry.name);
    return names;
}

// Names must match exactly, including case; for an unknown name `fault` keeps its old value.
bool Sim4306A::faultFromName(const QString &name, Fault &fault)
{
    for (const FaultName &entry : faultTable) {
        if (name == QLatin1String(entry.name)) {
            fault = entry.fault;
            return true;
        }
    }
    return false;
}

QString Sim4306A::faultName(Fault fault)
{
    for (const FaultName &entry : faultTable) {
        if (entry.fault == fault)
            return QLatin1String(entry.name);
    }
    return QString();
}

Sim4306A::Sim4306A(const Config &config, QObject *parent)
    : QObject(parent), m_config(config), m_random(config.seed)
{
    // Pads with blanks or cuts to exactly IdentityBytes, because answer() sends the text as it is
    // for a read of fixed length.
    m_config.identity = m_config.identity.leftJustified(IdentityBytes, ' ', true);
    m_blocks.fill(defaultBlock());
    // Offsets are drawn once, from the seeded generator, so the same seed gives the same
    // differences between channels on each run. A spread of zero draws nothing.
    std::uniform_real_distribution<double> spread(-config.offsetSpread, config.offsetSpread);
    for (double &offset : m_offsets)
        offset = config.offsetSpread > 0 ? spread(m_random) : 0.0;
    m_clock.start();
}

Sim4306A::~Sim4306A()
{
    // The pty session has no parent, so it is deleted by hand, while the members its destroyed
    // handler touches still exist.
    delete m_pty;
}

bool Sim4306A::listenTcp(quint16 port, const QHostAddress &address)
{
    // Set up only once, so that another call after a failed listen does not connect the handler
    // twice.
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                auto *session = new TcpSession(socket);
                connect(socket, &QTcpSocket::readyRead, session, [this, session, socket] {
                    handle(session, socket->readAll());
                });
                connect(socket, &QTcpSocket::disconnected, this, &Sim4306A::clientDisconnected);
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                emit clientConnected();
            }
        });
    }
    return m_server->listen(address, port);
}

quint16 Sim4306A::tcpPort() const
{
    // With port 0 the system picks a free port at listen time, and this reports the one it picked.
    return m_server ? m_server->serverPort() : 0;
}

QString Sim4306A::openPty()
{
    // A second call returns the same path. After the session was closed, a new pair can be opened
    // once its deferred deletion has cleared m_pty.
    if (m_pty)
        return m_ptyPath;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return QString();
    // Raw, so that binary frames pass unchanged. The simulator keeps the
    // slave open too: without it the master reports EIO until a client opens.
    termios tio;
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    auto *session = new PtySession(master, slave, nullptr);
    m_pty = session;
    m_ptyPath = QString::fromLocal8Bit(name);
    connect(session->notifier(), &QSocketNotifier::activated, session, [this, session] {
        const QByteArray bytes = session->readAvailable();
        if (!bytes.isEmpty())
            handle(session, bytes);
    });
    // Clears the pointer when the session dies on its own, so that disconnectAll() and the
    // destructor never reach a deleted object.
    connect(session, &QObject::destroyed, this, [this, session] {
        if (m_pty == session)
            m_pty = nullptr;
    });
    return m_ptyPath;
}

// `times` counts replies, not requests: 2 spoils the next two replies and then returns to None.
// Zero clears the fault at once, and a negative count is never used up, so the fault stays until
// the next call.
void Sim4306A::setFault(Fault fault, int times)
{
    m_fault = times == 0 ? Fault::None : fault;
    m_faultTimes = times;
}

void Sim4306A::disconnectAll()
{
    if (m_server) {
        // Accepted sockets are children of the server, so no list of connections has to be kept.
        const auto sockets = m_server->findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets)
            socket->disconnectFromHost();
    }
    if (m_pty)
        m_pty->close();
}

void Sim4306A::setSimulatedTime(double seconds)
{
    // Solves simulatedTime() for the shift, so the clock reads `seconds` now and runs on at the
    // same scale. With scale 60 and 10 s elapsed, setting 0 stores a shift of -600.
    m_timeShift = seconds - m_clock.elapsed() / 1000.0 * m_config.timeScale;
}

double Sim4306A::simulatedTime() const
{
    return m_clock.elapsed() / 1000.0 * m_config.timeScale + m_timeShift;
}

double Sim4306A::channelTemperature(int channel) const
{
    // An outside source wins over a started phase, and that over the plain profile; a negative
    // m_phase means none has started. Phase time counts from the phase's own start. The channel's
    // offset is added in each case.
    double base;
    if (m_source)
        base = m_source();
    else if (m_phase >= 0)
        base = m_config.phases.at(m_phase).temperatureAt(simulatedTime() - m_phaseStart);
    else
        base = m_config.profile.temperatureAt(simulatedTime());
    return base + m_offsets.at(channel);
}

void Sim4306A::startNextPhase()
{
    if (m_config.phases.isEmpty())
        return;
    // Wraps round: after the last of three phases, index 2, comes index 0 again.
    m_phase = (m_phase + 1) % m_config.phases.size();
    m_phaseStart = simulatedTime();
}

double Sim4306A::resistanceAt(int channel, double celsius) const
{
    const Coefficients &b = m_blocks.at(channel);
    const double x = 1.0 / (celsius + 273.15);
    return std::exp(b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x);
}

float Sim4306A::reading(int channel, bool resistance)
{
    // The distribution demands a positive deviation; the 1.0 only satisfies that and is never
    // drawn from when noise is off.
    std::normal_distribution<double> noise(0.0, m_config.noise > 0 ? m_config.noise : 1.0);
    double celsius = channelTemperature(channel);
    if (m_config.noise > 0)
        celsius += noise(m_random);
    // Without a source the temperature is reported directly, and the written coefficients shape
    // only the resistance.
    if (!m_source)
        return float(resistance ? resistanceAt(channel, celsius) : celsius);
    // With a source the probe itself is fixed by defaultBlock(): the temperature gives its true
    // resistance, which is then turned back into a temperature through the block the client wrote.
    // Writing the probe's own coefficients returns the source temperature; others give the error a
    // wrong calibration would.
    const Coefficients probe = defaultBlock();
    const double x = 1.0 / (celsius + 273.15);
    const double lnR = probe[0] + probe[1] * x + probe[2] * x * x + probe[3] * x * x * x;
    if (resistance)
        return float(std::exp(lnR));
    // Solve the written curve for x (Newton from the probe's own x).
    const Coefficients &b = m_blocks.at(channel);
    double t = x;
    for (int i = 0; i < 50; ++i) {
        const double f = b[0] + b[1] * t + b[2] * t * t + b[3] * t * t * t - lnR;
        const double d = b[1] + 2 * b[2] * t + 3 * b[3] * t * t;
        // A flat curve has no Newton step; the last estimate stands instead of a division by zero.
        if (d == 0.0)
            break;
        const double step = f / d;
        t -= step;
        // Near 25 ℃ a step of 1e-15 in x is about 9e-11 K, far finer than the float returned. The
        // limit of 50 rounds ends a search that does not settle.
        if (std::fabs(step) < 1e-15)
            break;
    }
    return float(1.0 / t - 273.15);
}

QByteArray Sim4306A::measured(quint16 reg, int registers)
{
    const bool resistance = reg >= ResistanceRegister;
    // Each value takes two registers: a read of 6 registers starting 4 above the base covers
    // channels 2, 3 and 4. The range must have been checked by answer(), as nothing here does so.
    const int first = (reg - (resistance ? ResistanceRegister : TemperatureRegister)) / 2;
    QByteArray data;
    for (int i = 0; i < registers / 2; ++i)
        data += floatBytes(reading(first + i, resistance));
    return data;
}

// Returns an empty array when the unit would stay silent, as for a request to another address.
// State changes happen here, before deliver() picks a fault, so a write whose reply is lost has
// still taken effect.
QByteArray Sim4306A::answer(const QByteArray &request)
{
    const quint8 address = quint8(request.at(0));
    const quint8 function = quint8(request.at(1));
    const quint16 reg = wordAt(request, 2);
    const quint16 count = wordAt(request, 4);
    const quint8 own = m_config.address;
    // A driver repeats a request it got no good answer to; a repeat is the
    // same set-up, not a new one.
    const bool repeated = request == m_lastRequest;
    m_lastRequest = request;

    // The handshake is sent to address 1 and tells the caller the real one.
    if (function == ReadFunction && reg == HandshakeRegister && count == 1 && (address == 0x01 || address == own))
        return readReply(own, QByteArray(1, char(own)));
    if (address != own)
        return QByteArray();

    if (function == ReadFunction) {
        // A read must start on a whole value, ask for whole values and end inside its block. An
        // odd offset or a count of 3 matches neither block and ends in the error reply.
        for (const quint16 base : {TemperatureRegister, ResistanceRegister}) {
            if (reg >= base && reg < base + 2 * ChannelCount && (reg - base) % 2 == 0 && count > 0
                && count % 2 == 0 && (reg - base) + count <= 2 * ChannelCount)
                return readReply(own, measured(reg, count));
        }
        if (reg == IdentityRegister && count == IdentityRegisters)
            return readReply(own, m_config.identity);
        for (int i = 0; i < ChannelCount; ++i) {
            if (reg == coefficientRegister(i) && count == 8) {
                QByteArray data;
                for (float v : m_blocks.at(i))
                    data += floatBytes(v);
                return readReply(own, data);
            }
        }
        return errorReply(own, function, 0x02);
    }
    if (function == WriteFunction) {
        for (int i = 0; i < ChannelCount; ++i) {
            // 25 bytes are address 1, function 1, register 2, count 2, byte count 1, four floats
            // 16 and checksum 2. The data therefore starts at offset 7.
            if (reg == coefficientRegister(i) && count == 8 && request.size() == 25
                && quint8(request.at(6)) == 16) {
                Coefficients block;
                for (int k = 0; k < 4; ++k)
                    block[k] = floatFromBytes(request.constData() + 7 + 4 * k);
                m_blocks[i] = block;
                // Only channel 0 moves the phase on, so a client that writes the blocks of all
                // channels advances it once, not once per channel.
                if (i == 0 && !repeated)
                    startNextPhase();
                return request;   // the unit echoes a write
            }
        }
        return errorReply(own, function, 0x02);
    }
    return errorReply(own, function, 0x01);
}

void Sim4306A::handle(SimSession *session, const QByteArray &bytes)
{
    session->received += bytes;
    QList<QByteArray> requests;
    // A chunk may complete no request or several; they are answered in the order they came.
    takeRequests(session->received, requests);
    for (const QByteArray &request : requests) {
        ++m_requests;
        emit requestReceived(request);
        const QByteArray reply = answer(request);
        if (!reply.isEmpty())
            deliver(session, reply);
    }
}

void Sim4306A::deliver(SimSession *session, QByteArray reply)
{
    // Copied before the countdown, so the last counted reply still gets its fault. Requests
    // without a reply use up no count.
    const Fault fault = m_fault;
    if (m_faultTimes > 0 && --m_faultTimes == 0)
        m_fault = Fault::None;

    switch (fault) {
    case Fault::None:
        break;
    case Fault::NoReply:
        return;
    case Fault::Late:
        QTimer::singleShot(m_config.lateMs, session, [this, session, reply] { sendOut(session, reply); });
        return;
    case Fault::Split: {
        // Pieces splitGapMs apart, well inside the driver's read window.
        std::uniform_int_distribution<int> cut(1, std::max(1, int(reply.size()) - 1));
        int a = cut(m_random);
        int b = cut(m_random);
        if (a > b)
            std::swap(a, b);
        // For 10 bytes and cuts at 3 and 7, pieces of 3, 4 and 3 bytes leave after 0, 1 and 2
        // gaps. Equal cuts make an empty middle piece, which is skipped without adding a gap.
        const QList<QByteArray> pieces = {reply.left(a), reply.mid(a, b - a), reply.mid(b)};
        int delay = 0;
        for (const QByteArray &piece : pieces) {
            if (piece.isEmpty())
                continue;
            QTimer::singleShot(delay, session, [this, session, piece] { sendOut(session, piece); });
            delay += m_config.splitGapMs;
        }
        return;
    }
    case Fault::Merge:
        // Merging takes two replies on the same connection: the first is only stored, the second
        // goes out right behind it.
        if (session->held.isEmpty()) {
            session->held = reply;
            return;
        }
        reply = session->held + reply;
        session->held.clear();
        break;
    case Fault::BadChecksum:
        // XOR with a non-zero value always changes the byte, so the checksum cannot match by
        // chance.
        reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A);
        break;
    case Fault::WrongAddress:
        reply[0] = char(quint8(reply.at(0)) + 1);
        // The checksum is made anew, so the address is the only thing wrong with the frame.
        reply = appendCrc(reply.left(reply.size() - 2));
        break;
    case Fault::Garbage: {
        std::uniform_int_distribution<int> byte(0, 255);
        for (int i = 0; i < reply.size(); ++i)
            reply[i] = char(byte(m_random));
        break;
    }
    case Fault::Short: {
        QByteArray body = reply.left(reply.size() - 2);
        if (quint8(body.at(1)) == ReadFunction && body.size() > 3) {
            // Drops the last float and corrects the byte count, so the frame is well formed but
            // too short: 16 data bytes become 12. A handshake reply with its single data byte is
            // left with none.
            const int keep = std::max(0, quint8(body.at(2)) - 4);
            body = body.left(3 + keep);
            body[2] = char(keep);
        } else if (quint8(body.at(1)) == WriteFunction && body.size() >= 7) {
            body[3] = char(quint8(body.at(3)) + 2);   // echo of another block
        }
        reply = appendCrc(body);
        break;
    }
    case Fault::NotANumber:
        if (quint8(reply.at(1)) == ReadFunction) {
            QByteArray body = reply.left(reply.size() - 2);
            const QByteArray nan = floatBytes(std::nanf(""));
            // Overwrites whole groups of four data bytes; the handshake's single byte is too short
            // for one and stays.
            for (int i = 3; i + 4 <= body.size(); i += 4)
                body.replace(i, 4, nan);
            reply = appendCrc(body);
        }
        break;
    case Fault::Disconnect:
        session->close();
        return;
    }
    sendOut(session, reply);
}

void Sim4306A::sendOut(SimSession *session, const QByteArray &bytes)
{
    session->send(bytes);
    // Reports the bytes as they were after the fault, once for each piece of a split reply.
    emit replySent(bytes);
}
