/*
 * Finds where the steps of a run lie in its readings, in two separate stages that share no state.
 * autoSegment looks for a steady stretch near each set temperature and proposes start and end
 * times; cutSegments takes a list of markers and copies out the rows they enclose. Both move
 * forward through rows and steps together, so rows must be in time order and steps in the order
 * they ran. Results are all or nothing: a failing step leaves empty time lists in the first and an
 * untouched segments list in the second.
 */
#include "calibration/StepSegmentation.h"

#include <cmath>

namespace StepSegmentation {

namespace {

// Rows from a step's start to its end: the hold less 30 s, in whole rows.
// -1 when there is no such count (no interval, or a hold under 30 s).
qint64 holdRows(double minutes, double interval)
{
    if (!(interval > 0) || !std::isfinite(minutes))
        return -1;
    // A 2 min hold read every 1 s gives 120 - 30 = 90 rows. The upper bound below keeps the cast
    // and the later start + hold within qint64.
    const double rows = std::trunc(minutes * 60.0 / interval - 30.0 / interval);
    if (rows < 0 || rows > 1e12)
        return -1;
    return qint64(rows);
}

double rowMean(const Export::SampleRow &row, int probes)
{
    double sum = 0;
    for (int i = 0; i < probes; ++i)
        sum += row.Values[i];
    return sum / probes;
}

} // namespace

AutoResult autoSegment(double index, const QList<Export::SampleRow> &rows, const QList<Export::Step> &steps,
                       int probes, double interval, double tolerance,
                       QList<QDateTime> &starts, QList<QDateTime> &ends)
{
    starts.clear();
    ends.clear();
    const int count = rows.size();
    if (count < MinimumRows)
        return AutoTooFewRows;
    // One pass over the rows; the scans below, which go over a plateau again
    // for the next step, then run on two flat arrays.
    QVector<double> means(count), firstProbe(count);
    for (int i = 0; i < count; ++i) {
        const Export::SampleRow &row = rows[i];
        // Checked for the whole run up front, because rowMean divides by probes and indexes that
        // many values without looking.
        if (probes <= 0 || row.Values.size() < probes)
            return AutoFailed;
        means[i] = rowMean(row, probes);
        firstProbe[i] = row.Values[0];
    }

    int g = 0;
    for (const Export::Step &step : steps) {
        const qint64 hold = holdRows(step.Minutes, interval);
        // Means of the last five rows read for this step, oldest first.
        double window[WindowSize] = {};
        int seen = 0;
        while (g < count) {
            for (int i = 0; i + 1 < WindowSize; ++i)
                window[i] = window[i + 1];
            window[WindowSize - 1] = means[g];
            // The test needs a sixth mean first: the oldest has been dropped.
            if (++seen > WindowSize) {
                bool steady = std::fabs(firstProbe[g] - step.Temperature) < tolerance;
                for (int i = 0; steady && i + 1 < WindowSize; ++i)
                    steady = std::fabs(window[i + 1] - window[i]) < index;
                if (steady) {
                    // The window holds the means of rows g - 4 to g, so the start is the row just
                    // before it: the earliest test, at g = 5, gives row 0.
                    const int start = g - WindowSize;
                    starts.append(rows[start].Time);
                    // An end past the last row is not stored; the list sizes then differ and the
                    // whole search fails below.
                    if (hold >= 0 && start + hold < count)
                        ends.append(rows[int(start + hold)].Time);
                    // Going back lets the next plateau begin inside this hold. The window starts
                    // afresh, so the next test falls on row start + 5.
                    g = start;
                    break;
                }
            }
            ++g;
        }
    }
    if (starts.size() != steps.size() || ends.size() != steps.size()) {
        starts.clear();
        ends.clear();
        return AutoFailed;
    }
    return AutoFound;
}

int cutSegments(const QList<QDateTime> &markers, const QList<Export::SampleRow> &rows,
                const QList<Export::Step> &steps, double tolerance, QList<Export::Segment> &segments)
{
    if (markers.size() != 2 * steps.size())
        return CutIncomplete;
    QVector<qint64> times;
    times.reserve(markers.size());
    for (int i = 0; i < markers.size(); ++i) {
        times.append(markers[i].toMSecsSinceEpoch());
        // Equal neighbours pass, so one step may end at the very moment the next begins.
        if (i > 0 && times[i] < times[i - 1])
            return CutNotIncreasing;
    }
    if (times.isEmpty())
        return CutNoMarkers;
    if (rows.isEmpty())
        return CutNoData;
    if (times.first() < rows.first().Time.toMSecsSinceEpoch())
        return CutBeforeFirstRow;
    if (times.last() > rows.last().Time.toMSecsSinceEpoch())
        return CutAfterLastRow;

    QList<Export::Segment> result;
    int j = 0;
    for (int k = 0; k < steps.size(); ++k) {
        const qint64 start = times[2 * k], end = times[2 * k + 1];
        Export::Segment segment;
        // j carries over between steps: the row that ends this loop is looked at again for the
        // next step, while a row exactly on a start marker is dropped.
        for (; j < rows.size(); ++j) {
            const qint64 t = rows[j].Time.toMSecsSinceEpoch();
            if (t > end)
                break;
            if (t > start)
                segment.append(rows[j]);
        }
        if (segment.isEmpty())
            return CutNoData;
        result.append(segment);
    }
    // Runs only once every step has rows, so missing data is reported ahead of a mismatch in an
    // earlier step.
    for (int k = 0; k < steps.size(); ++k) {
        const Export::SampleRow &first = result[k].first();
        if (first.Values.isEmpty() || std::fabs(first.Values[0] - steps[k].Temperature) > tolerance)
            return CutMismatch;
    }
    segments = result;
    return CutOk;
}

} // namespace StepSegmentation
