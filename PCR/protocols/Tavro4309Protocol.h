#pragma once
// TAVRO 4309A thermometer protocol without I/O: the command texts with their
// checksum, the measurement frame, and the reassembly of frames from
// Bluetooth LE notifications, which may split a frame into pieces of any size.

#include <QByteArray>
#include <QList>
#include <QString>

namespace Tavro4309 {

// A measurement frame: its first byte counts the bytes that follow (0x17),
// the second is the frame kind (0x05); bytes 18 to 21 hold the temperature
// as a big-endian IEEE 754 single.
constexpr int FrameLength = 24;
constexpr char FrameCount = 0x17;
constexpr char FrameKind = 0x05;
constexpr int TemperatureOffset = 18;

// XOR of the bytes of at most the first 16 hex characters of a command, as
// two lower-case hex digits.
QString checksum(const QString &command);

// Commands as hex text, checksum included.
QString startCommand();   // "0405010000"
QString stopCommand();    // "0405010101"

// A hex text that decodes to at least one whole byte and nothing else.
bool isHexText(const QString &text);

// The frame the thermometer sends for a temperature (used by the fake
// thermometer and the tests). The last byte is the XOR of the others.
QByteArray measurementFrame(float celsius);

// The temperature of one whole frame, rounded to the 6 significant digits
// the single-precision value carries (25.37f reads 25.37). False for a frame
// of another length or kind, and for nan or infinity.
bool decodeTemperature(const QByteArray &frame, double &value);

// Collects notifications into frames. A frame starts at the start of a
// notification, or right after a complete frame within one; it is complete
// when it holds FrameLength bytes. What cannot be a whole frame is dropped,
// never decoded:
//  - a notification that starts a new frame while one is unfinished (the
//    unfinished one lost a piece);
//  - a piece that does not continue a frame and does not start one;
//  - a complete frame followed, in the same notification, by bytes that do
//    not start a frame (it was joined across a lost piece);
//  - a complete frame holding nan or infinity.
class FrameAssembler
{
public:
    // Adds one notification and appends the temperature of every frame it
    // completes, oldest first.
    void push(const QByteArray &notification, QList<double> &values);
    void clear();
    // Frames and pieces dropped since construction.
    int dropped() const { return m_dropped; }
    // Bytes of the frame still waiting for its other pieces.
    int pending() const { return m_frame.size(); }

private:
    void drop();

    QByteArray m_frame;
    int m_dropped = 0;
};

} // namespace Tavro4309
