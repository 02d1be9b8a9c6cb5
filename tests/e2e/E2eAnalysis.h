#pragma once
// The figures a certificate and an original record must show, worked out
// again from the stored samples alone, without the program's own analysis
// code: plateau detection against the uniformity cycle file, the uniformity
// table (set temperature, probe means, spread, overall mean, U = 2s) and the
// heating and cooling rates. Temperatures in ℃, the unit the test runs in.

#include <QDateTime>
#include <QList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <optional>

namespace E2eAnalysis {

struct Row {
    QDateTime time;
    QVector<double> values;
};

struct Step {
    double temperature;
    double minutes;
};

struct UniformityRow {
    double setTemperature = 0;
    QVector<double> probeMeans;
    double spread = 0;
    double overallMean = 0;
    double expandedUncertainty = 0;   // 2 s, s the deviation of the probe means
};

struct Rates {
    double heatingStart = 0, heatingEnd = 0, coolingStart = 0, coolingEnd = 0;
    double heatingSeconds = 0, coolingSeconds = 0;   // to the millisecond
    double heatingRate = 0, coolingRate = 0;
};

inline double mean(const QVector<double> &values, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values.at(i);
    return sum / count;
}

// One segment per step: the rows after the step's plateau start and up to
// 30 s before the end of its hold, the plateau being the first five rows in
// a row whose probe means move by less than the index while the first probe
// sits within 1.5 of the set temperature. Empty when a plateau or its end is
// not found.
inline QList<QList<Row>> segments(const QList<Row> &rows, const QList<Step> &steps, int probes,
                                  double intervalSeconds, double index = 0.1)
{
    QList<QList<Row>> result;
    if (rows.size() <= 5)
        return result;
    int cursor = 0;
    QList<QPair<int, int>> bounds;
    for (const Step &step : steps) {
        const int holdRows = int(step.minutes * 60.0 / intervalSeconds - 30.0 / intervalSeconds);
        QList<double> window;
        bool found = false;
        while (cursor < rows.size()) {
            window.append(mean(rows.at(cursor).values, probes));
            if (window.size() > 5) {
                window.removeFirst();
                bool steady = std::fabs(rows.at(cursor).values.at(0) - step.temperature) < 1.5;
                for (int i = 1; i < window.size() && steady; ++i)
                    steady = std::fabs(window.at(i) - window.at(i - 1)) < index;
                if (steady) {
                    const int start = cursor - 5;
                    if (start + holdRows >= rows.size())
                        return {};
                    bounds.append({start, start + holdRows});
                    cursor = start;
                    found = true;
                    break;
                }
            }
            ++cursor;
        }
        if (!found)
            return {};
    }
    for (const auto &bound : bounds) {
        const QDateTime from = rows.at(bound.first).time;
        const QDateTime to = rows.at(bound.second).time;
        QList<Row> segment;
        for (const Row &row : rows) {
            if (row.time > from && row.time <= to)
                segment.append(row);
        }
        result.append(segment);
    }
    return result;
}

// Sorted by set temperature; of equal set temperatures the first kept.
inline QList<UniformityRow> uniformity(const QList<QList<Row>> &segments, const QList<Step> &steps, int probes)
{
    QList<UniformityRow> table;
    for (int k = 0; k < segments.size(); ++k) {
        const QList<Row> &segment = segments.at(k);
        UniformityRow row;
        row.setTemperature = steps.at(k).temperature;
        row.probeMeans.fill(0.0, probes);
        double lowest = 1e300, highest = -1e300, total = 0;
        for (const Row &sample : segment) {
            for (int p = 0; p < probes; ++p) {
                const double v = sample.values.at(p);
                row.probeMeans[p] += v;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
                total += v;
            }
        }
        for (double &m : row.probeMeans)
            m /= segment.size();
        row.spread = highest - lowest;
        row.overallMean = total / (double(probes) * segment.size());
        double squares = 0;
        for (double m : row.probeMeans)
            squares += (m - row.overallMean) * (m - row.overallMean);
        row.expandedUncertainty = 2.0 * std::sqrt(squares / (probes - 1));
        table.append(row);
    }
    std::stable_sort(table.begin(), table.end(), [](const UniformityRow &a, const UniformityRow &b) {
        if (a.setTemperature != b.setTemperature)
            return a.setTemperature < b.setTemperature;
        return a.probeMeans < b.probeMeans;
    });
    for (int i = table.size() - 1; i >= 1; --i) {
        if (table.at(i).setTemperature == table.at(i - 1).setTemperature)
            table.removeAt(i);
    }
    return table;
}

// Per probe: heating from the first row above T1 + 5 to the first above
// T2 - 5, cooling from the next row below T2 - 5 to the first below T3 + 5;
// the four temperatures and two times are averaged over the probes. The
// times are the stored sample times, to the millisecond; the record shows
// them rounded to whole seconds.
inline std::optional<Rates> rates(const QList<Row> &rows, const QList<Step> &steps, int probes)
{
    if (rows.isEmpty() || steps.size() < 3)
        return std::nullopt;
    const double t1 = steps.at(0).temperature, t2 = steps.at(1).temperature, t3 = steps.at(2).temperature;
    const auto first = [&rows](int from, int probe, auto test) {
        for (int i = from; i < rows.size(); ++i) {
            if (test(rows.at(i).values.at(probe)))
                return i;
        }
        return -1;
    };
    Rates r;
    qint64 heating = 0, cooling = 0;
    for (int p = 0; p < probes; ++p) {
        const int i1 = first(0, p, [&](double v) { return v > t1 + 5; });
        const int i2 = i1 < 0 ? -1 : first(i1, p, [&](double v) { return v > t2 - 5; });
        const int i3 = i2 < 0 ? -1 : first(i2, p, [&](double v) { return v < t2 - 5; });
        const int i4 = i3 < 0 ? -1 : first(i3, p, [&](double v) { return v < t3 + 5; });
        if (i4 < 0)
            return std::nullopt;
        r.heatingStart += rows.at(i1).values.at(p);
        r.heatingEnd += rows.at(i2).values.at(p);
        heating += rows.at(i1).time.msecsTo(rows.at(i2).time);
        r.coolingStart += rows.at(i3).values.at(p);
        r.coolingEnd += rows.at(i4).values.at(p);
        cooling += rows.at(i3).time.msecsTo(rows.at(i4).time);
    }
    r.heatingStart /= probes;
    r.heatingEnd /= probes;
    r.coolingStart /= probes;
    r.coolingEnd /= probes;
    r.heatingSeconds = std::llround(double(heating) / probes) / 1000.0;
    r.coolingSeconds = std::llround(double(cooling) / probes) / 1000.0;
    if (r.heatingSeconds <= 0 || r.coolingSeconds <= 0)
        return std::nullopt;
    // The rate is worked out on the figures the record prints: temperatures
    // with the reports' 2 decimals, the time to the millisecond.
    const auto printed = [](double v) { return std::round(v * 100) / 100; };
    r.heatingRate = (printed(r.heatingEnd) - printed(r.heatingStart)) / r.heatingSeconds;
    r.coolingRate = (printed(r.coolingStart) - printed(r.coolingEnd)) / r.coolingSeconds;
    return r;
}

} // namespace E2eAnalysis
