#include "devices/Collection4306A.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

using namespace Protocol4306A;

namespace {

// The read window: 50 looks 10 ms apart, as the unit's software did; the
// wait ends as soon as a reply is queued.
constexpr int ReadWindowMs = 50 * 10;
constexpr int ValueAttempts = 4;
constexpr int WriteChannelAttempts = 3;
// After an attempt that went unanswered or was answered wrongly, the unit may
// still be answering it: the link must stay quiet this long before the next
// request goes out, and whatever arrives meanwhile is thrown away. Frames of
// one shape answer different requests (a coefficient block and four
// temperatures are both 01 03 10 + 16 bytes), so a late one must never be
// there to be taken.
constexpr int GuardQuietMs = 300;
// A link that never falls quiet does not hold the operation up for longer.
constexpr int GuardMaxMs = 2 * GuardQuietMs;

bool isHexFrame(const QString &text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        const char l = c.toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || (l >= 'A' && l <= 'F')))
            return false;
    }
    return true;
}

bool toCoefficient(const QString &text, float &value)
{
    bool ok = false;
    value = text.trimmed().toFloat(&ok);
    return ok && std::isfinite(value);
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

bool fail(const QString &what)
{
    qCWarning(lcDevice).noquote() << "4306A:" << what;
    return false;
}

bool fail(const QString &what, bool open)
{
    return fail(open ? what : what + QStringLiteral(" (not open)"));
}

} // namespace

Collection4306A::Collection4306A()
{
    DeviceLink::Settings settings;
    settings.hexFrames = true;
    m_link = DeviceLink::create(settings, [this](QByteArray &buffer, QList<QByteArray> &replies) {
        takeReplies(buffer, m_address.load(), replies);
    });
}

Collection4306A::~Collection4306A() = default;

// --- worker side ------------------------------------------------------------

bool Collection4306A::Open(QString Mode, QString IP, QString Port)
{
    if (m_link->isOpen())
        return false;
    if (!m_link->requestOpen(Mode, IP, Port))
        return fail(QStringLiteral("%1 %2 %3 did not open").arg(Mode, IP, Port));

    // The handshake goes to address 1 and is answered whatever address the
    // unit has, so it must not be filtered by an address learned before.
    const int known = m_address.exchange(-1);
    QByteArray reply;
    quint8 address = 0;
    const Exchange result = exchange(handshakeRequest(), [&address](const QByteArray &frame) {
        return isHandshakeReply(frame, address);
    }, reply);
    if (result != Exchange::Answered) {
        m_address = known;
        Close();
        return fail(QStringLiteral("no handshake reply on %1 %2").arg(IP, Port));
    }
    m_address = address;
    return m_link->isOpen();
}

bool Collection4306A::Close()
{
    return m_link->requestClose();
}

bool Collection4306A::IsOpen()
{
    return m_link->isOpen();
}

bool Collection4306A::waitReply(QByteArray &frame, qint64 *arrivedAt)
{
    if (m_link->waitReply(frame, ReadWindowMs, arrivedAt))
        return true;
    // A partial frame must not join the next reply.
    m_link->clearBuffer();
    return false;
}

bool Collection4306A::Read(QString &Data)
{
    QByteArray frame;
    if (!waitReply(frame))
        return false;
    Data = hexText(frame);
    return true;
}

bool Collection4306A::Write(QString Data)
{
    return isHexFrame(Data) && m_link->requestWrite(Data);
}

void Collection4306A::awaitQuiet()
{
    QElapsedTimer total;
    total.start();
    m_link->clearReplies();
    // Each reply that comes restarts the quiet time.
    while (m_link->isOpen()) {
        const qint64 left = GuardMaxMs - total.elapsed();
        if (left <= 0 || !m_link->waitQueued(int(std::min<qint64>(GuardQuietMs, left))))
            break;
        m_link->clearReplies();
    }
    m_link->clearReplies();
}

// One request and the one frame that answers it. Replies left over from an
// earlier request are dropped in the link thread the moment before it goes
// out, also those still unread in the port or socket; after an attempt that
// got no answer or a wrong one, the link is first left to fall quiet. The attempt
// waits for the first frame only: when neither it nor a frame that came in
// with it answers this request, the attempt ends at once, so an operation
// lasts at most its attempts' read windows and guard times.
Collection4306A::Exchange Collection4306A::exchange(const QByteArray &request, const Accepts &accepts,
                                                    QByteArray &reply, qint64 *arrivedAt)
{
    if (m_guardNeeded.exchange(false))
        awaitQuiet();
    if (!m_link->requestAnswered(hexText(request)))
        return Exchange::WriteFailed;
    QByteArray frame;
    qint64 frameArrived = -1;
    if (waitReply(frame, &frameArrived)) {
        QList<QByteArray> arrived{frame};
        QList<qint64> arrivals{frameArrived};
        QList<qint64> laterArrivals;
        arrived += m_link->takeAllReplies(&laterArrivals);
        arrivals += laterArrivals;
        for (int i = 0; i < arrived.size(); ++i) {
            if (accepts(arrived.at(i))) {
                reply = arrived.at(i);
                if (arrivedAt)
                    *arrivedAt = arrivals.at(i);
                return Exchange::Answered;
            }
        }
    }
    m_guardNeeded = true;
    return Exchange::NoReply;
}

bool Collection4306A::GetSerialNumber(QString &SerialNumber)
{
    const int address = m_address;
    if (address < 0)
        return false;
    QByteArray reply;
    QByteArray data;
    const auto accepts = [&](const QByteArray &frame) {
        return parseReadReply(frame, quint8(address), IdentityBytes, data);
    };
    if (exchange(readRequest(quint8(address), IdentityRegister, IdentityRegisters), accepts, reply)
        != Exchange::Answered)
        return fail(QStringLiteral("no identity reply"), m_link->isOpen());
    SerialNumber = QString::fromUtf8(data);
    return true;
}

QStringList Collection4306A::GetModes()
{
    return {modeSerial(), modeNetwork()};
}

bool Collection4306A::ReadValues(QStringList &Values)
{
    Values.clear();
    m_refusedChannel = -1;
    return m_resistanceMode ? readResistances(Values) : readTemperatures(Values);
}

bool Collection4306A::readTemperatures(QStringList &Values)
{
    return readValues(TemperatureRegister, Values);
}

bool Collection4306A::readResistances(QStringList &Values)
{
    return readValues(ResistanceRegister, Values);
}

bool Collection4306A::readValues(quint16 reg, QStringList &Values)
{
    const int address = m_address;
    const int count = m_channelCount;
    if (count <= 0 || address < 0)
        return fail(QStringLiteral("no channels configured"));
    const QByteArray request = readRequest(quint8(address), reg, quint16(2 * count));
    for (int attempt = 0; attempt < ValueAttempts; ++attempt) {
        QByteArray reply;
        QByteArray data;
        const auto accepts = [&](const QByteArray &frame) {
            return parseReadReply(frame, quint8(address), 4 * count, data);
        };
        qint64 arrived = -1;
        const Exchange result = exchange(request, accepts, reply, &arrived);
        if (result == Exchange::WriteFailed)
            return fail(QStringLiteral("no reading"), false);
        if (result != Exchange::Answered)
            continue;
        QStringList values;
        for (int j = 0; j < count; ++j) {
            const float v = floatFromBytes(data.constData() + 4 * j);
            if (!std::isfinite(v))
                break;
            values.append(QString::number(double(v), 'f', 6));
        }
        if (values.size() == count) {
            m_refusedChannel = -1;
            Values = values;
            m_readingArrival = arrived;
            return true;
        }
        // Not a reading. A probe that has just come loose may read again in
        // a moment: the next attempt waits as after any other bad reply,
        // rather than spending the attempts within a few milliseconds.
        m_refusedChannel = values.size();
        m_guardNeeded = true;
    }
    if (m_refusedChannel >= 0)
        return fail(QStringLiteral("channel %1 gave no number in %2 attempts").arg(m_refusedChannel).arg(ValueAttempts));
    return fail(QStringLiteral("no valid reading after %1 attempts").arg(ValueAttempts));
}

int Collection4306A::refusedChannel() const
{
    return m_refusedChannel;
}

bool Collection4306A::SetChannels(QList<Struct_Channel> Channels)
{
    // Everything is checked before anything is sent, so a bad record leaves
    // the unit as it was.
    if (Channels.size() > ChannelCount)
        return fail(QStringLiteral("%1 channels, the unit has %2").arg(Channels.size()).arg(ChannelCount));
    QList<Coefficients> blocks;
    for (const Struct_Channel &channel : Channels) {
        Coefficients block;
        if (!toCoefficient(channel.A, block[0]) || !toCoefficient(channel.B, block[1])
            || !toCoefficient(channel.C, block[2]) || !toCoefficient(channel.D, block[3]))
            return fail(QStringLiteral("channel %1: a coefficient is not a number").arg(blocks.size()));
        blocks.append(block);
    }
    m_channelCount = Channels.size();
    if (!Channels.isEmpty())
        m_resistanceMode = Channels.last().Unit == QLatin1String("Ohm");
    for (int i = 0; i < blocks.size(); ++i) {
        if (!writeChannel(i, blocks.at(i)))
            return fail(QStringLiteral("channel %1: coefficients not acknowledged").arg(i), m_link->isOpen());
    }
    return true;
}

bool Collection4306A::writeChannel(int channel, const Coefficients &values)
{
    const int address = m_address;
    if (channel < 0 || channel >= ChannelCount || address < 0)
        return false;
    const QByteArray request = writeRequest(quint8(address), coefficientRegister(channel), values);
    for (int attempt = 0; attempt < WriteChannelAttempts; ++attempt) {
        QByteArray reply;
        const Exchange result = exchange(request, [&request](const QByteArray &frame) {
            return isWriteReply(frame, request);
        }, reply);
        if (result == Exchange::WriteFailed)
            return false;
        if (result == Exchange::Answered)
            return true;
    }
    return false;
}

bool Collection4306A::readChannel(int channel, Coefficients &values)
{
    const int address = m_address;
    if (channel < 0 || channel >= ChannelCount || address < 0)
        return false;
    QByteArray reply;
    QByteArray data;
    const auto accepts = [&](const QByteArray &frame) {
        return parseReadReply(frame, quint8(address), 16, data);
    };
    if (exchange(readRequest(quint8(address), coefficientRegister(channel), 8), accepts, reply)
        != Exchange::Answered)
        return false;
    for (int k = 0; k < 4; ++k) {
        values[k] = floatFromBytes(data.constData() + 4 * k);
        if (!std::isfinite(values[k]))
            return false;
    }
    return true;
}

bool Collection4306A::GetChannel(int Channel, QString &C1, QString &C2, QString &C3, QString &C4)
{
    Coefficients values;
    if (!readChannel(Channel, values))
        return fail(QStringLiteral("coefficients of channel %1 not read").arg(Channel), m_link->isOpen());
    C1 = QString::number(double(values[0]), 'f', 8);
    C2 = QString::number(double(values[1]), 'f', 8);
    C3 = QString::number(double(values[2]), 'f', 8);
    C4 = QString::number(double(values[3]), 'f', 8);
    return true;
}

QString Collection4306A::CRC16(QString hex)
{
    return crc16Hex(hex);
}

QString Collection4306A::floatToHex(float value)
{
    return Protocol4306A::floatToHex(value);
}

float Collection4306A::hexToFloat(QString hex)
{
    float value = 0;
    return Protocol4306A::hexToFloat(hex, value) ? value : 0.0f;
}
