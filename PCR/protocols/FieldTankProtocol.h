#pragma once
// Temperature bath wire protocol without I/O: reply framing, reply parsers,
// number formats and the model table.

#include <QByteArray>
#include <QList>
#include <QString>

namespace FieldTankProtocol {

// The bath's rule: once the buffer ends with a line feed it is one reply
// (which may hold several lines); a lone line feed is dropped.
void frameReplies(QByteArray &buffer, QList<QByteArray> &replies);

// Replies joined as the driver hands them out: UTF-8, CR and LF removed.
QString joinReplies(const QList<QByteArray> &replies);

// "r:" / "set:" replies: prefix, then a finite number; blanks and the letter
// C may appear anywhere. False for anything else.
bool parseValue(const QString &reply, const QString &prefix, double &value);

// "sn:" reply: the text after the first ":".
bool parseSerial(const QString &reply, QString &serial);

// Set point as sent: exactly two decimals.
QString setPointText(double value);
// True when a read-back set point shows the same two-decimal value as sent.
bool sameSetPoint(const QString &sent, double readBack);

// Coefficient as sent: 6 significant digits, the shorter of fixed and
// exponent notation. False for a text that is not a finite number.
bool coefficientText(const QString &text, QString &out);

struct Model {
    const char *name;
    const char *resolution;
    const char *min;
    const char *max;
};
const QList<Model> &models();

} // namespace FieldTankProtocol
