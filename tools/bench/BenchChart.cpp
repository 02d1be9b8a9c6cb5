// The chart: cost of one live sample on a chart that already holds a day.
#include "Bench.h"
#include "calibration/ChartView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <memory>

using namespace QtCharts;

namespace {

const int Channels = 16;
const int Day = 86400;   // 24 h at 1 s
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

// The same second and channel give the same value in any run. The sine has a period of about 52
// minutes, with channels 0.3 rad apart, and the last term adds 0 to 0.6 of jitter, so values stay
// between 25 and 95.6, inside the 20 to 100 axis.
double probe(int second, int channel)
{
    return 60 + 35 * std::sin(second * 0.002 + channel * 0.3) + 0.05 * ((second * 7919 + channel) % 13);
}

QStringList sample(int second)
{
    QStringList values;
    for (int c = 0; c < Channels; ++c)
        values << QString::number(probe(second, c), 'f', 2);
    return values;
}

std::unique_ptr<ChartView> dayChart(int durationSeconds)
{
    auto view = std::make_unique<ChartView>();
    view->resize(1600, 900);
    view->show();
    QStringList names;
    for (int c = 1; c <= Channels; ++c)
        names << QStringLiteral("CH%1").arg(c);
    // A QTime can't hold 24 hours, so the duration is capped at 23:59:59. For a longer one the
    // setRange below supplies the true end: 88400 s when called with Day + 2000.
    view->setTimedSeries(QTime(0, 0).addSecs(std::min(durationSeconds, Day - 1)), Start,
                         names.join(QLatin1Char(',')), QStringLiteral("℃"));
    if (durationSeconds >= Day)
        view->setRange(20, 100, Start, Start.addSecs(durationSeconds));
    QCoreApplication::processEvents();

    // The x values are milliseconds since the epoch, the unit of a QDateTimeAxis.
    const double t0 = double(Start.toMSecsSinceEpoch());
    for (int c = 0; c < Channels; ++c) {
        QVector<QPointF> points;
        points.reserve(Day);
        for (int i = 0; i < Day; ++i)
            points.append(QPointF(t0 + i * 1000.0, probe(i, c)));
        view->replaceSeries(c, points);
    }
    QCoreApplication::processEvents();
    return view;
}

// Appends `count` samples after the day; with `draw` each one is also painted.
Bench::Stats appendSamples(ChartView &view, int count, bool draw)
{
    QVector<qint64> ns;
    ns.reserve(count);
    // Kept across calls so that times go on rising. The first chart gets seconds 86400 to 87399
    // and then 87400 to 87599, within its 88400 s range; the second chart starts at 87600, already
    // past its end.
    static int next = Day;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i, ++next) {
        // The texts are made before the timer starts, so number formatting stays out of the
        // figure.
        const QStringList values = sample(next);
        const QDateTime time = Start.addSecs(next);
        timer.start();
        view.appendData(time, values);
        // repaint() paints at once, inside the timing; update() would only queue the work and
        // merge it with later samples.
        if (draw)
            view.viewport()->repaint();
        ns.append(timer.nsecsElapsed());
    }
    return Bench::summarize(ns);
}

// For comparison: a plain chart holding every point in its series.
Bench::Stats plainSeries(int count, bool draw)
{
    QChartView view;
    view.resize(1600, 900);
    view.show();
    auto *timeAxis = new QDateTimeAxis;
    auto *valueAxis = new QValueAxis;
    // The chart takes ownership of the axes, and of the series added below, so none of them is
    // deleted here.
    view.chart()->addAxis(timeAxis, Qt::AlignBottom);
    view.chart()->addAxis(valueAxis, Qt::AlignLeft);
    timeAxis->setRange(Start, Start.addSecs(Day + count));
    valueAxis->setRange(20, 100);
    const double t0 = double(Start.toMSecsSinceEpoch());
    QVector<QLineSeries *> series;
    for (int c = 0; c < Channels; ++c) {
        QVector<QPointF> points;
        points.reserve(Day);
        for (int i = 0; i < Day; ++i)
            points.append(QPointF(t0 + i * 1000.0, probe(i, c)));
        auto *s = new QLineSeries;
        s->setPen(QPen(QBrush(Qt::darkGreen), 2));
        s->replace(points);
        // The series must be in the chart before attachAxis, which works only for a series and an
        // axis of the same chart.
        view.chart()->addSeries(s);
        s->attachAxis(timeAxis);
        s->attachAxis(valueAxis);
        series.append(s);
    }
    QCoreApplication::processEvents();

    QVector<qint64> ns;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        // Sixteen single appends make up one sample, the counterpart of one appendData call.
        for (int c = 0; c < Channels; ++c)
            series[c]->append(t0 + (Day + i) * 1000.0, probe(Day + i, c));
        if (draw)
            view.viewport()->repaint();
        ns.append(timer.nsecsElapsed());
    }
    return Bench::summarize(ns);
}

} // namespace

PCR_BENCH_SECTION(chartSection, "chart",
                  "one sample (16 values) appended to a chart holding 24 h of 1 s samples")
{
    QElapsedTimer fill;
    fill.start();
    std::unique_ptr<ChartView> inRange = dayChart(Day + 2000);
    Bench::printValue(QStringLiteral("fill 16 x 86400 points (replaceSeries)"), fill.nsecsElapsed() / 1e6,
                      QStringLiteral("ms"));
    // Counts the points in the curves' drawn series, to set against the 1 382 400 handed over.
    int drawn = 0;
    for (int c = 0; c < Channels; ++c)
        drawn += inRange->curve(c)->count();
    Bench::printValue(QStringLiteral("points drawn, all 16 curves"), drawn, QString());

    // The calibration page: the run's duration covers the new samples.
    Bench::printStats(QStringLiteral("append, inside the home range"), appendSamples(*inRange, 1000, false));
    Bench::printStats(QStringLiteral("append + repaint, inside the home range"),
                      appendSamples(*inRange, 200, true));
    // Frees the first chart before the next is built, so that two full days aren't held at once.
    inRange.reset();

    // Past the home end every sample moves the time axis (probe page, overrun).
    std::unique_ptr<ChartView> growing = dayChart(Day - 1);
    // dayChart(Day - 1) sets no range of its own, and these samples lie beyond the duration it was
    // given.
    Bench::printStats(QStringLiteral("append, time axis growing"), appendSamples(*growing, 1000, false));
    Bench::printStats(QStringLiteral("append + repaint, time axis growing"), appendSamples(*growing, 200, true));
    growing.reset();

    // What the same sample costs when the series hold every point.
    Bench::printStats(QStringLiteral("plain QLineSeries, append"), plainSeries(50, false));
    Bench::printStats(QStringLiteral("plain QLineSeries, append + repaint"), plainSeries(20, true));
    return 0;
}
