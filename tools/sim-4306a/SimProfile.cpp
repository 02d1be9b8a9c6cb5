/*
 * Parses temperature programmes and computes a programme's temperature at a given moment. The
 * parsers write their output list only once the whole text has been accepted, so a failed call
 * leaves the caller's list as it was. Evaluation keeps no state between calls: temperatureAt()
 * walks the first pass from the start temperature, then uses passLength() to skip whole repeats
 * and walks what remains.
 */
#include "SimProfile.h"

#include <QStringList>

#include <cmath>

SimProfile::SimProfile(double start, QList<SimStep> steps, double rampRate, int cycles)
    : m_start(start), m_steps(std::move(steps)), m_rate(rampRate), m_cycles(cycles)
{
}

bool SimProfile::parse(const QString &text, QList<SimStep> &steps, QString *error)
{
    QList<SimStep> parsed;
    const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        bool okTemp = false;
        bool okHold = parts.size() == 2;
        SimStep step;
        step.temperature = parts.value(0).trimmed().toDouble(&okTemp);
        if (okHold)
            step.holdSeconds = parts.value(1).trimmed().toDouble(&okHold) * 60.0;
        if (!okTemp || !okHold || step.holdSeconds < 0 || !std::isfinite(step.temperature)
            || !std::isfinite(step.holdSeconds)) {
            if (error)
                *error = QStringLiteral("bad profile step \"%1\" (expected temperature:minutes)").arg(item);
            return false;
        }
        parsed.append(step);
    }
    if (parsed.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty profile");
        return false;
    }
    steps = parsed;
    return true;
}

bool SimProfile::parseProgrammes(const QString &text, QList<QList<SimStep>> &programmes, QString *error)
{
    QList<QList<SimStep>> parsed;
    // Empty parts are kept here, unlike in parse(), so a trailing or doubled ';' is refused as an
    // empty profile.
    for (const QString &part : text.split(QLatin1Char(';'))) {
        QList<SimStep> steps;
        if (!parse(part, steps, error))
            return false;
        parsed.append(steps);
    }
    programmes = parsed;
    return true;
}

double SimProfile::passLength(double from) const
{
    double length = 0;
    for (const SimStep &step : m_steps) {
        if (m_rate > 0)
            length += std::abs(step.temperature - from) / m_rate;
        length += step.holdSeconds;
        from = step.temperature;
    }
    return length;
}

// Uses up t segment by segment, first a ramp and then a hold. From 25 towards 95 at 3 ℃/s the ramp
// lasts 23.3 s: t = 10 gives 55, while t = 30 leaves 6.7 s to spend in the hold.
bool SimProfile::walk(double &t, double from, double &value) const
{
    for (const SimStep &step : m_steps) {
        const double ramp = m_rate > 0 ? std::abs(step.temperature - from) / m_rate : 0.0;
        if (t < ramp) {
            value = from + (step.temperature > from ? 1 : -1) * m_rate * t;
            return true;
        }
        t -= ramp;
        if (t < step.holdSeconds) {
            value = step.temperature;
            return true;
        }
        t -= step.holdSeconds;
        from = step.temperature;
    }
    return false;
}

double SimProfile::temperatureAt(double seconds) const
{
    if (m_steps.isEmpty())
        return m_start;
    double t = std::max(0.0, seconds);
    double value = m_start;
    if (walk(t, m_start, value))
        return value;
    const double last = m_steps.last().temperature;
    if (m_cycles == 1)
        return last;
    // Later passes start from the last step's temperature and all last as long.
    const double length = passLength(last);
    // With neither ramps nor holds a pass takes no time, and the division below would be by zero.
    if (length <= 0)
        return last;
    const double passes = std::floor(t / length);
    // The first pass is already taken off t: with 3 cycles, passes 0 and 1 are the second and
    // third, and 2 means the programme has ended.
    if (m_cycles > 1 && passes >= m_cycles - 1)
        return last;
    t -= passes * length;
    // Rounding can leave t at the very end of the pass, where walk() finds no segment.
    return walk(t, last, value) ? value : last;
}
