#pragma once
// Temperature bath stand-in. The bath temperature follows the set point as a
// first-order lag with time constant tau; `speed` multiplies the passing of
// time so that a test bath settles in seconds. Replies:
//   sn -> "sn:<serial>", r -> "r: 25.03 C", s -> "set: 37.50 C",
//   Rtp=/A=/B=/C=/A4=/B4= -> "<name> Save!", other settings -> "OK".

#include "SimLink.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

class SimBath : public SimLink
{
    Q_OBJECT
public:
    explicit SimBath(QObject *parent = nullptr);

    void setSerial(const QString &serial) { m_serial = serial; }
    void setTimeConstant(double seconds) { m_tau = seconds > 0 ? seconds : 1e-3; }
    void setSpeed(double factor) { advance(); m_speed = factor > 0 ? factor : 1.0; }
    void setNoise(double amplitude) { m_noise = amplitude; }
    // Jumps the bath (and its set point) to this temperature.
    void setTemperature(double celsius);

    double temperature();   // without noise
    double setPoint() const { return m_setPoint; }

protected:
    void handleLine(const QString &line) override;

private:
    void advance();

    QString m_serial = QStringLiteral("RKB2L-20240117");
    double m_temperature = 25.0;
    double m_setPoint = 25.0;
    double m_tau = 60.0;
    double m_speed = 1.0;
    double m_noise = 0.0;
    QElapsedTimer m_clock;
    QRandomGenerator m_random{2105};
};
