#pragma once
// The measurement chart: up to 300 temperature curves over a date-time axis,
// a home range that grows with live samples, pan, wheel zoom, double-click
// home, and draggable time tags and value lines.
//
// Every point a caller gives is kept (curvePoints); the series on screen hold
// a per-pixel envelope once a curve is long (see ChartData::CurveEnvelope), so
// that drawing and appending stay cheap for a day of 1 s samples.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <QtCharts/QChartView>

#include <array>
#include <vector>

#include "calibration/ChartData.h"

class ChartTaggingLine;
namespace QtCharts {
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
}

class ChartView : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    void setRange(double YMin, double YMax, QDateTime XMin, QDateTime XMax);
    void setSingleSeries(int Min, int Max, QDateTime Start, QString Name);
    void setSeries(QString Title, QString Names, QString Unit);
    void setTimedSeries(QTime Duration, QDateTime Start, QString Names, QString Unit);
    // x in milliseconds since the epoch, y in the display unit. An index
    // without a curve is ignored, so are points that are not finite.
    void replaceSeries(int Index, const QList<QPointF> &Points);
    void replaceSeries(int Index, const QVector<QPointF> &Points);
    void appendData(QDateTime Time, QStringList Values);

    void addValueLine(double Value, QString Text, int Id);
    void clearValueLines();
    void addTimeTag(QDateTime Time, QString Text, int Id);
    void clearTimeTags();
    bool removeTimeTag(int Index);
    bool timeTag(int Index, int &Id, QDateTime &Time);
    int timeTagCount();

    // A time for a new time tag that can be seen and grabbed alone: at
    // `preferred` when no other tag stands there, otherwise beside the tags,
    // right of `preferred` first, within [earliest, latest] and the visible
    // time range.
    QDateTime freeTagTime(const QDateTime &preferred, const QDateTime &earliest, const QDateTime &latest) const;
    // Lays the time tags' labels out so that no marker line runs through a
    // label and no label covers another; now, or once the current event is
    // handled (after a range change has moved every marker).
    void placeTimeLabels();
    void placeTimeLabelsLater();

    int curveCount() const { return m_curveCount; }
    QtCharts::QLineSeries *curve(int index) const;
    QVector<QPointF> curvePoints(int index) const;   // every point, not only the drawn ones
    const ChartData::HomeRange &homeRange() const { return m_home; }
    QtCharts::QValueAxis *valueAxis() const { return m_valueAxis; }
    QtCharts::QDateTimeAxis *timeAxis() const { return m_timeAxis; }
    const QList<ChartTaggingLine *> &valueLines() const { return m_valueLines; }
    const QList<ChartTaggingLine *> &timeTags() const { return m_timeTags; }
    QColor tagColour() const { return m_tagColour; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void fitTimeLabels();
    void fitLegendHeight();
    void setHomeTemperatures(const QString &unit);
    void removeCurves();
    void addCurves(const QString &names);
    void addCurve(const QString &name);
    void replaceCurve(int index, const QVector<QPointF> &points);
    void syncTail(int index, int firstChanged);
    void refreshCurves();
    int plotColumns() const;
    QPointF toChart(const QPoint &viewPos) const;
    ChartTaggingLine *grabbedMarker() const;

    QColor m_tagColour;
    QList<ChartTaggingLine *> m_valueLines;
    QList<ChartTaggingLine *> m_timeTags;
    bool m_dragging = false;
    bool m_panning = false;
    QPoint m_lastPan;
    QPoint m_lastDrag;
    QPointer<ChartTaggingLine> m_grabbed;   // the marker a left-button drag moves
    bool m_labelsPending = false;
    QtCharts::QValueAxis *m_valueAxis = nullptr;
    QtCharts::QDateTimeAxis *m_timeAxis = nullptr;
    std::array<QtCharts::QLineSeries *, ChartData::MaxCurves> m_curves {};
    int m_curveCount = 0;
    int m_baseMinimumHeight = 0;   // the view's own, before any legend
    std::vector<ChartData::CurveEnvelope> m_envelopes;   // one per curve
    ChartData::HomeRange m_home;
};
