#include "calibration/ChartView.h"

#include "calibration/ChartTaggingLine.h"
#include "calibration/MyGraphicsLineItem.h"

#include <QBrush>
#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPen>
#include <QTimer>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <cstdlib>

using namespace QtCharts;

namespace {

// Never seeded on purpose: the colour sequence is the same at every start.
QColor randomColour()
{
    const int hue = std::rand() % 360;
    const int saturation = std::rand() % 256;
    const int lightness = std::rand() % 200;
    return QColor::fromHsl(hue, saturation, lightness, 255);
}

const char *const AxisTimeFormat = "yyyy-MM-dd HH:mm:ss";
const int MaxTimeTicks = 15;
// Legend entries the chart's height is made for (a probe set of up to 15, the
// most the original record takes, still fits a laptop screen), and the space
// the legend puts around each entry's text.
const int LegendRowsAsked = 15;
const int LegendRowPadding = 8;

} // namespace

ChartView::ChartView(QWidget *parent)
    : QChartView(parent)
{
    m_tagColour = randomColour();
    m_baseMinimumHeight = minimumHeight();

    QChart *c = chart();
    c->setTitle(tr("设备校准"));
    c->setMargins(QMargins(10, 10, 10, 10));
    c->legend()->setAlignment(Qt::AlignRight);

    m_home.start = QDateTime::fromString(QStringLiteral("2018-01-01 00:00:00"), AxisTimeFormat);
    m_home.end = QDateTime::fromString(QStringLiteral("2018-01-01 12:00:00"), AxisTimeFormat);

    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    m_timeAxis->setRange(m_home.start, m_home.end);
    m_timeAxis->setLabelsAngle(90);
    m_timeAxis->setTickCount(MaxTimeTicks);
    m_timeAxis->setTitleText(tr("采集时间"));
    c->addAxis(m_timeAxis, Qt::AlignBottom);

    m_valueAxis = new QValueAxis;
    m_valueAxis->setRange(m_home.min, m_home.max);
    m_valueAxis->setTitleText(tr("温度"));
    m_valueAxis->setLabelFormat(QStringLiteral("%.2f"));
    m_valueAxis->setTickCount(9);
    c->addAxis(m_valueAxis, Qt::AlignLeft);

    // The envelopes follow the visible time range and the plot width.
    connect(m_timeAxis, &QDateTimeAxis::rangeChanged, this, [this] { refreshCurves(); });
    connect(c, &QChart::plotAreaChanged, this, [this] {
        fitTimeLabels();
        refreshCurves();
    });
}

ChartView::~ChartView()
{
    // The chart goes with the base class; nothing may call back into this
    // half-destroyed view, and the marker lines go before their scene items.
    disconnect(m_timeAxis, nullptr, this, nullptr);
    disconnect(chart(), nullptr, this, nullptr);
    qDeleteAll(m_valueLines);
    qDeleteAll(m_timeTags);
}

// The time labels stand upright, each one line of text wide. The chart cuts
// a label to "..." when the plot's width shared among the ticks leaves less
// than that, which on a laptop screen hides every time: the axis keeps as
// many ticks, up to its 15, as the plot has room for.
void ChartView::fitTimeLabels()
{
    if (chart()->plotArea().isEmpty())
        return;
    const int labelPadding = 4;   // the chart's own, on each side of a label
    const int perLabel = QFontMetrics(m_timeAxis->labelsFont()).height() + 2 * labelPadding + 2;
    const int ticks = qBound(2, int(chart()->plotArea().width()) / perLabel, MaxTimeTicks);
    if (ticks != m_timeAxis->tickCount())
        m_timeAxis->setTickCount(ticks);
}

// The legend lists the curves one under another and cuts the list at its
// own height: a page too short for a probe set's legend would hide which
// curve is which probe. The chart takes the height that shows every entry of
// a probe set (a page scrolls rather than squeeze it); beyond LegendRowsAsked
// entries the legend scrolls by drag.
void ChartView::fitLegendHeight()
{
    const int rows = qMin(m_curveCount, LegendRowsAsked);
    int height = m_baseMinimumHeight;
    if (rows > 0 && chart()->legend()->isVisible()) {
        const int rowHeight = QFontMetrics(chart()->legend()->font()).height() + LegendRowPadding;
        const QMargins margins = chart()->margins();
        const int above = margins.top() + QFontMetrics(chart()->titleFont()).height() + LegendRowPadding;
        const int below = margins.bottom() + LegendRowPadding;
        height = qMax(height, 2 * frameWidth() + above + (rows + 1) * rowHeight + below);
    }
    setMinimumHeight(height);
}

// ---------------------------------------------------------------------------
// Ranges and curves

void ChartView::setRange(double YMin, double YMax, QDateTime XMin, QDateTime XMax)
{
    m_home.min = YMin;
    m_home.max = YMax;
    m_home.start = XMin;
    m_home.end = XMax;
    m_timeAxis->setRange(XMin, XMax);
    m_valueAxis->setRange(YMin, YMax);
    for (ChartTaggingLine *line : qAsConst(m_valueLines))
        line->updatePosition();
    for (ChartTaggingLine *tag : qAsConst(m_timeTags))
        tag->updatePosition();
    placeTimeLabels();
}

void ChartView::setSingleSeries(int Min, int Max, QDateTime Start, QString Name)
{
    // A falling set-point sequence gives Min > Max; the axis needs them ordered.
    if (Min > Max)
        std::swap(Min, Max);
    m_home.min = Min - 5;
    m_home.max = Max + 5;
    m_home.start = Start;
    m_home.end = Start.addSecs(3600);
    removeCurves();
    m_timeAxis->setRange(m_home.start, m_home.end);
    m_valueAxis->setRange(m_home.min, m_home.max);
    addCurve(Name);
}

void ChartView::setSeries(QString Title, QString Names, QString Unit)
{
    setHomeTemperatures(Unit);
    removeCurves();
    chart()->setTitle(Title);
    addCurves(Names);
}

void ChartView::setTimedSeries(QTime Duration, QDateTime Start, QString Names, QString Unit)
{
    setHomeTemperatures(Unit);
    m_home.start = Start;
    m_home.end = ChartData::timedEnd(Start, Duration);
    removeCurves();
    m_timeAxis->setRange(m_home.start, m_home.end);
    addCurves(Names);
}

void ChartView::setHomeTemperatures(const QString &unit)
{
    const auto temperatures = ChartData::homeTemperatures(unit);
    m_home.min = temperatures.first;
    m_home.max = temperatures.second;
    m_valueAxis->setRange(m_home.min, m_home.max);
}

void ChartView::removeCurves()
{
    chart()->removeAllSeries();   // deletes them
    m_curves.fill(nullptr);
    m_curveCount = 0;
    m_envelopes.clear();
    fitLegendHeight();
}

void ChartView::addCurves(const QString &names)
{
    const QStringList parts = ChartData::curveNames(names);
    if (names.count(QLatin1Char(',')) >= parts.size())
        qWarning() << "Chart: more than" << ChartData::MaxCurves << "curves asked for, the rest are not shown";
    for (const QString &name : parts)
        addCurve(name);
}

void ChartView::addCurve(const QString &name)
{
    if (m_curveCount >= ChartData::MaxCurves)
        return;
    auto *series = new QLineSeries;
    series->setPen(QPen(QBrush(randomColour()), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    series->setName(name);
    chart()->addSeries(series);
    series->attachAxis(m_timeAxis);
    series->attachAxis(m_valueAxis);

    ChartData::CurveEnvelope envelope;
    envelope.setView(double(m_timeAxis->min().toMSecsSinceEpoch()),
                     double(m_timeAxis->max().toMSecsSinceEpoch()), plotColumns());
    m_envelopes.push_back(envelope);
    m_curves[m_curveCount++] = series;
    fitLegendHeight();
}

QLineSeries *ChartView::curve(int index) const
{
    return index >= 0 && index < m_curveCount ? m_curves[index] : nullptr;
}

QVector<QPointF> ChartView::curvePoints(int index) const
{
    if (index < 0 || index >= m_curveCount)
        return {};
    return m_envelopes[index].points();
}

void ChartView::replaceSeries(int Index, const QList<QPointF> &Points)
{
    replaceCurve(Index, Points.toVector());
}

void ChartView::replaceSeries(int Index, const QVector<QPointF> &Points)
{
    replaceCurve(Index, Points);
}

void ChartView::replaceCurve(int index, const QVector<QPointF> &points)
{
    if (index < 0 || index >= m_curveCount)
        return;
    ChartData::CurveEnvelope &envelope = m_envelopes[index];
    envelope.setPoints(points);
    m_curves[index]->replace(envelope.drawn());
}

void ChartView::appendData(QDateTime Time, QStringList Values)
{
    if (!Time.isValid())
        return;
    const double x = double(Time.toMSecsSinceEpoch());
    const int count = qMin(Values.size(), m_curveCount);
    QVector<double> plotted;
    plotted.reserve(count);
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if (!ChartData::readSampleValue(Values.at(i), &value))
            continue;
        plotted.append(value);
        syncTail(i, m_envelopes[i].append(QPointF(x, value)));
    }

    // Values without a curve are not drawn and do not stretch the axes.
    const ChartData::Growth growth = ChartData::growHomeRange(m_home, Time, plotted);
    if (growth.time)
        m_timeAxis->setMax(Time);
    if (growth.values)
        m_valueAxis->setRange(m_home.min, m_home.max);
}

// Brings curve `index` in line with its envelope after an append. Each
// change to a series makes the chart re-stroke the whole curve, so exactly one
// change is made: an added point, one replaced point, or the whole list.
void ChartView::syncTail(int index, int firstChanged)
{
    if (firstChanged < 0)
        return;
    QLineSeries *series = m_curves[index];
    const QVector<QPointF> &drawn = m_envelopes[index].drawn();
    const int count = series->count();
    if (firstChanged > 0 && firstChanged <= count) {
        const int oldTail = count - firstChanged;
        const int newTail = drawn.size() - firstChanged;
        if (oldTail == 0 && newTail == 1) {
            series->append(drawn.last());
            return;
        }
        if (oldTail == newTail) {
            int changed = -1;
            int changes = 0;
            for (int i = firstChanged; i < count; ++i) {
                if (series->at(i) != drawn.at(i)) {
                    changed = i;
                    ++changes;
                }
            }
            if (changes == 0)
                return;
            if (changes == 1) {
                series->replace(changed, drawn.at(changed));
                return;
            }
        }
    }
    series->replace(drawn);
}

void ChartView::refreshCurves()
{
    const double low = double(m_timeAxis->min().toMSecsSinceEpoch());
    const double high = double(m_timeAxis->max().toMSecsSinceEpoch());
    const int columns = plotColumns();
    for (int i = 0; i < m_curveCount; ++i) {
        if (m_envelopes[i].setView(low, high, columns))
            m_curves[i]->replace(m_envelopes[i].drawn());
    }
}

int ChartView::plotColumns() const
{
    const int width = qRound(chart()->plotArea().width());
    return width > 0 ? width : ChartData::CurveEnvelope::DefaultColumns;
}

// ---------------------------------------------------------------------------
// Marker lines

void ChartView::addValueLine(double Value, QString Text, int Id)
{
    auto *line = new ChartTaggingLine(this, m_tagColour);
    line->setValueLine(Text, Value, Id);
    m_valueLines.append(line);
    placeTimeLabels();
}

void ChartView::clearValueLines()
{
    qDeleteAll(m_valueLines);
    m_valueLines.clear();
    placeTimeLabels();
}

void ChartView::addTimeTag(QDateTime Time, QString Text, int Id)
{
    if (Id == 0)
        m_tagColour = randomColour();
    auto *tag = new ChartTaggingLine(this, m_tagColour);
    tag->setTimeTag(Text, Time, Id);
    m_timeTags.append(tag);
    placeTimeLabels();
}

void ChartView::clearTimeTags()
{
    qDeleteAll(m_timeTags);
    m_timeTags.clear();
}

bool ChartView::removeTimeTag(int Index)
{
    if (Index < 0 || Index >= m_timeTags.size())
        return false;
    delete m_timeTags.takeAt(Index);
    placeTimeLabels();
    return true;
}

bool ChartView::timeTag(int Index, int &Id, QDateTime &Time)
{
    if (Index < 0 || Index >= m_timeTags.size())
        return false;
    Id = m_timeTags.at(Index)->id();
    Time = m_timeTags.at(Index)->time();
    return true;
}

int ChartView::timeTagCount()
{
    return m_timeTags.size();
}

QDateTime ChartView::freeTagTime(const QDateTime &preferred, const QDateTime &earliest,
                                 const QDateTime &latest) const
{
    // Beside each other, two markers are told apart when their labels fit
    // between them; where they do not, a gap that is still easy to grab.
    const int roomyGap = 64;
    const int narrowGap = 2 * int(MyGraphicsLineItem::GrabWidth);

    ChartData::Axes a;
    a.plotArea = chart()->plotArea();
    if (a.plotArea.width() <= 0)
        a.plotArea = QRectF(0, 0, ChartData::CurveEnvelope::DefaultColumns, 1);
    a.xMin = double(m_timeAxis->min().toMSecsSinceEpoch());
    a.xMax = double(m_timeAxis->max().toMSecsSinceEpoch());
    const auto toX = [&](const QDateTime &t) {
        return ChartData::mapToPosition(a, QPointF(double(t.toMSecsSinceEpoch()), 0)).x();
    };

    QDateTime low = qMax(earliest, m_timeAxis->min());
    QDateTime high = qMin(latest, m_timeAxis->max());
    if (low > high) {
        // The data lie outside the visible range: keep to the data.
        low = earliest;
        high = latest;
    }
    QVector<double> taken;
    for (ChartTaggingLine *tag : m_timeTags)
        taken << toX(tag->time());

    const QDateTime start = qBound(low, preferred, high);
    double x = toX(start);
    for (int gap = roomyGap; gap >= narrowGap; gap /= 2) {
        if (ChartData::freeMarkerPosition(toX(start), taken, gap, toX(low), toX(high), &x))
            break;
    }
    if (x == toX(start))
        return start;   // exactly, not through the pixel mapping and back
    const double value = ChartData::mapToValue(a, QPointF(x, 0)).x();
    return qBound(low, QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value))), high);
}

void ChartView::placeTimeLabels()
{
    const auto shown = [](const ChartTaggingLine *marker) {
        return marker->lineItem() && marker->lineItem()->isVisible();
    };
    QVector<QRectF> valueStrokes;
    QVector<QRectF> labels;
    for (ChartTaggingLine *line : qAsConst(m_valueLines)) {
        if (shown(line)) {
            valueStrokes << line->strokeRect();
            labels << line->labelRect();
        }
    }
    QList<ChartTaggingLine *> tags;
    QVector<QRectF> tagStrokes;
    for (ChartTaggingLine *tag : qAsConst(m_timeTags)) {
        if (shown(tag)) {
            tags << tag;
            tagStrokes << tag->strokeRect();
        }
    }
    for (int i = 0; i < tags.size(); ++i) {
        QVector<QRectF> others = valueStrokes;
        for (int j = 0; j < tagStrokes.size(); ++j) {
            if (j != i)
                others << tagStrokes.at(j);
        }
        tags.at(i)->placeTimeLabel(others, labels);
        labels << tags.at(i)->labelRect();
    }
}

void ChartView::placeTimeLabelsLater()
{
    if (m_labelsPending)
        return;
    m_labelsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_labelsPending = false;
        placeTimeLabels();
    });
}

// ---------------------------------------------------------------------------
// Mouse and wheel

QPointF ChartView::toChart(const QPoint &viewPos) const
{
    return chart()->mapFromScene(mapToScene(viewPos));
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_lastPan = event->pos();
        setCursor(Qt::OpenHandCursor);
    } else if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastDrag = event->pos();
        m_grabbed = nullptr;
    }
    // The scene then tells the marker line under the pointer, the topmost
    // one alone, that it is pressed.
    QChartView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_grabbed = grabbedMarker();
}

ChartTaggingLine *ChartView::grabbedMarker() const
{
    for (ChartTaggingLine *line : m_valueLines + m_timeTags) {
        if (line->lineItem() && line->lineItem()->isPressed())
            return line;
    }
    return nullptr;
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (m_panning) {
        chart()->scroll(m_lastPan.x() - pos.x(), pos.y() - m_lastPan.y());
        m_lastPan = pos;
    }
    if (m_dragging) {
        // One drag moves one marker, also where markers stand on one another.
        if (m_grabbed && m_grabbed->lineItem() && m_grabbed->lineItem()->isPressed()) {
            m_grabbed->moveLine(pos);
            placeTimeLabels();
        }
        m_lastDrag = pos;
    }
    QChartView::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        setCursor(Qt::ArrowCursor);
    } else if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_grabbed = nullptr;
        for (ChartTaggingLine *line : qAsConst(m_valueLines)) {
            if (line->lineItem())
                line->lineItem()->setPressed(false);
        }
        for (ChartTaggingLine *tag : qAsConst(m_timeTags)) {
            if (tag->lineItem())
                tag->lineItem()->setPressed(false);
        }
        m_lastDrag = event->pos();
    }
    QChartView::mouseReleaseEvent(event);
}

void ChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_timeAxis->setRange(m_home.start, m_home.end);
    m_valueAxis->setRange(m_home.min, m_home.max);
    event->accept();
}

void ChartView::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta != 0) {
        const QRectF rect = ChartData::wheelZoomRect(chart()->plotArea(),
                                                     toChart(event->position().toPoint()), delta);
        if (rect.isValid() && qIsFinite(rect.x()) && qIsFinite(rect.y()) && qIsFinite(rect.width())
            && qIsFinite(rect.height()))
            chart()->zoomIn(rect);
    }
    QGraphicsView::wheelEvent(event);
}
