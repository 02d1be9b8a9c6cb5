#pragma once
// Fluke 1586A wire protocol without I/O: reply framing, the SCPI lines that
// configure one channel, and the reply parsers. Lines are given without their
// CR LF ending.

#include "protocols/Channel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Fluke1586A {

// Cuts every line (up to and including its LF) off the front of buffer.
void frameLines(QByteArray &buffer, QList<QByteArray> &replies);

// Reply bytes as the driver hands them out: UTF-8, every CR and LF removed.
QString replyText(const QByteArray &reply);

// "RATE FAST" for "快速", "RATE MED" for "中速", "RATE SLOW" for "慢速",
// "RATE " for any other text.
QString rateLine(const QString &speed);

// The lines that configure the channel: the unit line if any, then the
// channel commands each with its "(@channel)" suffix. False (and no lines)
// when the record cannot go out safely: a coefficient or setting the commands
// use that is not a finite number, or a text holding CR, LF or ";".
bool channelLines(const Struct_Channel &channel, QStringList &lines);

// A "READ?" reply holding exactly one finite number.
bool parseReading(const QString &reply, double &value);

// An "*IDN?" reply of a Fluke instrument.
bool isIdentity(const QString &reply);

} // namespace Fluke1586A
