#pragma once
// Temperature programme of the simulated unit: from a start temperature, ramp
// at a fixed rate to each step's temperature and hold it, step after step;
// the list repeats for a number of cycles (0: for ever), then the last
// temperature is held.

#include <QList>
#include <QString>

struct SimStep {
    double temperature = 25.0;   // ℃
    double holdSeconds = 0.0;
};

class SimProfile
{
public:
    SimProfile() = default;
    SimProfile(double start, QList<SimStep> steps, double rampRate, int cycles = 0);

    // "95:0.5,60:0.5,72:0.5": temperature in ℃ and hold time in minutes.
    static bool parse(const QString &text, QList<SimStep> &steps, QString *error = nullptr);
    // Several programmes separated by ";": "95:1,60:1,72:1;60:1,95:1,60:1".
    static bool parseProgrammes(const QString &text, QList<QList<SimStep>> &programmes,
                                QString *error = nullptr);

    double temperatureAt(double seconds) const;

private:
    // Walks one pass through the steps starting at 'from'. Returns true and
    // sets value when t falls inside the pass; otherwise t is reduced by the
    // pass's length.
    bool walk(double &t, double from, double &value) const;
    double passLength(double from) const;

    double m_start = 25.0;
    QList<SimStep> m_steps;
    double m_rate = 0.0;   // ℃/s; 0 or less jumps at once
    int m_cycles = 0;
};
