#include "calibration/ExportAnalysis.h"

#include <algorithm>
#include <cmath>

namespace ExportAnalysis {

double Units::temperature(double celsius) const
{
    return fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

double Units::difference(double celsiusDegrees) const
{
    return fahrenheit ? celsiusDegrees * 9.0 / 5.0 : celsiusDegrees;
}

Units unitsFor(const QString &unit)
{
    Units units;
    units.fahrenheit = unit == QStringLiteral("℉");
    return units;
}

bool readSteps(const Tool::Struct_CyclicFile &file, const Units &units, QList<Export::Step> &steps)
{
    steps.clear();
    const int count = file.StepCount.toInt();
    const QStringList temperatures = file.Temperatures.split(',');
    const QStringList times = file.Times.split(',');
    if (count != temperatures.size() || temperatures.size() != times.size())
        return false;
    for (int i = 0; i < count; ++i)
        steps.append(Export::Step{units.temperature(temperatures[i].toDouble()), times[i].toDouble()});
    return true;
}

int checkRateSteps(const QList<Export::Step> &steps, const Units &units)
{
    if (steps.size() < 3)
        return RateStepsTooFew;
    const double t1 = steps[0].Temperature, t2 = steps[1].Temperature, t3 = steps[2].Temperature;
    if (t1 > t2)
        return RateStepsFirstAboveSecond;
    if (t3 > t2)
        return RateStepsThirdAboveSecond;
    const double span = units.difference(RateMinimumSpan);
    if (t2 - t1 < span || t2 - t3 < span)
        return RateStepsSpanTooSmall;
    return RateStepsOk;
}

int uniformityTable(const QList<Export::SampleRow> &rows, const QList<Export::Segment> &segments,
                    const QList<Export::Step> &steps, int probes, Export::UniformityTable &out)
{
    out.clear();
    if (rows.isEmpty())
        return UniformityNoRows;
    if (rows.first().Values.size() != probes || probes <= 0)
        return UniformityProbeMismatch;

    for (int k = 0; k < segments.size(); ++k) {
        const Export::Segment &segment = segments[k];
        if (segment.isEmpty() || k >= steps.size()) {
            out.clear();
            return UniformityBadSegment;
        }
        QVector<double> sums(probes, 0.0);
        double total = 0;
        double lowest = 10000000;
        double highest = -10000000;
        for (const Export::SampleRow &row : segment) {
            if (row.Values.size() != probes) {
                out.clear();
                return UniformityBadSegment;
            }
            for (int p = 0; p < probes; ++p) {
                const double v = row.Values[p];
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
                total += v;
                sums[p] += v;
            }
        }
        const double r = segment.size();
        Export::UniformityRow result;
        result.reserve(probes + 3);
        result.append(steps[k].Temperature);
        for (double sum : sums)
            result.append(sum / r);
        result.append(highest - lowest);
        result.append(total / (probes * r));
        out.append(result);
    }

    // Element by element, a prefix first: by set temperature, then by the
    // probe means. Stable, so equal rows keep the order of their steps.
    std::stable_sort(out.begin(), out.end(), [](const Export::UniformityRow &a, const Export::UniformityRow &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    });
    for (int j = out.size() - 1; j >= 1; --j) {
        if (out[j].first() == out[j - 1].first())
            out.removeAt(j);
    }

    return UniformityOk;
}

namespace {

// Index of the first row from `from` whose value of `probe` passes, or -1.
template <typename Test>
int firstRow(const QList<Export::SampleRow> &rows, int from, int probe, Test passes)
{
    for (int i = from; i < rows.size(); ++i) {
        if (passes(rows[i].Values[probe]))
            return i;
    }
    return -1;
}

} // namespace

int rateTexts(const QList<Export::SampleRow> &rows, const QList<Export::Step> &steps, int probes,
              int decimals, const Units &units, QStringList &out)
{
    if (rows.isEmpty() || probes <= 0 || rows.first().Values.size() != probes) {
        for (int i = 0; i < Export::RateTextCount; ++i)
            out.append(QString());
        return RateOk;
    }
    if (steps.size() < 3)
        return RateMissingSteps;
    const double band = units.difference(RateBand);
    const double t1 = steps[0].Temperature, t2 = steps[1].Temperature, t3 = steps[2].Temperature;

    double heatingStart = 0, heatingEnd = 0, coolingStart = 0, coolingEnd = 0;
    qint64 heatingMs = 0, coolingMs = 0;
    for (int p = 0; p < probes; ++p) {
        // Rows of another value count never reach the analyses.
        const int i1 = firstRow(rows, 0, p, [&](double v) { return v > t1 + band; });
        if (i1 < 0)
            return RateNoHeatingStart;
        const int i2 = firstRow(rows, i1, p, [&](double v) { return v > t2 - band; });
        if (i2 < 0)
            return RateNoHeatingEnd;
        heatingStart += rows[i1].Values[p];
        heatingEnd += rows[i2].Values[p];
        heatingMs += rows[i1].Time.msecsTo(rows[i2].Time);

        const int i3 = firstRow(rows, i2, p, [&](double v) { return v < t2 - band; });
        if (i3 < 0)
            return RateNoCoolingStart;
        const int i4 = firstRow(rows, i3, p, [&](double v) { return v < t3 + band; });
        if (i4 < 0)
            return RateNoCoolingEnd;
        coolingStart += rows[i3].Values[p];
        coolingEnd += rows[i4].Values[p];
        coolingMs += rows[i3].Time.msecsTo(rows[i4].Time);
    }

    const double hs = heatingStart / probes, he = heatingEnd / probes;
    const double cs = coolingStart / probes, ce = coolingEnd / probes;
    // Rates from the mean times as measured, to the millisecond: cut to whole
    // seconds first, 3.9 s would count as 3 and the rate come out 30 % high.
    const double ht = double(heatingMs) / probes / 1000.0, ct = double(coolingMs) / probes / 1000.0;
    // A mean time of 0 s would divide by zero; a negative one comes only from
    // rows out of time order.
    if (ht <= 0 || ct <= 0)
        return RateZeroTime;

    const int d = qMax(0, decimals);
    const QStringList texts{
        QString::number(hs, 'f', d), QString::number(he, 'f', d), QString::number(qRound64(ht)),
        QString::number((he - hs) / ht, 'f', d),
        QString::number(cs, 'f', d), QString::number(ce, 'f', d), QString::number(qRound64(ct)),
        QString::number((cs - ce) / ct, 'f', d),
    };
    out.append(texts);
    return RateOk;
}

} // namespace ExportAnalysis
