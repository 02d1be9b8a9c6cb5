#include "calibration/ChartTaggingLine.h"

#include "calibration/ChartView.h"
#include "calibration/MyGraphicsLineItem.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

// Gap between a line and its label.
const qreal LabelGap = 3;
// The plate under a label's text reaches this far beyond the text.
const qreal PlateMargin = 1;

} // namespace

ChartTaggingLine::ChartTaggingLine(ChartView *view, QColor colour)
    : m_view(view)
{
    if (!view || !view->chart())
        return;
    m_chart = view->chart();
    const auto valueAxes = m_chart->axes(Qt::Vertical);
    const auto timeAxes = m_chart->axes(Qt::Horizontal);
    m_valueAxis = valueAxes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(valueAxes.first());
    m_timeAxis = timeAxes.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis *>(timeAxes.first());

    // Above the curves and the grid, so that a line is seen and grabbed
    // wherever it is drawn, also where a curve runs along it; every label
    // above every line, so that no other marker's line crosses a label.
    m_line = new MyGraphicsLineItem(m_chart);
    m_line->setZValue(LineZ);
    m_line->setPen(QPen(colour, 2));
    m_line->setLine(0, 0, 0, 0);
    m_line->hide();

    // The label is the chart's child, not the line's: a child is stacked with
    // its parent, under any line added later. It shows and hides with the
    // line. Presses go through it to the line beneath, so it never hides a
    // line from the mouse.
    m_label = new QGraphicsSimpleTextItem(m_chart);
    m_label->setZValue(LabelZ);
    m_label->setAcceptedMouseButtons(Qt::NoButton);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(15);
    m_label->setFont(font);
    m_label->hide();
    // A plate in the marker's colour behind the text, so that the label
    // reads over the grid and the curves and is seen to belong to its line.
    m_plate = new QGraphicsRectItem(m_label);
    m_plate->setFlag(QGraphicsItem::ItemStacksBehindParent);
    m_plate->setAcceptedMouseButtons(Qt::NoButton);
    m_plate->setPen(QPen(colour, 1));
    QColor fill(Qt::white);
    fill.setAlpha(230);
    m_plate->setBrush(fill);
}

ChartTaggingLine::~ChartTaggingLine()
{
    // Once the chart is gone it has already deleted its child items.
    if (m_chart) {
        delete m_label;   // and the plate with it
        delete m_line;
    }
}

void ChartTaggingLine::setShown(bool shown)
{
    m_line->setVisible(shown);
    m_label->setVisible(shown);
}

void ChartTaggingLine::setLabelText(const QString &text)
{
    m_label->setText(text);
    m_plate->setRect(m_label->boundingRect().adjusted(-PlateMargin, -PlateMargin, PlateMargin, PlateMargin));
}

bool ChartTaggingLine::usable() const
{
    return m_view && m_chart && m_line && m_valueAxis && m_timeAxis;
}

bool ChartTaggingLine::setTimeTag(QString Text, QDateTime Time, int Id)
{
    if (!usable())
        return false;
    m_time = Time;
    return setTag(Text, Id, false);
}

bool ChartTaggingLine::setValueLine(QString Text, double Value, int Id)
{
    if (!usable())
        return false;
    m_value = Value;
    return setTag(Text, Id, true);
}

bool ChartTaggingLine::setTag(const QString &text, int id, bool valueLine)
{
    m_id = id;
    m_kind = valueLine;
    m_text = text;
    if (text.isEmpty())
        return false;
    setLabelText(text);
    followRanges();
    updatePosition();
    return true;
}

void ChartTaggingLine::followRanges()
{
    connect(m_timeAxis, &QDateTimeAxis::rangeChanged, this, &ChartTaggingLine::RangeChangedX,
            Qt::UniqueConnection);
    connect(m_valueAxis, &QValueAxis::rangeChanged, this, &ChartTaggingLine::RangeChangedY,
            Qt::UniqueConnection);
    connect(m_chart, &QChart::plotAreaChanged, this, &ChartTaggingLine::plotAreaChanged,
            Qt::UniqueConnection);
}

ChartData::Axes ChartTaggingLine::axes() const
{
    ChartData::Axes a;
    a.plotArea = m_chart->plotArea();
    a.xMin = double(m_timeAxis->min().toMSecsSinceEpoch());
    a.xMax = double(m_timeAxis->max().toMSecsSinceEpoch());
    a.yMin = m_valueAxis->min();
    a.yMax = m_valueAxis->max();
    return a;
}

void ChartTaggingLine::showVertical(double x, const ChartData::Axes &a)
{
    const QPointF bottom = ChartData::mapToPosition(a, QPointF(x, a.yMin));
    const QPointF top = ChartData::mapToPosition(a, QPointF(x, a.yMax));
    m_line->setLine(QLineF(bottom, top));
    setShown(true);
    // Beside its own line for now; the view then lays all labels out around
    // the other markers.
    placeTimeLabel({}, {});
    m_view->placeTimeLabelsLater();
}

QRectF ChartTaggingLine::strokeRect() const
{
    if (!m_line)
        return QRectF();
    const qreal half = m_line->pen().widthF() / 2;
    const QRectF rect = QRectF(m_line->line().p1(), m_line->line().p2()).normalized();
    return m_line->mapRectToParent(rect.adjusted(-half, -half, half, half));
}

QRectF ChartTaggingLine::labelRect() const
{
    if (!m_label)
        return QRectF();
    return m_label->mapRectToParent(m_label->boundingRect().adjusted(-PlateMargin, -PlateMargin, PlateMargin,
                                                                     PlateMargin));
}

// A time tag's label reads across, beside the top of its line and inside the
// plot area, so that it never covers the axis labels. It stays right beside
// its own line, on one side or the other, so that it is read with that line;
// among markers close together it goes lower rather than beside another
// marker's line.
void ChartTaggingLine::placeTimeLabel(const QVector<QRectF> &lines, const QVector<QRectF> &labels)
{
    if (!usable() || m_kind)
        return;
    const QPointF top = m_line->mapToParent(m_line->line().p2());
    const QPointF corner = ChartData::placeMarkerLabel(labelRect().size(), top.x(), m_chart->plotArea(),
                                                       LabelGap, lines, labels);
    m_label->setPos(corner + QPointF(PlateMargin, PlateMargin));
}

void ChartTaggingLine::showHorizontal(double y, const ChartData::Axes &a)
{
    const QPointF left = ChartData::mapToPosition(a, QPointF(a.xMin, y));
    const QPointF right = ChartData::mapToPosition(a, QPointF(a.xMax, y));
    m_line->setLine(QLineF(left, right));
    m_label->setPos(left);
    setShown(true);
}

void ChartTaggingLine::updatePosition()
{
    if (!usable())
        return;
    // A marker without text is never shown.
    if (m_text.isEmpty()) {
        setShown(false);
        return;
    }
    const ChartData::Axes a = axes();
    if (!m_kind) {
        if (!ChartData::timeTagVisible(m_time, m_timeAxis->min(), m_timeAxis->max())) {
            setShown(false);
            return;
        }
        showVertical(double(m_time.toMSecsSinceEpoch()), a);
    } else {
        if (!ChartData::valueLineVisible(m_value, a.yMin, a.yMax)) {
            setShown(false);
            return;
        }
        showHorizontal(ChartData::valueLineLevel(m_value), a);
    }
}

void ChartTaggingLine::moveLine(QPoint Pos)
{
    if (!usable() || m_text.isEmpty())
        return;
    const ChartData::Axes a = axes();
    const QPointF inChart = m_chart->mapFromScene(m_view->mapToScene(Pos));
    const QPointF mapped = ChartData::mapToValue(a, inChart);
    // The new position is kept even when it lies outside the axes.
    if (!m_kind) {
        m_time = QDateTime::fromMSecsSinceEpoch(qint64(mapped.x()));
        if (!ChartData::timeTagVisible(m_time, m_timeAxis->min(), m_timeAxis->max())) {
            setShown(false);
            return;
        }
        showVertical(mapped.x(), a);
    } else {
        m_value = mapped.y();
        if (!ChartData::valueLineVisible(m_value, a.yMin, a.yMax)) {
            setShown(false);
            return;
        }
        showHorizontal(mapped.y(), a);
    }
}

void ChartTaggingLine::RangeChangedX(QDateTime, QDateTime)
{
    updatePosition();
}

void ChartTaggingLine::RangeChangedY(double, double)
{
    updatePosition();
}

void ChartTaggingLine::plotAreaChanged(QRectF)
{
    updatePosition();
}
