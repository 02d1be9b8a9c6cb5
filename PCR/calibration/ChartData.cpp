/*
 * Works out what the chart shows: stateless functions handle ranges, visibility, zoom, mapping and
 * marker places, while CurveEnvelope keeps state for one curve. Its points enter through
 * setPoints() or append() and stay sorted by x in m_points; m_drawn is derived from them, as a
 * plain copy while they are few and as the lowest and highest point per bucket after that.
 * append() patches the end of m_drawn where it can and otherwise falls back to rebuild(), as
 * setView() does when the view no longer fits the buckets.
 */
#include "calibration/ChartData.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace ChartData {

Growth growHomeRange(HomeRange &home, const QDateTime &time, const QVector<double> &values)
{
    Growth growth;
    if (time.isValid() && time.secsTo(home.end) < 0) {
        home.end = time;
        growth.time = true;
    }

    // The whole sample is scanned before a limit moves, so the margin is added once: with a
    // maximum of 100, values 105 and 110 give 111, and a later 110.5 changes nothing.
    double low = home.min;
    double high = home.max;
    for (double value : values) {
        if (!std::isfinite(value))
            continue;
        if (value < low)
            low = value;
        if (value > high)
            high = value;
    }
    // A value exactly at a limit changes nothing; beyond it the limit moves
    // with a margin of 1.
    if (low != home.min) {
        home.min = low - 1;
        growth.values = true;
    }
    if (high != home.max) {
        home.max = high + 1;
        growth.values = true;
    }
    return growth;
}

QPair<double, double> homeTemperatures(const QString &unit)
{
    if (unit == QStringLiteral("℃"))
        return qMakePair(20.0, 100.0);
    return qMakePair(68.0, 212.0);
}

QDateTime timedEnd(const QDateTime &start, const QTime &duration)
{
    const int seconds = duration.isNull() ? 0 : duration.msecsSinceStartOfDay() / 1000;
    return start.addSecs(seconds);
}

QStringList curveNames(const QString &names)
{
    // Empty parts keep later names at their position: in "A,,C" the name C stays at index 2.
    return names.split(QLatin1Char(','), Qt::KeepEmptyParts).mid(0, MaxCurves);
}

bool readSampleValue(const QString &text, double *value)
{
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (!ok) {
        *value = 0;
        return true;
    }
    if (!std::isfinite(read))
        return false;
    *value = read;
    return true;
}

bool timeTagVisible(const QDateTime &time, const QDateTime &axisMin, const QDateTime &axisMax)
{
    // secsTo() gives 0 for an invalid time, which would pass the test below as visible.
    if (!time.isValid() || !axisMin.isValid() || !axisMax.isValid())
        return false;
    return !(time.secsTo(axisMin) > 0 || time.secsTo(axisMax) < 0);
}

bool valueLineVisible(double value, double axisMin, double axisMax)
{
    // Comparisons with NaN are false, so without this check NaN would count as inside the range.
    if (!std::isfinite(value))
        return false;
    return !(value < axisMin || value > axisMax);
}

double valueLineLevel(double value)
{
    // std::trunc rather than a cast to int: no overflow for huge values.
    return std::trunc(value);
}

QRectF wheelZoomRect(const QRectF &plotArea, const QPointF &pointer, int delta)
{
    // The size shrinks by f and the centre moves from c by (pointer - c) * (1/f - 1). One notch
    // forward, delta 120, gives f of about 0.887; with the pointer 100 pixels right of the centre,
    // the rectangle moves about 12.8 pixels right. A backward turn gives f above 1 and moves it
    // the other way.
    const double f = std::pow(0.999, delta);
    const QPointF c = plotArea.center();
    QRectF rect(0, 0, plotArea.width() * f, plotArea.height() * f);
    rect.moveCenter(2 * c - pointer - (c - pointer) / f);
    return rect;
}

QPointF mapToPosition(const Axes &axes, const QPointF &value)
{
    const double spanX = axes.xMax - axes.xMin;
    const double spanY = axes.yMax - axes.yMin;
    const QRectF &area = axes.plotArea;
    const double x = spanX > 0 ? (value.x() - axes.xMin) / spanX * area.width() : 0;
    const double y = spanY > 0 ? (value.y() - axes.yMin) / spanY * area.height() : 0;
    // Values grow upwards but positions grow downwards, hence bottom minus y. An axis without a
    // span maps to the left or bottom edge instead of dividing by zero.
    return QPointF(area.left() + x, area.bottom() - y);
}

QPointF mapToValue(const Axes &axes, const QPointF &position)
{
    const QRectF &area = axes.plotArea;
    const double x = area.width() > 0 ? (position.x() - area.left()) / area.width() : 0;
    const double y = area.height() > 0 ? (area.bottom() - position.y()) / area.height() : 0;
    return QPointF(axes.xMin + x * (axes.xMax - axes.xMin), axes.yMin + y * (axes.yMax - axes.yMin));
}

// ---------------------------------------------------------------------------

bool freeMarkerPosition(double preferred, const QVector<double> &taken, double gap, double low,
                        double high, double *position)
{
    const double start = qBound(low, preferred, high);
    *position = start;
    const auto isFree = [&](double x) {
        if (x < low || x > high)
            return false;
        for (double t : taken) {
            if (std::abs(x - t) < gap)
                return false;
        }
        return true;
    };
    // The nearest free place on either side is `start` itself or lies just
    // one gap beside another marker.
    QVector<double> candidates{start};
    // With preferred 50, markers at 48 and 55 and a gap of 10, the candidates are 50, 58, 38, 65
    // and 45. Only 65 and 38 are free, and 65 is taken because the right side wins even when the
    // left place is nearer.
    for (double t : taken)
        candidates << t + gap << t - gap;
    double right = 0, left = 0;
    bool haveRight = false, haveLeft = false;
    for (double c : qAsConst(candidates)) {
        if (!isFree(c))
            continue;
        if (c >= start && (!haveRight || c < right)) {
            right = c;
            haveRight = true;
        } else if (c < start && (!haveLeft || c > left)) {
            left = c;
            haveLeft = true;
        }
    }
    if (haveRight)
        *position = right;
    else if (haveLeft)
        *position = left;
    return haveRight || haveLeft;
}

QPointF placeMarkerLabel(const QSizeF &size, double lineX, const QRectF &plotArea, double gap,
                         const QVector<QRectF> &lines, const QVector<QRectF> &labels)
{
    const double w = size.width();
    const double h = size.height();
    const double top = plotArea.top() + gap;
    const auto hits = [](const QRectF &rect, const QVector<QRectF> &others) {
        for (const QRectF &other : others) {
            if (rect.intersects(other))
                return true;
        }
        return false;
    };

    // Only right beside the own line, right before left: a label beside
    // another marker's line would be read as that marker's.
    QVector<double> sides;
    for (double x : {lineX + gap, lineX - gap - w}) {
        if (x >= plotArea.left() && x + w <= plotArea.right())
            sides << x;
    }
    // Clear of the other lines where a side has room; where markers stand
    // closer than a label is wide, across them (the label is drawn above
    // them), but never on another label.
    for (bool avoidLines : {true, false}) {
        for (double x : qAsConst(sides)) {
            // Rows are h + 1 apart, so stacked labels do not touch. Both sides are tried down to
            // the bottom before the second pass allows crossing a line.
            for (double y = top; y + h <= plotArea.bottom(); y += h + 1) {
                const QRectF rect(x, y, w, h);
                if (!hits(rect, labels) && !(avoidLines && hits(rect, lines)))
                    return rect.topLeft();
            }
        }
    }

    // Reached when neither side fits inside the plot or labels block each row. The left edge takes
    // precedence for a label that is too wide, and if no row is free the top one is used, so the
    // caller still gets a position.
    double x = lineX + gap;
    if (x + w > plotArea.right())
        x = lineX - gap - w;
    x = qMax(x, plotArea.left() + gap);
    for (double y = top; y + h <= plotArea.bottom(); y += h + 1) {
        if (!hits(QRectF(x, y, w, h), labels))
            return QPointF(x, y);
    }
    return QPointF(x, top);
}

namespace {

// Points that fail this never enter m_points: NaN would break the sort order and has no bucket
// key.
bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Strictly less, so points of equal time count as equivalent and the stable sort and upper_bound
// keep their order of arrival.
bool byTime(const QPointF &a, const QPointF &b)
{
    return a.x() < b.x();
}

} // namespace

CurveEnvelope::CurveEnvelope(int exactLimit)
    : m_exactLimit(std::max(exactLimit, 0))
{
}

void CurveEnvelope::setPoints(const QVector<QPointF> &points)
{
    m_points.clear();
    m_points.reserve(points.size());
    for (const QPointF &p : points) {
        if (isFinite(p))
            m_points.append(p);
    }
    // A line drawn through points out of time order runs back across the plot.
    if (!std::is_sorted(m_points.cbegin(), m_points.cend(), byTime))
        std::stable_sort(m_points.begin(), m_points.end(), byTime);
    rebuild();
}

int CurveEnvelope::append(const QPointF &point)
{
    if (!isFinite(point))
        return -1;
    if (!m_points.isEmpty() && point.x() < m_points.constLast().x())
        return insertEarlier(point);
    m_points.append(point);
    const int index = m_points.size() - 1;

    if (!m_reduced) {
        // With a limit of 2048 the 2049th point switches to the envelope, which replaces the whole
        // drawn list.
        if (m_points.size() > m_exactLimit) {
            rebuild();
            return 0;
        }
        m_drawn.append(point);
        return m_drawn.size() - 1;
    }

    const double key = std::floor(point.x() / m_width);
    if (key > m_lastKey) {
        // Right of the window only the nearest point is drawn.
        if (m_after < 0) {
            m_after = index;
            m_drawn.append(point);
            return m_drawn.size() - 1;
        }
        // While new points run on beyond the window, they cost nothing until setView() moves it.
        if (point.x() >= m_points[m_after].x())
            return -1;
        rebuild();
        return 0;
    }
    if (key < m_firstKey) {
        if (m_before >= 0 && point.x() < m_points[m_before].x())
            return -1;
        rebuild();
        return 0;
    }
    // Inside the window: cheap only at the end, in time order.
    if (m_after >= 0 || (m_hasTail && key < m_tailKey)) {
        rebuild();
        return 0;
    }
    // Only a new extreme changes the picture: in a bucket from 20 to 25, a 23 returns -1, while a
    // 26 cuts m_drawn back to m_tailStart and writes the bucket again. An equal value keeps the
    // earlier point.
    if (m_hasTail && key == m_tailKey) {
        int low = m_tailMin;
        int high = m_tailMax;
        if (point.y() < m_points[low].y())
            low = index;
        if (point.y() > m_points[high].y())
            high = index;
        if (low == m_tailMin && high == m_tailMax)
            return -1;
        m_tailMin = low;
        m_tailMax = high;
        m_drawn.resize(m_tailStart);
        emitBucket(low, high);
        return m_tailStart;
    }
    m_hasTail = true;
    m_tailKey = key;
    m_tailMin = m_tailMax = index;
    m_tailStart = m_drawn.size();
    m_drawn.append(point);
    return m_tailStart;
}

// A point earlier than the last one (a sample that arrived late) goes to its
// own time among the others, after any of the same time.
int CurveEnvelope::insertEarlier(const QPointF &point)
{
    const auto at = std::upper_bound(m_points.begin(), m_points.end(), point, byTime);
    const int index = int(at - m_points.begin());
    m_points.insert(index, point);
    // Inserting shifts the indexes the envelope holds into m_points, so it has to be rebuilt. In
    // exact mode m_drawn mirrors m_points and the same index serves both.
    if (m_reduced || m_points.size() > m_exactLimit) {
        rebuild();
        return 0;
    }
    m_drawn.insert(index, point);
    return index;
}

bool CurveEnvelope::setView(double xMin, double xMax, int columns)
{
    // Stored even when nothing is rebuilt, since a later rebuild() starts from the view last asked
    // for.
    m_viewMin = xMin;
    m_viewMax = xMax;
    m_columns = columns;
    if (!m_reduced || fits(xMin, xMax, columns))
        return false;
    rebuild();
    return true;
}

double CurveEnvelope::bucketWidthFor(double xMin, double xMax, int columns) const
{
    const double span = xMax - xMin;
    const int cols = columns > 0 ? std::min(columns, 100000) : DefaultColumns;
    // A span of 3600 over 1000 columns gives 7.2, rounded up to a width of 8; a span of 3700 gives
    // 7.4 and the same 8, so the buckets stay. The cap on columns also limits how many buckets
    // rebuild() allocates.
    const double ratio = 2 * span / cols;
    if (!std::isfinite(ratio) || ratio <= 0)
        return 1;
    return std::exp2(std::ceil(std::log2(ratio)));
}

bool CurveEnvelope::fits(double xMin, double xMax, int columns) const
{
    if (!(xMax > xMin) || !std::isfinite(xMin) || !std::isfinite(xMax))
        return true;   // nothing sensible to adapt to: keep what is drawn
    const double width = bucketWidthFor(xMin, xMax, columns);
    // For a view of 0 to 3600 with width 8 the keys run from -113 to 562. Moving to 800..4400 ends
    // at key 550 and fits; 1000..4600 ends at 575 and needs a rebuild.
    return width == m_width && std::floor(xMin / width) >= m_firstKey
           && std::floor(xMax / width) <= m_lastKey;
}

void CurveEnvelope::rebuild()
{
    m_drawn.clear();
    m_before = m_after = -1;
    m_hasTail = false;
    m_tailMin = m_tailMax = -1;
    m_tailStart = 0;
    if (m_points.size() <= m_exactLimit) {
        m_reduced = false;
        m_width = 0;
        m_drawn = m_points;
        return;
    }
    m_reduced = true;

    double low = m_viewMin;
    double high = m_viewMax;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) {
        // No usable view yet: cover the data.
        const auto byX = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
        const auto range = std::minmax_element(m_points.cbegin(), m_points.cend(), byX);
        low = range.first->x();
        high = range.second->x();
        // All points share one x, so the range is widened to 1 to give the buckets a span.
        if (!(high > low)) {
            low -= 0.5;
            high += 0.5;
        }
    }
    m_width = bucketWidthFor(low, high, m_columns);
    const double margin = (high - low) / 4;
    m_firstKey = std::floor((low - margin) / m_width);
    m_lastKey = std::floor((high + margin) / m_width);

    const int buckets = int(m_lastKey - m_firstKey) + 1;
    // Both hold indexes into m_points, with -1 for a bucket without points.
    QVector<int> mins(buckets, -1);
    QVector<int> maxs(buckets, -1);
    for (int i = 0; i < m_points.size(); ++i) {
        const QPointF &p = m_points[i];
        const double key = std::floor(p.x() / m_width);
        if (key < m_firstKey) {
            if (m_before < 0 || p.x() >= m_points[m_before].x())
                m_before = i;
        } else if (key > m_lastKey) {
            if (m_after < 0 || p.x() < m_points[m_after].x())
                m_after = i;
        } else {
            const int b = int(key - m_firstKey);
            if (mins[b] < 0 || p.y() < m_points[mins[b]].y())
                mins[b] = i;
            if (maxs[b] < 0 || p.y() > m_points[maxs[b]].y())
                maxs[b] = i;
        }
    }

    if (m_before >= 0)
        m_drawn.append(m_points[m_before]);
    for (int b = 0; b < buckets; ++b) {
        if (mins[b] < 0)
            continue;
        // Overwritten by each filled bucket, so after the loop these fields describe the last one,
        // where append() carries on.
        m_hasTail = true;
        m_tailKey = m_firstKey + b;
        m_tailMin = mins[b];
        m_tailMax = maxs[b];
        m_tailStart = m_drawn.size();
        emitBucket(mins[b], maxs[b]);
    }
    if (m_after >= 0)
        m_drawn.append(m_points[m_after]);
}

void CurveEnvelope::emitBucket(int minIndex, int maxIndex)
{
    if (minIndex == maxIndex) {
        m_drawn.append(m_points[minIndex]);
        return;
    }
    const QPointF &a = m_points[minIndex];
    const QPointF &b = m_points[maxIndex];
    // The two extremes go out in time order, so the line does not run backwards; at equal times
    // the lower index comes first. A minimum at x 10 and a maximum at x 7 are drawn maximum first.
    const bool minFirst = a.x() < b.x() || (a.x() == b.x() && minIndex < maxIndex);
    m_drawn.append(minFirst ? a : b);
    m_drawn.append(minFirst ? b : a);
}

} // namespace ChartData
