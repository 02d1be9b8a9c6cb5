#pragma once
// One marker line on the measurement chart: a vertical time tag or a
// horizontal value line, with its label, following the axes and draggable.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVector>

#include "calibration/ChartData.h"

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class ChartView;
class MyGraphicsLineItem;
namespace QtCharts {
class QChart;
class QDateTimeAxis;
class QValueAxis;
}

class ChartTaggingLine : public QObject
{
    Q_OBJECT

public:
    // Stacking among the chart's items: above its curves, grid and legend.
    static constexpr qreal LineZ = 100;
    static constexpr qreal LabelZ = 101;

    ChartTaggingLine(ChartView *view, QColor colour);
    ~ChartTaggingLine() override;

    bool setTimeTag(QString Text, QDateTime Time, int Id);
    bool setValueLine(QString Text, double Value, int Id);
    void updatePosition();
    void moveLine(QPoint Pos);

    int id() const { return m_id; }
    bool isValueLine() const { return m_kind; }
    double value() const { return m_value; }
    QString text() const { return m_text; }
    QDateTime time() const { return m_time; }
    MyGraphicsLineItem *lineItem() const { return m_line; }
    QGraphicsSimpleTextItem *label() const { return m_label; }

    // Chart positions of what is drawn: the line's stroke and the label with its plate.
    QRectF strokeRect() const;
    QRectF labelRect() const;
    // Puts a time tag's label beside the top of its line, clear of the other
    // markers' `lines` and of the `labels` placed before it.
    void placeTimeLabel(const QVector<QRectF> &lines, const QVector<QRectF> &labels);

public slots:
    void RangeChangedX(QDateTime min, QDateTime max);
    void RangeChangedY(double min, double max);
    void plotAreaChanged(QRectF plotArea);

private:
    bool usable() const;
    void setShown(bool shown);
    void setLabelText(const QString &text);
    // What both kinds of tag set; false for an empty text.
    bool setTag(const QString &text, int id, bool valueLine);
    ChartData::Axes axes() const;
    void followRanges();
    void showVertical(double x, const ChartData::Axes &axes);
    void showHorizontal(double y, const ChartData::Axes &axes);

    int m_id = 0;
    bool m_kind = false;          // false: time tag, true: value line
    double m_value = 0;
    QString m_text;
    QDateTime m_time = QDateTime::currentDateTime();
    MyGraphicsLineItem *m_line = nullptr;
    QGraphicsSimpleTextItem *m_label = nullptr;   // the chart's child, like the line
    QGraphicsRectItem *m_plate = nullptr;         // behind the label's text
    QPointer<QtCharts::QValueAxis> m_valueAxis;
    QPointer<ChartView> m_view;
    QPointer<QtCharts::QDateTimeAxis> m_timeAxis;
    QPointer<QtCharts::QChart> m_chart;   // owner of the line item
};
