#pragma once
// Wire protocol of the 4306A acquisition unit, without any I/O: frame
// building, CRC-16, the float codec and the framing of byte streams.
//
// Frames (bytes):
//   read request   addr 03 reg(2) count(2) crc(2)
//   read reply     addr 03 n data(n) crc(2)
//   write request  addr 10 reg(2) 0008 10 data(16) crc(2)
//   write reply    the request echoed (25 bytes)
//   error reply    addr fn|80 code crc(2)
// The CRC is CRC-16/MODBUS sent high byte first. Floats are IEEE 754 single
// precision, least significant byte first.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace Protocol4306A {

constexpr quint8 ReadFunction = 0x03;
constexpr quint8 WriteFunction = 0x10;
constexpr quint16 HandshakeRegister = 0x0001;
constexpr quint16 TemperatureRegister = 0x0100;
constexpr quint16 ResistanceRegister = 0x0200;
constexpr quint16 IdentityRegister = 0x1000;
constexpr quint16 IdentityRegisters = 5;
constexpr quint16 CoefficientRegister = 0x0010;   // channel i at + 2 * i
constexpr int ChannelCount = 16;
constexpr int IdentityBytes = 10;

using Coefficients = std::array<float, 4>;

quint16 crc16(const QByteArray &bytes);
QByteArray appendCrc(QByteArray frame);        // CRC high byte first
bool crcMatches(const QByteArray &frame);      // last two bytes are its CRC

QByteArray floatBytes(float value);            // 4 bytes, least significant first
float floatFromBytes(const char *bytes);

// The hex-text forms the driver exposes; lower case.
QString crc16Hex(const QString &hex);          // "010300010001" -> "cad5"
QString floatToHex(float value);               // -4.0 -> "000080c0"
// False unless hex is exactly eight hex digits.
bool hexToFloat(const QString &hex, float &value);

quint16 coefficientRegister(int channel);

QByteArray handshakeRequest();                 // 01 03 0001 0001 ca d5
QByteArray readRequest(quint8 address, quint16 reg, quint16 count);
QByteArray writeRequest(quint8 address, quint16 reg, const Coefficients &values);
QByteArray readReply(quint8 address, const QByteArray &data);
QByteArray errorReply(quint8 address, quint8 function, quint8 code);

// One step of the accumulator over the bytes received so far.
enum class Scan { NeedMore, Invalid, Complete };

// Replies as the unit sends them. With address >= 0 a frame must start with
// that address byte. On Complete, length is the frame's size.
Scan scanReply(const QByteArray &buffer, int address, int &length);
// Requests as the unit receives them.
Scan scanRequest(const QByteArray &buffer, int &length);

// Cuts every complete frame off the front of buffer, dropping one byte at a
// time where no valid frame starts (resynchronisation). A partial frame stays.
void takeReplies(QByteArray &buffer, int address, QList<QByteArray> &frames);
void takeRequests(QByteArray &buffer, QList<QByteArray> &frames);

// Reply checks: the frame must come from address with the expected function
// and length fields. data receives the payload of a read reply.
bool parseReadReply(const QByteArray &frame, quint8 address, int byteCount, QByteArray &data);
bool isHandshakeReply(const QByteArray &frame, quint8 &address);
bool isWriteReply(const QByteArray &frame, const QByteArray &request);

} // namespace Protocol4306A
