/*
 * Simulates a bath whose temperature approaches its set point exponentially, and answers its text
 * commands. No timer drives the model: advance() catches up on the elapsed time whenever the
 * temperature is read or the set point changes.
 */
#include "SimBath.h"

#include <cmath>

namespace {
const char *const CoefficientNames[] = {"Rtp", "A", "B", "C", "A4", "B4"};
}

SimBath::SimBath(QObject *parent) : SimLink(parent)
{
    // advance() calls restart(), which needs a timer that has been started.
    m_clock.start();
}

// After one m_tau about 37 % of the gap is left: from 25 towards 95 that gives 69.2. Many short
// steps add up to the same result as one long one, so the polling rate does not matter.
void SimBath::advance()
{
    const double seconds = m_clock.restart() / 1000.0 * m_speed;
    m_temperature = m_setPoint + (m_temperature - m_setPoint) * std::exp(-seconds / m_tau);
}

double SimBath::temperature()
{
    advance();
    return m_temperature;
}

void SimBath::setTemperature(double celsius)
{
    advance();
    m_temperature = m_setPoint = celsius;
}

void SimBath::handleLine(const QString &raw)
{
    const QString line = raw.trimmed();
    if (line == "sn") {
        reply("sn:" + m_serial.toUtf8() + "\r\n", "s#:\x01?" + m_serial.toUtf8() + "\r\n");
    } else if (line == "r") {
        // The noise is uniform within ±m_noise and touches only the reply, not the bath's own
        // temperature.
        const double noisy = temperature() + (m_random.generateDouble() * 2.0 - 1.0) * m_noise;
        reply("r: " + QByteArray::number(noisy, 'f', 2) + " C\r\n", "r: #?.x! C\r\n");
    } else if (line == "s") {
        reply("set: " + QByteArray::number(m_setPoint, 'f', 2) + " C\r\n", "set: ?#.!x C\r\n");
    } else if (line.contains('=')) {
        const QString name = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (name == "s") {
            bool ok = false;
            const double target = value.toDouble(&ok);
            if (ok) {
                // Time already passed must count towards the old set point before the new one
                // takes over.
                advance();
                m_setPoint = target;
            }
            reply("OK\r\n", "O#\r\n");
            return;
        }
        // Coefficient values are acknowledged but not stored; other names get a plain OK, and an
        // unknown line without '=' gets no reply.
        for (const char *coefficient : CoefficientNames) {
            if (name == QLatin1String(coefficient)) {
                const QByteArray ack = QByteArray(coefficient) + " Save!\r\n";
                reply(ack, QByteArray(coefficient) + " Sa#e?\r\n");
                return;
            }
        }
        reply("OK\r\n", "O#\r\n");
    }
}
