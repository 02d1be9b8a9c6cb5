/*
 * Builds and recognises the binary frames of both directions, each closed by a CRC-16. Received
 * bytes gather in a buffer owned by the caller; one shared loop cuts frames off its front, asking
 * a scanner whether the bytes there are a complete frame, the start of one or neither. The parsers
 * then check address, function and length, and test the CRC again, so they do not depend on the
 * framing having run. Registers, counts and the CRC travel high byte first, floats low byte first.
 */
#include "protocols/Protocol4306A.h"

#include <algorithm>
#include <cstring>

namespace Protocol4306A {

namespace {

// Frames are at most 260 bytes; looking further ahead only costs time.
constexpr int LookAheadLimit = 1024;

quint8 byteAt(const QByteArray &bytes, int i)
{
    return quint8(bytes.at(i));
}

void appendWord(QByteArray &frame, quint16 value)
{
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
}

bool isHexDigits(const QString &text)
{
    for (QChar c : text) {
        const char l = c.toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || (l >= 'A' && l <= 'F')))
            return false;
    }
    return true;
}

using Scanner = Scan (*)(const QByteArray &, int, int &);

// Offset of the first complete frame after position 0, or -1.
int nextCompleteFrame(const QByteArray &buffer, int address, Scanner scan)
{
    // The search starts at 1 because position 0 has already answered NeedMore. fromRawData makes a
    // view without copying, valid only while the buffer stays unchanged, which holds during the
    // scan.
    const int limit = std::min<int>(buffer.size(), LookAheadLimit);
    for (int offset = 1; offset < limit; ++offset) {
        int length = 0;
        if (scan(QByteArray::fromRawData(buffer.constData() + offset, buffer.size() - offset), address, length)
            == Scan::Complete)
            return offset;
    }
    return -1;
}

// Each turn either removes at least one byte or returns, so the loop ends: with an empty buffer,
// or with a front that may still grow into a frame.
void takeFrames(QByteArray &buffer, int address, Scanner scan, QList<QByteArray> &frames)
{
    while (!buffer.isEmpty()) {
        int length = 0;
        switch (scan(buffer, address, length)) {
        case Scan::NeedMore: {
            // Stray bytes can look like the head of a long frame and would hold
            // back a real frame behind them; a complete frame further on wins.
            const int next = nextCompleteFrame(buffer, address, scan);
            if (next < 0)
                return;
            buffer.remove(0, next);
            break;
        }
        case Scan::Invalid:
            // Only one byte goes, because a real frame may begin at the very next one.
            buffer.remove(0, 1);
            break;
        case Scan::Complete:
            frames.append(buffer.left(length));
            buffer.remove(0, length);
            break;
        }
    }
}

// Too few bytes means waiting, not failure; the CRC can be judged only once the whole length is
// there. outLength is set for a complete frame only.
Scan checkLength(const QByteArray &buffer, int length, int &outLength)
{
    if (buffer.size() < length)
        return Scan::NeedMore;
    if (!crcMatches(buffer.left(length)))
        return Scan::Invalid;
    outLength = length;
    return Scan::Complete;
}

Scan scanReplyAt(const QByteArray &buffer, int address, int &length)
{
    return scanReply(buffer, address, length);
}

// Requests are accepted for any address; the unused parameter only gives this the Scanner
// signature.
Scan scanRequestAt(const QByteArray &buffer, int, int &length)
{
    return scanRequest(buffer, length);
}

} // namespace

quint16 crc16(const QByteArray &bytes)
{
    // The Modbus CRC: start value 0xFFFF, bits taken lowest first, polynomial 0xA001. The bytes 01
    // 03 00 00 00 0A give 0xCDC5.
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray appendCrc(QByteArray frame)
{
    // appendWord puts the high byte first, so 0xCDC5 goes out as CD C5, the reverse of standard
    // Modbus RTU. crcMatches reads it in the same order, and the two must change together.
    appendWord(frame, crc16(frame));
    return frame;
}

bool crcMatches(const QByteArray &frame)
{
    // Two CRC bytes and at least one byte for them to cover.
    if (frame.size() < 3)
        return false;
    const int n = frame.size() - 2;
    const quint16 sent = quint16(byteAt(frame, n) << 8 | byteAt(frame, n + 1));
    return crc16(frame.left(n)) == sent;
}

QByteArray floatBytes(float value)
{
    quint32 bits;
    // memcpy takes the bit pattern without breaking the aliasing rules, and the shifts fix the
    // byte order whatever the host's is: 1.0 is 0x3F800000 and becomes 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xFF);
    return bytes;
}

float floatFromBytes(const char *bytes)
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= quint32(quint8(bytes[i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString crc16Hex(const QString &hex)
{
    const quint16 crc = crc16(QByteArray::fromHex(hex.toLatin1()));
    // Padding keeps leading zeros: 0x0A1B gives "0a1b", not "a1b".
    return QString::number(crc, 16).rightJustified(4, QLatin1Char('0'));
}

QString floatToHex(float value)
{
    return QString::fromLatin1(floatBytes(value).toHex());
}

bool hexToFloat(const QString &hex, float &value)
{
    // fromHex skips characters that are not hex digits, so without this check a bad text could
    // give fewer than the four bytes read below. "0000803f" gives 1.0.
    if (hex.size() != 8 || !isHexDigits(hex))
        return false;
    value = floatFromBytes(QByteArray::fromHex(hex.toLatin1()).constData());
    return true;
}

quint16 coefficientRegister(int channel)
{
    // Channels lie two registers apart: channel 3 starts 6 after channel 0.
    return quint16(CoefficientRegister + 2 * channel);
}

QByteArray handshakeRequest()
{
    return readRequest(0x01, HandshakeRegister, 1);
}

QByteArray readRequest(quint8 address, quint16 reg, quint16 count)
{
    QByteArray frame;
    frame.append(char(address));
    frame.append(char(ReadFunction));
    appendWord(frame, reg);
    appendWord(frame, count);
    return appendCrc(frame);
}

QByteArray writeRequest(quint8 address, quint16 reg, const Coefficients &values)
{
    QByteArray frame;
    frame.append(char(address));
    frame.append(char(WriteFunction));
    appendWord(frame, reg);
    appendWord(frame, 0x0008);
    // The byte count is fixed at 16, which is four floats of 4 bytes, so values must hold exactly
    // four. The scanners derive the frame length from this byte: 9 + 16 = 25.
    frame.append(char(0x10));
    for (float v : values)
        frame += floatBytes(v);
    return appendCrc(frame);
}

QByteArray readReply(quint8 address, const QByteArray &data)
{
    QByteArray frame;
    frame.append(char(address));
    frame.append(char(ReadFunction));
    // The count is a single byte, so data may hold at most 255 bytes.
    frame.append(char(data.size()));
    frame += data;
    return appendCrc(frame);
}

QByteArray errorReply(quint8 address, quint8 function, quint8 code)
{
    QByteArray frame;
    frame.append(char(address));
    // The top bit of the function code marks an error reply; scanReply looks for the same bit.
    frame.append(char(function | 0x80));
    frame.append(char(code));
    return appendCrc(frame);
}

Scan scanReply(const QByteArray &buffer, int address, int &length)
{
    if (buffer.isEmpty())
        return Scan::NeedMore;
    // A negative address accepts every sender. Checking it before the length lets a foreign byte
    // be dropped at once instead of waiting for more.
    if (address >= 0 && byteAt(buffer, 0) != address)
        return Scan::Invalid;
    if (buffer.size() < 2)
        return Scan::NeedMore;
    const quint8 function = byteAt(buffer, 1);
    if (function == ReadFunction) {
        if (buffer.size() < 3)
            return Scan::NeedMore;
        // Address, function, count and two CRC bytes make 5; with 4 data bytes the frame is 9
        // long.
        return checkLength(buffer, 5 + byteAt(buffer, 2), length);
    }
    if (function == WriteFunction) {
        if (buffer.size() < 7)
            return Scan::NeedMore;
        // A write reply has the layout of the request it echoes, with the byte count at position 6
        // after address, function and two words.
        return checkLength(buffer, 9 + byteAt(buffer, 6), length);
    }
    if (function == (ReadFunction | 0x80) || function == (WriteFunction | 0x80))
        return checkLength(buffer, 5, length);
    return Scan::Invalid;
}

Scan scanRequest(const QByteArray &buffer, int &length)
{
    if (buffer.size() < 2)
        return Scan::NeedMore;
    const quint8 function = byteAt(buffer, 1);
    // A read request has no data part: address, function, two words and the CRC always make 8
    // bytes.
    if (function == ReadFunction)
        return checkLength(buffer, 8, length);
    if (function == WriteFunction) {
        if (buffer.size() < 7)
            return Scan::NeedMore;
        return checkLength(buffer, 9 + byteAt(buffer, 6), length);
    }
    return Scan::Invalid;
}

void takeReplies(QByteArray &buffer, int address, QList<QByteArray> &frames)
{
    takeFrames(buffer, address, scanReplyAt, frames);
}

void takeRequests(QByteArray &buffer, QList<QByteArray> &frames)
{
    takeFrames(buffer, -1, scanRequestAt, frames);
}

bool parseReadReply(const QByteArray &frame, quint8 address, int byteCount, QByteArray &data)
{
    // The size is tested first, so the fixed positions read below exist.
    if (frame.size() != 5 + byteCount || !crcMatches(frame))
        return false;
    if (byteAt(frame, 0) != address || byteAt(frame, 1) != ReadFunction || byteAt(frame, 2) != byteCount)
        return false;
    data = frame.mid(3, byteCount);
    return true;
}

bool isHandshakeReply(const QByteArray &frame, quint8 &address)
{
    QByteArray data;
    // The size test must come first, since byteAt(frame, 0) needs a byte to read. The frame's own
    // address is passed as the expected one, so any sender passes; the address handed out is the
    // single data byte.
    if (frame.size() != 6 || !parseReadReply(frame, byteAt(frame, 0), 1, data))
        return false;
    address = byteAt(data, 0);
    return true;
}

bool isWriteReply(const QByteArray &frame, const QByteArray &request)
{
    // The unit echoes the request; address, function, register and byte
    // count must be those of the request.
    if (frame.size() != request.size() || frame.size() < 9 || !crcMatches(frame))
        return false;
    // These seven bytes end with the byte count, so the echoed coefficients themselves are not
    // compared.
    return frame.left(7) == request.left(7);
}

} // namespace Protocol4306A
