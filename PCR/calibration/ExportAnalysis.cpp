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

// A figure printed with `decimals` decimals as a whole number of its last digit.
qint64 lastDigits(const QString &text, int decimals)
{
    return qRound64(text.toDouble() * std::pow(10.0, decimals));
}

// (end − start) / time worked out exactly on the printed figures, as by hand,
// and rounded to `decimals` half away from zero, as every other figure of the
// reports is.
QString rateText(const QString &start, const QString &end, const QString &time, int decimals)
{
    const qint64 numerator = (lastDigits(end, decimals) - lastDigits(start, decimals)) * 1000;
    const qint64 ms = lastDigits(time, 3);
    const qint64 magnitude = qAbs(numerator);
    qint64 q = magnitude / ms;
    const qint64 twiceRest = 2 * (magnitude % ms);
    if (twiceRest >= ms)
        ++q;
    const qint64 scale = qint64(std::llround(std::pow(10.0, decimals)));
    QString text = QString::number(q / scale);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(q % scale).rightJustified(decimals, QLatin1Char('0'));
    return numerator < 0 && q != 0 ? QLatin1Char('-') + text : text;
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

    // The original record prints the start and end temperatures and the time
    // of each rate; the certificate's rate is worked out from those printed
    // figures, so that it can be recomputed from the record to its last
    // digit. The time is the mean of the measured times to the millisecond
    // (the stored times' own resolution): cut to whole seconds, 3.9 s would
    // count as 3 and the rate come out 30 % high.
    // More than 9 decimals (only a hand-edited setting gives them) would
    // overflow the exact arithmetic of the rates.
    const int d = qBound(0, decimals, 9);
    const auto temperatureText = [d](double sum, int count) { return QString::number(sum / count, 'f', d); };
    const auto timeText = [](qint64 totalMs, int count) {
        const qint64 ms = qRound64(double(totalMs) / count);
        QString text = QString::number(ms / 1000.0, 'f', 3);
        while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
            text.chop(1);
        return text;
    };
    const QString hs = temperatureText(heatingStart, probes), he = temperatureText(heatingEnd, probes);
    const QString cs = temperatureText(coolingStart, probes), ce = temperatureText(coolingEnd, probes);
    const QString ht = timeText(heatingMs, probes), ct = timeText(coolingMs, probes);
    // A mean time of 0 s would divide by zero; a negative one comes only from
    // rows out of time order.
    if (!(ht.toDouble() > 0) || !(ct.toDouble() > 0))
        return RateZeroTime;

    const QStringList texts{
        hs, he, ht, rateText(hs, he, ht, d),
        cs, ce, ct, rateText(ce, cs, ct, d),
    };
    out.append(texts);
    return RateOk;
}

} // namespace ExportAnalysis
