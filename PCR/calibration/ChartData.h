#pragma once
// The measurement chart's data, computed without any widget: the home range
// and its growth, marker placement and visibility, wheel zoom, the mapping
// between values and plot positions, and the per-curve envelope that keeps a
// long run cheap to draw and to extend.

#include <QDateTime>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ChartData {

// The chart never holds more curves than this; further names are dropped.
constexpr int MaxCurves = 300;

// The range a double-click returns to. It only grows while samples arrive.
struct HomeRange {
    double min = 20;
    double max = 100;
    QDateTime start;
    QDateTime end;
};

struct Growth {
    bool time = false;     // end moved to the sample's time
    bool values = false;   // min and/or max widened
};

// Widens `home` for one sample: the end follows a later time, a value beyond
// min or max moves that limit to the value with a margin of 1. Values that are
// not finite are ignored, so they can never blow up the axes.
Growth growHomeRange(HomeRange &home, const QDateTime &time, const QVector<double> &values);

// Home temperatures of a series set-up: 20..100 in ℃, 68..212 otherwise.
QPair<double, double> homeTemperatures(const QString &unit);

// End of a timed run: start plus the whole seconds of `duration` (null = 0).
QDateTime timedEnd(const QDateTime &start, const QTime &duration);

// Curve names of a set-up: `names` split at "," (empty parts kept), at most
// MaxCurves of them.
QStringList curveNames(const QString &names);

// One sample value. A text that is not a number reads as 0 and is plotted;
// "nan" and "inf" give false: the value is not plotted.
bool readSampleValue(const QString &text, double *value);

// Marker visibility against the current axis ranges. A time tag is hidden
// only when it lies a whole second or more outside; a value line as soon as
// it leaves the range. Invalid times and non-finite values are never shown.
bool timeTagVisible(const QDateTime &time, const QDateTime &axisMin, const QDateTime &axisMax);
bool valueLineVisible(double value, double axisMin, double axisMax);

// A placed value line is drawn at the integer part of its value (toward zero).
double valueLineLevel(double value);

// The rectangle the chart zooms into for a wheel turn of `delta` (120 per
// notch, forward zooms in) with the pointer at `pointer`.
QRectF wheelZoomRect(const QRectF &plotArea, const QPointF &pointer, int delta);

// Linear mapping between chart values and positions in the plot area, the
// same one the chart's own axes use. Usable before any curve exists.
struct Axes {
    QRectF plotArea;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;
};
QPointF mapToPosition(const Axes &axes, const QPointF &value);
QPointF mapToValue(const Axes &axes, const QPointF &position);

// Where a marker added by hand goes, in plot x positions: at `preferred`
// when every marker in `taken` stands at least `gap` away from it, otherwise
// at the nearest place that is, looked for to the right first, then to the
// left, within [low, high] (`preferred` is brought into that range first).
// Returns false, and `preferred` in range, when there is no such place.
bool freeMarkerPosition(double preferred, const QVector<double> &taken, double gap, double low,
                        double high, double *position);

// The top-left corner of a time tag's label of `size`, beside the top of its
// line at `lineX`: `gap` right of it, or left, at the top or stacked below,
// inside `plotArea`, never on the `labels` already placed and, where a side
// has room, clear of the `lines` (stroke rectangles of the other markers).
// A label never moves away from its own line: among markers closer than a
// label is wide it lies across the neighbouring lines.
QPointF placeMarkerLabel(const QSizeF &size, double lineX, const QRectF &plotArea, double gap,
                         const QVector<QRectF> &lines, const QVector<QRectF> &labels);

// All points of one curve, and the points actually drawn for it.
//
// Up to `exactLimit` points every point is drawn. Beyond that, the drawn
// points are a min/max envelope: one bucket per two to four pixel columns (a
// power of two wide, so small range changes keep the grid) over the visible
// range plus a quarter of it on each side, and the nearest point outside on
// either side so lines run to the edge. Appending in time order only touches
// the last bucket, so its cost does not grow with the run; a rebuild scans all
// points once and happens only when the view leaves the covered window, the
// zoom level changes or a point arrives out of x order. Every drawn point costs the chart a stroke on each
// update, hence the few of them.
class CurveEnvelope
{
public:
    static constexpr int DefaultExactLimit = 2048;
    static constexpr int DefaultColumns = 1000;

    explicit CurveEnvelope(int exactLimit = DefaultExactLimit);

    // Replaces every point (sorted by x, equal x in the given order) and
    // rebuilds the drawn points.
    void setPoints(const QVector<QPointF> &points);

    // Adds one point at its place in x order (points are kept sorted by x,
    // so a late point never draws a line back in time). Returns the first
    // index of drawn() that changed (0 means redraw everything), or -1 when
    // drawn() is unchanged.
    int append(const QPointF &point);

    // Sets the visible x range and the number of pixel columns. Returns true
    // when drawn() was rebuilt.
    bool setView(double xMin, double xMax, int columns);

    const QVector<QPointF> &points() const { return m_points; }
    const QVector<QPointF> &drawn() const { return m_drawn; }
    bool isReduced() const { return m_reduced; }

private:
    int insertEarlier(const QPointF &point);
    double bucketWidthFor(double xMin, double xMax, int columns) const;
    bool fits(double xMin, double xMax, int columns) const;
    void rebuild();
    void emitBucket(int minIndex, int maxIndex);

    int m_exactLimit;
    QVector<QPointF> m_points;
    QVector<QPointF> m_drawn;

    // Requested view.
    double m_viewMin = 0;
    double m_viewMax = 0;
    int m_columns = 0;

    // Envelope state (reduced mode only).
    bool m_reduced = false;
    double m_width = 0;        // bucket width in x units
    double m_firstKey = 0;     // bucket keys covered: floor(x / width)
    double m_lastKey = 0;
    int m_before = -1;         // index of the drawn point left of the window
    int m_after = -1;          // ... and right of it
    bool m_hasTail = false;    // a bucket in the window holds points
    double m_tailKey = 0;
    int m_tailMin = -1;        // indexes into m_points of the last bucket
    int m_tailMax = -1;
    int m_tailStart = 0;       // where the last bucket begins in m_drawn
};

} // namespace ChartData
