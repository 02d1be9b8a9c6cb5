/*
 * Cuts the bath's replies out of a receive buffer, parses them and formats the numbers sent to it.
 * The functions keep no state: the caller owns the buffer, and a parser that returns false leaves
 * its output argument untouched.
 */
#include "protocols/FieldTankProtocol.h"

#include <cmath>

namespace FieldTankProtocol {

void frameReplies(QByteArray &buffer, QList<QByteArray> &replies)
{
    // Bytes after an inner line feed hold the whole buffer back: "a\nb" waits, and "a\nb\n" goes
    // out as one reply.
    if (!buffer.endsWith('\n'))
        return;
    if (buffer.size() != 1)
        replies.append(buffer);
    buffer.clear();
}

QString joinReplies(const QList<QByteArray> &replies)
{
    QString text;
    for (const QByteArray &reply : replies)
        text += QString::fromUtf8(reply);
    text.remove('\r');
    text.remove('\n');
    return text;
}

bool parseValue(const QString &reply, const QString &prefix, double &value)
{
    if (!reply.startsWith(prefix))
        return false;
    QString text = reply;
    text.remove(' ');
    text.remove('C');
    bool ok = false;
    const double v = text.section(':', 1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseSerial(const QString &reply, QString &serial)
{
    if (!reply.startsWith(QStringLiteral("sn:")))
        return false;
    serial = reply.section(':', 1);
    return true;
}

QString setPointText(double value)
{
    return QString::number(value, 'f', 2);
}

bool sameSetPoint(const QString &sent, double readBack)
{
    // Hundredths as integers, so that -0.00 and 0.00 or 37.5 and 37.50 agree.
    return std::llround(sent.toDouble() * 100.0) == std::llround(readBack * 100.0);
}

bool coefficientText(const QString &text, QString &out)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // 0.0039083 stays "0.0039083", while 0.0000005775 becomes "5.775e-07".
    out = QString::number(value, 'g', 6);
    return true;
}

const QList<Model> &models()
{
    static const QList<Model> table = {
        {"RKB-1L", "0.01", "-20", "150"},
        {"RKB-2L", "0.01", "-45", "150"},
        {"RKB-3L", "0.01", "-80", "100"},
        {"RKB-4L", "0.01", "35", "95"},
        {"RKB-5H", "0.01", "35", "300"},
    };
    return table;
}

} // namespace FieldTankProtocol
