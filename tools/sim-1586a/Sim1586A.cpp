/*
 * Answers the instrument's text commands one line at a time, where READ? reports by the channel
 * list and unit that earlier ROUT, UNIT and *RST lines left behind.
 */
#include "Sim1586A.h"

#include <QRegularExpression>

Sim1586A::Sim1586A(QObject *parent) : SimLink(parent) {}

void Sim1586A::handleLine(const QString &raw)
{
    const QString line = raw.trimmed();
    const QString upper = line.toUpper();
    if (upper == "*IDN?") {
        reply(m_identity.toUtf8() + "\r\n", "#\x7f?IDN\x01garbage\r\n");
    } else if (upper == "READ?") {
        QByteArray text;
        if (!m_readReply.isNull()) {
            text = m_readReply.toUtf8();
        } else {
            QStringList values;
            // With no channel enabled one value is still made, so the list is never empty.
            const int count = qMax(1, m_channels.size());
            const double base = m_source ? m_source() : m_temperature;
            for (int i = 0; i < count; ++i) {
                double v = base + (m_random.generateDouble() * 2.0 - 1.0) * m_noise;
                // Noise is added in ℃ before the conversion, so an amplitude of 0.5 becomes up to
                // 0.9 °F.
                if (m_fahrenheit)
                    v = v * 9.0 / 5.0 + 32.0;
                values << QString::number(v, 'E', 6);
            }
            text = values.join(',').toUtf8();
        }
        reply(text + "\r\n", "+2.5#1?0E+0x1\r\n");
    } else if (upper == "*RST") {
        m_channels.clear();
        m_fahrenheit = false;
    } else if (upper.startsWith("UNIT:TEMP ")) {
        m_fahrenheit = upper.endsWith(" F");
    } else if (upper.startsWith("ROUT:CHAN:STAT ")) {
        static const QRegularExpression channelRule(QStringLiteral("^ROUT:CHAN:STAT (ON|OFF),\\(@(\\d+)\\)$"));
        const QRegularExpressionMatch m = channelRule.match(upper);
        if (m.hasMatch()) {
            // Removing first keeps a channel listed once when it is switched on twice, so READ?
            // gains no extra value.
            m_channels.removeAll(m.captured(2));
            if (m.captured(1) == "ON")
                m_channels.append(m.captured(2));
        }
    }
}
