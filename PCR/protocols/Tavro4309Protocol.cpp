/*
 * Joins incoming notifications into 24-byte measurement frames and turns them into temperatures,
 * and builds the command texts and sample frames of the same protocol. push() adds a piece to the
 * bytes left in m_frame, cuts off whole frames and passes them to decodeTemperature(). m_frame and
 * m_dropped carry over from one push() to the next, so pieces must arrive in order; clear()
 * forgets the partial frame but keeps the count.
 */
#include "protocols/Tavro4309Protocol.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace Tavro4309 {

namespace {

// True when the bytes may be the beginning of a frame: as far as they go,
// they show the byte count and the frame kind.
bool startsFrame(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.at(0) != FrameCount)
        return false;
    return bytes.size() < 2 || bytes.at(1) == FrameKind;
}

// A lone 0x17 may be data inside a frame, so a pending frame is given up only when both header
// bytes match.
bool startsWholeHeader(const QByteArray &bytes)
{
    return bytes.size() >= 2 && startsFrame(bytes);
}

} // namespace

QString checksum(const QString &command)
{
    const QString text = command.left(16);
    quint8 sum = 0;
    for (int i = 0; i + 1 < text.size(); i += 2) {
        bool ok = false;
        // A pair that is not hex converts to 0 and leaves the XOR as it was. For 04050100 the sum
        // is 04^05^01^00 = 00.
        sum ^= quint8(text.mid(i, 2).toUInt(&ok, 16));
    }
    return QString::number(sum, 16).rightJustified(2, QLatin1Char('0'));
}

QString startCommand()
{
    const QString command = QStringLiteral("04050100");
    return command + checksum(command);
}

QString stopCommand()
{
    const QString command = QStringLiteral("04050101");
    return command + checksum(command);
}

bool isHexText(const QString &text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

QByteArray measurementFrame(float celsius)
{
    QByteArray frame(FrameLength, '\0');
    frame[0] = FrameCount;
    frame[1] = FrameKind;
    quint32 bits = 0;
    std::memcpy(&bits, &celsius, sizeof bits);
    qToBigEndian(bits, frame.data() + TemperatureOffset);
    char sum = 0;
    for (int i = 0; i < FrameLength - 1; ++i)
        sum ^= frame.at(i);
    // For 25.0f the value bytes are 41 c8 00 00, so this byte is 17^05^41^c8 = 9b.
    frame[FrameLength - 1] = sum;
    return frame;
}

bool decodeTemperature(const QByteArray &frame, double &value)
{
    if (frame.size() != FrameLength || !startsWholeHeader(frame))
        return false;
    const quint32 bits = qFromBigEndian<quint32>(frame.constData() + TemperatureOffset);
    float celsius = 0;
    std::memcpy(&celsius, &bits, sizeof celsius);
    if (!std::isfinite(celsius))
        return false;
    value = QString::number(double(celsius), 'g', 6).toDouble();
    return true;
}

void FrameAssembler::push(const QByteArray &notification, QList<double> &values)
{
    if (notification.isEmpty())
        return;
    if (!m_frame.isEmpty() && startsWholeHeader(notification))
        drop();   // the unfinished frame lost a piece
    if (m_frame.isEmpty() && !startsFrame(notification)) {
        ++m_dropped;   // a piece of a frame whose start was lost
        return;
    }
    QByteArray data = m_frame + notification;
    m_frame.clear();
    int pos = 0;
    while (data.size() - pos >= FrameLength) {
        const QByteArray frame = data.mid(pos, FrameLength);
        pos += FrameLength;
        // Values already appended from earlier frames of this notification stay; the frame and the
        // tail count as one drop each.
        if (pos < data.size() && !startsFrame(data.mid(pos, 2))) {
            // Whatever follows is no frame start, so this one was joined
            // across a lost piece: neither can be trusted.
            m_dropped += 2;
            return;
        }
        double value = 0;
        if (decodeTemperature(frame, value))
            values.append(value);
        else
            ++m_dropped;
    }
    m_frame = data.mid(pos);
    // Catches a pending lone 0x17 whose next piece does not begin with 0x05: the kind byte could
    // not be checked until now.
    if (!m_frame.isEmpty() && !startsFrame(m_frame))
        drop();
}

void FrameAssembler::clear()
{
    m_frame.clear();
}

void FrameAssembler::drop()
{
    m_frame.clear();
    ++m_dropped;
}

} // namespace Tavro4309
