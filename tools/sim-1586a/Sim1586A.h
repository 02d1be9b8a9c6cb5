#pragma once
// Fluke 1586A stand-in: answers the SCPI lines the driver sends. "*IDN?"
// gives the identity, "READ?" one value per enabled channel, "*RST" clears
// the channels; every other line is only recorded.

#include "SimLink.h"

#include <QRandomGenerator>
#include <QStringList>

#include <functional>

class Sim1586A : public SimLink
{
    Q_OBJECT
public:
    explicit Sim1586A(QObject *parent = nullptr);

    void setIdentity(const QString &identity) { m_identity = identity; }
    QString identity() const { return m_identity; }
    // The temperature in ℃ every enabled channel reads; noise is a uniform
    // ± amplitude added to each reading.
    void setTemperature(double celsius) { m_temperature = celsius; }
    void setNoise(double amplitude) { m_noise = amplitude; }
    // Reads follow this source (the bath a probe set is calibrated in)
    // instead of the fixed temperature; an empty function restores it.
    void setTemperatureSource(std::function<double()> source) { m_source = std::move(source); }
    // Replaces the whole "READ?" answer line (without line end) until cleared
    // with a null text.
    void setReadReply(const QString &line) { m_readReply = line; }
    QStringList enabledChannels() const { return m_channels; }

protected:
    void handleLine(const QString &line) override;

private:
    QString m_identity = QStringLiteral("FLUKE,1586A,3418007,1.02/1.00");
    double m_temperature = 25.0;
    double m_noise = 0.0;
    std::function<double()> m_source;
    QString m_readReply;
    QStringList m_channels;
    bool m_fahrenheit = false;
    QRandomGenerator m_random{1586};
};
