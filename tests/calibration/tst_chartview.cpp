// The measurement chart as the pages use it: set-ups, live samples, ranges,
// pan, zoom and marker lines, on an offscreen window.
#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/MyGraphicsLineItem.h"
#include "ChartMouse.h"

#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cmath>

using namespace QtCharts;

namespace {

// Drives ChartView from outside: a test gives it curves and a range, feeds it samples, markers or
// mouse events, then compares the axes, the home range, the stored points and the scene items with
// worked-out numbers. Two results are checked side by side in many places: curvePoints(), which
// holds the points as stored, and the QLineSeries from curve(), which holds what is drawn. The
// home range is the one a double click returns to; set-ups and samples change it, zooming does
// not. Tests that need pixel positions show the view first. Start is the common time origin, and
// sample times are offsets from it.
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

// Gives the view a fixed size and waits until it is on screen, then lets pending events run so
// that the chart has laid out its plot area. Tests that map values to pixels or send mouse events
// call this before they do so.
void showView(ChartView &view)
{
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
}

// The texts the chart draws (axis labels, titles, legend entries), those
// wholly inside `within` when it is given.
QStringList chartTexts(const ChartView &view, const QRectF &within = QRectF())
{
    QStringList texts;
    for (QGraphicsItem *item : view.scene()->items()) {
        // Only rich text items pass this cast. A QGraphicsSimpleTextItem is a different class and
        // is skipped, so such items do not turn up among the axis and legend texts.
        const auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        // A null rectangle means no limit. Otherwise the item's own bounds are mapped to scene
        // coordinates before the comparison, and a text that sticks out of the rectangle even
        // partly is left out.
        if (text && text->isVisible()
            && (within.isNull() || within.contains(text->mapRectToScene(text->boundingRect()))))
            texts << text->toPlainText();
    }
    return texts;
}

// Names come in the order of the list, so comparing the result with the expected list checks the
// order of the curves as well as their number.
QStringList seriesNames(const QList<QAbstractSeries *> &series)
{
    QStringList out;
    for (QAbstractSeries *s : series)
        out << s->name();
    return out;
}

// The time axis works in milliseconds since the epoch, so the time is turned into that number
// before mapping. No series is passed, which makes QChart map through its first one; the tests
// that call this have therefore set up a curve beforehand.
QPointF position(ChartView &view, const QDateTime &time, double value)
{
    return view.chart()->mapToPosition(QPointF(double(time.toMSecsSinceEpoch()), value));
}

// The visible length of the time axis in milliseconds. The zoom test uses it as a ratio, the pan
// test to show that the length stays the same.
qint64 timeSpan(ChartView &view)
{
    return view.timeAxis()->min().msecsTo(view.timeAxis()->max());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once per row.
// The tests build their own chart, so none depends on what another left behind.
class TestChartView : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void englishTexts();
    void legendShowsEveryProbe_data();
    void legendShowsEveryProbe();
    void timeLabelsWholeAtAnyWidth_data();
    void timeLabelsWholeAtAnyWidth();
    void setSeries_data();
    void setSeries();
    void moreThan300Curves();
    void setSingleSeries_data();
    void setSingleSeries();
    void setTimedSeries_data();
    void setTimedSeries();
    void appendGrowsHomeRange_data();
    void appendGrowsHomeRange();
    void appendMovesTimeEnd_data();
    void appendMovesTimeEnd();
    void appendWithoutCurves();
    void lateSampleDrawnAtItsTime();
    void replaceSeries();
    void doubleClickRestoresHome();
    void wheelZooms_data();
    void wheelZooms();
    void middleButtonPans();
    void timeTags();
    void timeTagFollowsRange();
    void valueLineDrawnAtIntegerPart();
    void valueLineOutsideRangeHidden();
    void markerWithoutTextNeverShown();
    void markersBeforeAnyCurve();
    void clearingDeletesLineItems();
    void emptyRanges();
    void dayOfSamplesStaysBounded();
};

void TestChartView::timeLabelsWholeAtAnyWidth_data()
{
    // The widths are in pixels. Only the last row expects the full 15 ticks; for the two narrow
    // ones any other count from 2 upwards is accepted, so the exact thinning is left open.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("allTicks");
    QTest::newRow("laptop page column") << 360 << false;
    QTest::newRow("half a laptop screen") << 520 << false;
    QTest::newRow("wide window") << 1000 << true;
}

// Upright time labels cut to "..." when the ticks share too little width:
// a narrow chart keeps fewer ticks, a wide one all 15.
void TestChartView::timeLabelsWholeAtAnyWidth()
{
    QFETCH(int, width);
    QFETCH(bool, allTicks);
    ChartView view;
    view.resize(width, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();

    // The chart still has its default range and no curves, and the axis labels are drawn all the
    // same. Value labels such as 20.00 do not match the pattern, so the filter leaves just the
    // time labels.
    const QStringList labels = chartTexts(view);
    const QStringList times = labels.filter(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(labels.filter("...").isEmpty(), qPrintable(labels.join(" | ")));
    // One whole label per tick: a label that is hidden or cut short would fail the pattern or the
    // visibility check and make the count too small. The lower limit of 2 keeps an axis without
    // labels from passing.
    QCOMPARE(times.size(), view.timeAxis()->tickCount());
    QVERIFY(times.size() >= 2);
    QCOMPARE(view.timeAxis()->tickCount() == 15, allTicks);
}

// Which curve is which probe: at the height the chart asks for, its legend
// shows every entry of a probe set of up to 15, whatever the font.
void TestChartView::legendShowsEveryProbe_data()
{
    // A pointSize of 0 leaves the legend font as it is. The row with 20 curves has the same demand
    // as the one with 15, since only the first 15 names are looked up.
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("15 probes") << 15 << 0;
    QTest::newRow("15 probes, large legend font") << 15 << 16;
    QTest::newRow("20 probes: the first 15, the rest by scrolling") << 20 << 0;
    QTest::newRow("2 probes") << 2 << 0;
}

void TestChartView::legendShowsEveryProbe()
{
    QFETCH(int, curves);
    QFETCH(int, pointSize);
    // The view sits in a layout because the layout is what respects the height the chart asks for.
    // The page owns the view through that layout, so it goes away with the page.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *view = new ChartView;
    layout->addWidget(view);
    // The font is enlarged before the curves are added and before the page is shown, so the height
    // the chart asks for has to allow for the larger entries.
    if (pointSize > 0) {
        QFont font = view->chart()->legend()->font();
        font.setPointSize(pointSize);
        view->chart()->legend()->setFont(font);
    }
    // Names count up from 101, so 15 curves give 101 to 115. They are distinct, which lets a
    // missing entry be told by its text.
    QStringList names;
    for (int i = 0; i < curves; ++i)
        names << QString::number(101 + i);
    view->setSeries(QStringLiteral("Run"), names.join(','), QStringLiteral("℃"));
    // As short as the layout lets it be.
    page.resize(700, 10);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();

    // Limiting the search to the legend's rectangle means that an entry pushed below its edge, or
    // half cut by it, counts as missing. With two curves mid(0, 15) simply returns both names.
    const QStringList shown = chartTexts(*view, view->chart()->legend()->geometry());
    for (const QString &name : names.mid(0, 15))
        QVERIFY2(shown.contains(name), qPrintable(name + " not in " + shown.join(',')));
}

// Pins the state of a chart nobody has set up yet. Other tests start from these defaults, for
// example the marker test without curves, which relies on the range from midnight to noon.
void TestChartView::construction()
{
    ChartView view;
    QChart *chart = view.chart();
    QCOMPARE(chart->title(), QStringLiteral("设备校准"));
    QCOMPARE(chart->margins(), QMargins(10, 10, 10, 10));
    QCOMPARE(chart->legend()->alignment(), Qt::AlignRight);

    QDateTimeAxis *time = view.timeAxis();
    QCOMPARE(chart->axes(Qt::Horizontal), QList<QAbstractAxis *>{time});
    QCOMPARE(time->format(), QStringLiteral("HH:mm:ss"));
    QCOMPARE(time->min(), QDateTime(QDate(2018, 1, 1), QTime(0, 0)));
    QCOMPARE(time->max(), QDateTime(QDate(2018, 1, 1), QTime(12, 0)));
    QCOMPARE(time->labelsAngle(), 90);
    QCOMPARE(time->tickCount(), 15);
    QCOMPARE(time->titleText(), QStringLiteral("采集时间"));
    QCOMPARE(time->alignment(), Qt::AlignBottom);

    QValueAxis *value = view.valueAxis();
    QCOMPARE(chart->axes(Qt::Vertical), QList<QAbstractAxis *>{value});
    QCOMPARE(value->min(), 20.0);
    QCOMPARE(value->max(), 100.0);
    QCOMPARE(value->titleText(), QStringLiteral("温度"));
    QCOMPARE(value->labelFormat(), QStringLiteral("%.2f"));
    // Nine ticks make eight steps over the 80 units from 20 to 100, so the labels fall on whole
    // tens: 20, 30 and so on up to 100.
    QCOMPARE(value->tickCount(), 9);
    QCOMPARE(value->alignment(), Qt::AlignLeft);

    // The home range must match the axes from the start, not only after the first set-up.
    QCOMPARE(view.homeRange().min, 20.0);
    QCOMPARE(view.homeRange().max, 100.0);
    QCOMPARE(view.homeRange().start, time->min());
    QCOMPARE(view.homeRange().end, time->max());
    QCOMPARE(view.curveCount(), 0);
    QVERIFY(chart->series().isEmpty());
}

// The translation is found through the PCR_BUILD_DIR environment variable, so the test fails at
// the load when that is not set or pcr_en.qm has not been built there.
void TestChartView::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(qEnvironmentVariable("PCR_BUILD_DIR") + QStringLiteral("/pcr_en.qm")));
    // The translator is installed only while the constructor runs. The comparisons come after its
    // removal, so they also show that the texts are fixed at construction and do not turn back.
    // Removing it keeps the source-language texts for the tests that follow.
    QCoreApplication::installTranslator(&english);
    ChartView view;
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(view.chart()->title(), QStringLiteral("Device Calibration"));
    QCOMPARE(view.timeAxis()->titleText(), QStringLiteral("Acquisition Time"));
    QCOMPARE(view.valueAxis()->titleText(), QStringLiteral("Temperature"));
}

void TestChartView::setSeries_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("curves");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    QTest::newRow("celsius") << "a,b,c" << QStringLiteral("℃") << QStringList{"a", "b", "c"} << 20.0 << 100.0;
    // The same limits in the other unit: 20 * 1.8 + 32 = 68 and 100 * 1.8 + 32 = 212.
    QTest::newRow("fahrenheit") << "a,b,c" << QStringLiteral("℉") << QStringList{"a", "b", "c"} << 68.0 << 212.0;
    // An empty part still makes a curve, with an empty name. Dropping it would move the third
    // curve to index 1 and put its samples on the wrong line.
    QTest::newRow("empty parts kept") << "1,,3" << QStringLiteral("℃") << QStringList{"1", "", "3"} << 20.0 << 100.0;
    QTest::newRow("one channel") << "CH01" << QStringLiteral("℃") << QStringList{"CH01"} << 20.0 << 100.0;
}

void TestChartView::setSeries()
{
    QFETCH(QString, names);
    QFETCH(QString, unit);
    QFETCH(QStringList, curves);
    QFETCH(double, min);
    QFETCH(double, max);

    ChartView view;
    // The range and the four old curves are there to be overwritten. Without them a setSeries()
    // that failed to reset the value axis, or that added to the curves instead of replacing them,
    // could still pass.
    view.setRange(0, 50, Start, Start.addSecs(600));
    view.setSeries(QStringLiteral("old"), QStringLiteral("x,y,z,w"), QStringLiteral("℃"));
    view.setSeries(QStringLiteral("Run 7"), names, unit);

    QCOMPARE(view.chart()->title(), QStringLiteral("Run 7"));
    QCOMPARE(seriesNames(view.chart()->series()), curves);
    QCOMPARE(view.curveCount(), curves.size());
    for (int i = 0; i < curves.size(); ++i) {
        QLineSeries *series = view.curve(i);
        QVERIFY(series);
        QCOMPARE(series->name(), curves.at(i));
        // A series that is not attached to both axes would not follow their ranges, so new curves
        // need the time axis and the value axis alike.
        QCOMPARE(series->attachedAxes().size(), 2);
        QCOMPARE(series->pen().width(), 2);
        QCOMPARE(series->pen().capStyle(), Qt::SquareCap);
        QCOMPARE(series->pen().joinStyle(), Qt::BevelJoin);
    }
    // The unit alone decides these limits; the 0 to 50 set above is gone from the axis and from
    // the home range.
    QCOMPARE(view.valueAxis()->min(), min);
    QCOMPARE(view.valueAxis()->max(), max);
    QCOMPARE(view.homeRange().min, min);
    QCOMPARE(view.homeRange().max, max);
    // The time axis keeps its range.
    QCOMPARE(view.timeAxis()->min(), Start);
    QCOMPARE(view.timeAxis()->max(), Start.addSecs(600));
}

// Tests the limit of 300 curves: names beyond it are dropped, and indices from 300 on have neither
// a series nor points.
void TestChartView::moreThan300Curves()
{
    QStringList many;
    QStringList values;
    for (int i = 0; i < 305; ++i) {
        many << QStringLiteral("P%1").arg(i);
        // The values run from 30 to 39, inside the default 20 to 100, so the samples that do have
        // a curve cannot stretch the axis.
        values << QString::number(30 + i % 10);
    }
    values << QStringLiteral("5000");   // without a curve: neither drawn nor stretching the axis

    ChartView view;
    view.setTimedSeries(QTime(1, 0), Start, many.join(QLatin1Char(',')), QStringLiteral("℃"));
    QCOMPARE(view.curveCount(), 300);
    QCOMPARE(view.chart()->series().size(), 300);
    QCOMPARE(view.curve(299)->name(), QStringLiteral("P299"));
    // An index past the last curve gives a null pointer, which callers have to check before using
    // the series.
    QVERIFY(!view.curve(300));

    // There are 306 values for 300 curves. The surplus, including the 5000 at index 305, must be
    // ignored before the limits are worked out, or the maximum would become 5001.
    view.appendData(Start.addSecs(1), values);
    QCOMPARE(view.curvePoints(299).size(), 1);
    QVERIFY(view.curvePoints(300).isEmpty());
    QCOMPARE(view.valueAxis()->max(), 100.0);

    // Replacing at an index without a curve does nothing: no curve is created, and neither 300 nor
    // -1 is an error.
    view.replaceSeries(300, QList<QPointF>{QPointF(1, 2)});
    view.replaceSeries(-1, QList<QPointF>{QPointF(1, 2)});
    QCOMPARE(view.curveCount(), 300);
}

void TestChartView::setSingleSeries_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The limits are the lower set point less 5 and the higher one plus 5, whichever comes first:
    // 40 and 95 give 35 and 100 in both orders. Equal set points still leave a span of 10, here 55
    // to 65.
    QTest::newRow("rising set points") << 40 << 95 << 35.0 << 100.0;
    QTest::newRow("falling set points") << 95 << 40 << 35.0 << 100.0;
    QTest::newRow("one set point") << 60 << 60 << 55.0 << 65.0;
}

void TestChartView::setSingleSeries()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, min);
    QFETCH(double, max);

    ChartView view;
    // Two curves are put in first so that the list with the single name proves they were removed.
    view.setSeries(QStringLiteral("t"), QStringLiteral("a,b"), QStringLiteral("℃"));
    view.setSingleSeries(first, last, Start, QStringLiteral("101"));

    QCOMPARE(seriesNames(view.chart()->series()), QStringList{"101"});
    QCOMPARE(view.valueAxis()->min(), min);
    QCOMPARE(view.valueAxis()->max(), max);
    QCOMPARE(view.timeAxis()->min(), Start);
    // The time window is one hour from the given start; unlike setTimedSeries() this set-up takes
    // no duration.
    QCOMPARE(view.timeAxis()->max(), Start.addSecs(3600));
    QCOMPARE(view.homeRange().min, min);
    QCOMPARE(view.homeRange().max, max);
    QCOMPARE(view.homeRange().end, Start.addSecs(3600));
}

void TestChartView::setTimedSeries_data()
{
    QTest::addColumn<QTime>("duration");
    QTest::addColumn<int>("seconds");
    // A QTime serves as a length here: 1 h 30 min is 5400 s. It cannot express 24 hours, so
    // 23:59:59, or 86399 s, is the longest whole-second run. A null QTime counts as length 0.
    QTest::newRow("01:30:00") << QTime(1, 30, 0) << 5400;
    QTest::newRow("24 hours less a second") << QTime(23, 59, 59) << 86399;
    QTest::newRow("null duration") << QTime() << 0;
}

void TestChartView::setTimedSeries()
{
    QFETCH(QTime, duration);
    QFETCH(int, seconds);

    ChartView view;
    // setTimedSeries() takes no title, so the one given here has to survive while the curve x is
    // replaced.
    view.setSeries(QStringLiteral("keep me"), QStringLiteral("x"), QStringLiteral("℃"));
    view.setTimedSeries(duration, Start, QStringLiteral("CH1,CH2"), QStringLiteral("℉"));

    QCOMPARE(view.chart()->title(), QStringLiteral("keep me"));
    QCOMPARE(seriesNames(view.chart()->series()), (QStringList{"CH1", "CH2"}));
    QCOMPARE(view.homeRange().start, Start);
    QCOMPARE(view.homeRange().end, Start.addSecs(seconds));
    QCOMPARE(view.homeRange().min, 68.0);
    QCOMPARE(view.homeRange().max, 212.0);
    QCOMPARE(view.valueAxis()->min(), 68.0);
    QCOMPARE(view.valueAxis()->max(), 212.0);
    // With a null duration the start and end are equal, and only the home range is held to that
    // exactly. The axis is compared only when it has a real span to show.
    if (seconds > 0) {
        QCOMPARE(view.timeAxis()->min(), Start);
        QCOMPARE(view.timeAxis()->max(), Start.addSecs(seconds));
    }
    // Samples still go in with an empty time range.
    view.appendData(Start.addSecs(5), {QStringLiteral("80"), QStringLiteral("90")});
    QCOMPARE(view.curvePoints(1).size(), 1);
}

void TestChartView::appendGrowsHomeRange_data()
{
    QTest::addColumn<QList<QStringList>>("samples");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QVector<int>>("counts");   // points per curve afterwards

    using L = QList<QStringList>;
    // A value beyond a limit moves that limit to the value plus or minus 1. Here 101.5 exceeds
    // 100, so the maximum becomes 102.5.
    QTest::newRow("raise max") << L{{"25", "101.5"}} << 20.0 << 102.5 << QVector<int>{1, 1};
    // 101 is above the original maximum but below the grown one, so the limit stays at 102.5 and
    // is not raised to 102.
    QTest::newRow("inside after growth") << L{{"25", "101.5"}, {"101", "50"}} << 20.0 << 102.5
                                         << QVector<int>{2, 2};
    // 19 is below 20, so the minimum drops to 18, while the maximum grown earlier is kept.
    QTest::newRow("lower min") << L{{"25", "101.5"}, {"101", "50"}, {"19", "50"}} << 18.0 << 102.5
                               << QVector<int>{3, 3};
    // A value equal to a limit is still inside and adds no margin.
    QTest::newRow("at the limits") << L{{"20", "100"}} << 20.0 << 100.0 << QVector<int>{1, 1};
    // Non-finite readings add no point and do not touch the limits, whatever their sign or letter
    // case.
    QTest::newRow("nan and inf") << L{{"nan", "inf"}, {"-inf", "NaN"}} << 20.0 << 100.0
                                 << QVector<int>{0, 0};
    // Values are judged one by one: the inf is dropped for the first curve, while 110 in the same
    // sample is stored and raises the maximum to 111.
    QTest::newRow("inf beside a real value") << L{{"inf", "110"}} << 20.0 << 111.0 << QVector<int>{0, 1};
    // Values past the last curve are dropped before they count, so 1000 and -500 leave the limits
    // alone.
    QTest::newRow("too many values") << L{{"30", "40", "1000", "-500"}} << 20.0 << 100.0
                                     << QVector<int>{1, 1};
    // A sample shorter than the curve list fills the first curves and leaves the others without a
    // point at that time.
    QTest::newRow("too few values") << L{{"150"}} << 20.0 << 151.0 << QVector<int>{1, 0};
    QTest::newRow("no values") << L{{}} << 20.0 << 100.0 << QVector<int>{0, 0};
    // Text that is not a number is not treated like nan: it is stored as a point at 0, which lies
    // below 20 and so takes the minimum to -1.
    QTest::newRow("text counts as 0") << L{{"abc", "50"}} << -1.0 << 100.0 << QVector<int>{1, 1};
}

void TestChartView::appendGrowsHomeRange()
{
    QFETCH(QList<QStringList>, samples);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QVector<int>, counts);

    ChartView view;
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a,b"), QStringLiteral("℃"));
    // Samples are one second apart, starting at second 1, so they stay well inside the hour and
    // only the value limits can change.
    for (int i = 0; i < samples.size(); ++i)
        view.appendData(Start.addSecs(i + 1), samples.at(i));

    QCOMPARE(view.homeRange().min, min);
    QCOMPARE(view.homeRange().max, max);
    QCOMPARE(view.valueAxis()->min(), min);
    QCOMPARE(view.valueAxis()->max(), max);
    for (int i = 0; i < counts.size(); ++i) {
        // The stored and the drawn count agree here because there are so few points. Only long
        // curves are drawn with fewer points than they hold.
        QCOMPARE(view.curvePoints(i).size(), counts.at(i));
        QCOMPARE(view.curve(i)->count(), counts.at(i));
        for (const QPointF &p : view.curvePoints(i))
            QVERIFY(std::isfinite(p.y()));
    }
    QCOMPARE(view.timeAxis()->max(), Start.addSecs(3600));
}

void TestChartView::appendMovesTimeEnd_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("points");

    const QDateTime end = Start.addSecs(3600);
    // The end moves exactly to the sample's time, with no margin added, unlike the value limits,
    // which gain 1.
    QTest::newRow("later") << end.addSecs(30) << end.addSecs(30) << 1;
    QTest::newRow("earlier") << Start.addSecs(10) << end << 1;
    QTest::newRow("at the end") << end << end << 1;
    // A sample before the start is stored but stays out of view, since the start of the range is
    // not moved to meet it.
    QTest::newRow("before the start") << Start.addSecs(-60) << end << 1;
    // Without a valid time there is no place on the axis, so the whole sample is dropped, even
    // though its value of 50 is fine.
    QTest::newRow("invalid time ignored") << QDateTime() << end << 0;
}

void TestChartView::appendMovesTimeEnd()
{
    QFETCH(QDateTime, time);
    QFETCH(QDateTime, end);
    QFETCH(int, points);

    ChartView view;
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    view.appendData(time, {QStringLiteral("50")});
    QCOMPARE(view.homeRange().end, end);
    QCOMPARE(view.timeAxis()->max(), end);
    QCOMPARE(view.homeRange().start, Start);
    QCOMPARE(view.timeAxis()->min(), Start);   // the minimum never moves here
    QCOMPARE(view.curvePoints(0).size(), points);
}

void TestChartView::appendWithoutCurves()
{
    ChartView view;
    // The default range ends at 12:00, so a sample at 13:00 moves the end even though there is no
    // curve to draw it. The 500 has no curve and therefore leaves the value limit at 100.
    view.appendData(QDateTime(QDate(2018, 1, 1), QTime(13, 0)), {QStringLiteral("500"), QStringLiteral("nan")});
    QCOMPARE(view.curveCount(), 0);
    QCOMPARE(view.valueAxis()->max(), 100.0);
    QCOMPARE(view.timeAxis()->max(), QDateTime(QDate(2018, 1, 1), QTime(13, 0)));
}

// A sample that reaches the chart after a later one is drawn at its own
// time, not joined to the end of the curve by a line back in time.
void TestChartView::lateSampleDrawnAtItsTime()
{
    ChartView view;
    view.setTimedSeries(QTime(0, 10, 0), Start, QStringLiteral("a,b"), QStringLiteral("℃"));
    // The seconds arrive in the order 1, 3, 2, 4. The last one shows that appending at the end
    // still works after a point has been put in between.
    view.appendData(Start.addSecs(1), {QStringLiteral("30"), QStringLiteral("40")});
    view.appendData(Start.addSecs(3), {QStringLiteral("32"), QStringLiteral("42")});
    view.appendData(Start.addSecs(2), {QStringLiteral("31"), QStringLiteral("41")});
    view.appendData(Start.addSecs(4), {QStringLiteral("33"), QStringLiteral("43")});
    const double t = double(Start.toMSecsSinceEpoch());
    for (int curve = 0; curve < 2; ++curve) {
        const double base = curve == 0 ? 30 : 40;
        const QVector<QPointF> expected{{t + 1000, base}, {t + 2000, base + 1}, {t + 3000, base + 2},
                                        {t + 4000, base + 3}};
        // Both the stored points and the drawn series must be in time order, with values moving
        // along with their times: for the first curve 30, 31, 32, 33.
        QCOMPARE(view.curvePoints(curve), expected);
        QCOMPARE(view.curve(curve)->pointsVector(), expected);
    }
    QCOMPARE(view.homeRange().end, Start.addSecs(600));
}

void TestChartView::replaceSeries()
{
    ChartView view;
    view.setSeries(QStringLiteral("run"), QStringLiteral("a,b"), QStringLiteral("℃"));
    const double t = double(Start.toMSecsSinceEpoch());
    const QList<QPointF> points{{t, 30}, {t + 1000, 31}, {t + 2000, 32.5}};
    // Only the curve at index 1 is filled, so the empty curve 0 below shows that the index is
    // respected.
    view.replaceSeries(1, points);
    QCOMPARE(view.curvePoints(1), points.toVector());
    QCOMPARE(view.curve(1)->pointsVector(), points.toVector());
    QCOMPARE(view.curve(0)->count(), 0);

    // Replacing again drops the old points; non-finite ones are left out.
    const QVector<QPointF> next{{t, 40}, {t + 1000, std::nan("")}, {t + 2000, 41}};
    view.replaceSeries(1, next);
    QCOMPARE(view.curvePoints(1), (QVector<QPointF>{{t, 40}, {t + 2000, 41}}));
    QCOMPARE(view.curve(1)->count(), 2);

    // With two curves, 2 is the first index past the end. This call and the one with -1 must leave
    // both curves as they were.
    view.replaceSeries(2, points);
    view.replaceSeries(-1, points);
    QCOMPARE(view.curve(0)->count(), 0);
    QCOMPARE(view.curvePoints(1).size(), 2);
}

void TestChartView::doubleClickRestoresHome()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a,b"), QStringLiteral("℃"));
    // This sample goes past both limits: 3700 s is later than the hour, and 101.5 takes the
    // maximum to 102.5. The double click must return to this grown range, not to the one from the
    // set-up.
    view.appendData(Start.addSecs(3700), {QStringLiteral("25"), QStringLiteral("101.5")});

    view.chart()->zoom(3);
    view.chart()->scroll(120, -40);
    // Makes sure that zoom and scroll really moved the axes; otherwise the comparisons after the
    // double click would prove nothing.
    QVERIFY(view.timeAxis()->min() != Start);
    QVERIFY(view.valueAxis()->max() != 102.5);

    const QPoint centre = view.viewport()->rect().center();
    ChartMouse::send(view, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, centre);
    QCOMPARE(view.timeAxis()->min(), Start);
    QCOMPARE(view.timeAxis()->max(), Start.addSecs(3700));
    QCOMPARE(view.valueAxis()->min(), 20.0);
    QCOMPARE(view.valueAxis()->max(), 102.5);
}

void TestChartView::wheelZooms_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    // The zoom factor is 0.999 to the power of the wheel delta. For 120 that is about 0.887, so an
    // hour shrinks to about 3193 s and the 80 units to about 71. The opposite notch gives the
    // inverse, about 1.128.
    QTest::newRow("forward notch zooms in") << 120 << std::pow(0.999, 120);
    QTest::newRow("backward notch zooms out") << -120 << 1 / std::pow(0.999, 120);
}

void TestChartView::wheelZooms()
{
    QFETCH(int, delta);
    QFETCH(double, factor);

    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    const qint64 spanBefore = timeSpan(view);

    const QPoint at = ChartMouse::viewPoint(view, view.chart()->plotArea().center());
    // The event goes to the viewport, where a QGraphicsView receives its mouse input. The pointer
    // is at the middle of the plot, and the delta is given as an angle, as a wheel mouse reports
    // it.
    QWheelEvent event(QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);

    const double timeRatio = double(timeSpan(view)) / double(spanBefore);
    // 80 is the span of the value axis before zooming, 100 - 20. Both axes have to change by the
    // same factor.
    const double valueRatio = (view.valueAxis()->max() - view.valueAxis()->min()) / 80.0;
    QVERIFY2(qAbs(timeRatio - factor) < 0.01, qPrintable(QString::number(timeRatio)));
    QVERIFY2(qAbs(valueRatio - factor) < 0.01, qPrintable(QString::number(valueRatio)));
    // The home range is not changed by zooming.
    QCOMPARE(view.homeRange().end, Start.addSecs(3600));
    QCOMPARE(view.homeRange().max, 100.0);
}

void TestChartView::middleButtonPans()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    const qint64 span = timeSpan(view);
    const QPoint from = view.viewport()->rect().center();

    // The hand cursor marks the time during which the middle button is held; the release must put
    // the arrow back.
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, from);
    QCOMPARE(view.cursor().shape(), Qt::OpenHandCursor);
    // A move event has no button of its own. The held one is in the button state, and that is what
    // makes the move a pan.
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, from + QPoint(100, 50));
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, from + QPoint(100, 50));
    QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);

    // Dragging right and down shows earlier times and higher temperatures.
    QVERIFY(view.timeAxis()->min() < Start);
    QVERIFY(view.valueAxis()->min() > 20.0);
    // Panning shifts the range without scaling it. The time axis may be 1 ms off, since its limits
    // are whole milliseconds.
    QVERIFY(qAbs(timeSpan(view) - span) <= 1);
    QVERIFY(qAbs(view.valueAxis()->max() - view.valueAxis()->min() - 80.0) < 1e-6);

    // A move without the middle button held does not pan.
    const QDateTime min = view.timeAxis()->min();
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, from);
    QCOMPARE(view.timeAxis()->min(), min);
}

void TestChartView::timeTags()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));

    // The last argument is the tag's id. Adding a tag with id 0 picks a new colour, and the tag
    // with id 1 after it keeps that colour, so the two are drawn alike.
    const QColor initial = view.tagColour();
    view.addTimeTag(Start.addSecs(600), QStringLiteral("50开始"), 0);
    const QColor first = view.tagColour();
    QVERIFY(first != initial);
    view.addTimeTag(Start.addSecs(1200), QStringLiteral("50结束"), 1);
    QCOMPARE(view.tagColour(), first);
    QCOMPARE(view.timeTagCount(), 2);

    ChartTaggingLine *tag = view.timeTags().at(0);
    QCOMPARE(tag->lineItem()->pen().color(), first);
    QCOMPARE(tag->lineItem()->pen().width(), 2);
    QCOMPARE(view.timeTags().at(1)->lineItem()->pen().color(), first);
    QCOMPARE(tag->label()->text(), QStringLiteral("50开始"));
    QCOMPARE(tag->label()->font().pixelSize(), 15);
    QVERIFY(tag->lineItem()->isVisible());
    // The line runs from the bottom of the value range to its top at the tag's time, p1 below and
    // p2 above. The comparison allows a hundredth of a pixel for rounding.
    const QLineF line = tag->lineItem()->line();
    const QPointF bottom = position(view, Start.addSecs(600), 20);
    const QPointF top = position(view, Start.addSecs(600), 100);
    QVERIFY(qAbs(line.x1() - bottom.x()) < 0.01 && qAbs(line.y1() - bottom.y()) < 0.01);
    QVERIFY(qAbs(line.x2() - top.x()) < 0.01 && qAbs(line.y2() - top.y()) < 0.01);
    // Across, just right of the top of its line, on a plate.
    QCOMPARE(tag->labelRect().topLeft(), QPointF(line.x2() + 3, line.y2() + 3));
    QVERIFY(tag->labelRect().contains(tag->label()->mapRectToParent(tag->label()->boundingRect())));

    int id = -1;
    QDateTime time;
    // timeTag() returns the id and time through its arguments and reports by its result whether
    // the index exists.
    QVERIFY(view.timeTag(1, id, time));
    QCOMPARE(id, 1);
    QCOMPARE(time, Start.addSecs(1200));

    // Index == count: false and nothing changes.
    id = -7;
    time = QDateTime();
    QVERIFY(!view.timeTag(2, id, time));
    QCOMPARE(id, -7);
    QVERIFY(!time.isValid());
    QVERIFY(!view.timeTag(-1, id, time));
    QVERIFY(!view.removeTimeTag(2));
    QVERIFY(!view.removeTimeTag(-1));
    QCOMPARE(view.timeTagCount(), 2);

    // count - 1 removes the last one added.
    QVERIFY(view.removeTimeTag(1));
    QCOMPARE(view.timeTagCount(), 1);
    QVERIFY(view.timeTag(0, id, time));
    QCOMPARE(time, Start.addSecs(600));
}

void TestChartView::timeTagFollowsRange()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    // These two tags find the edge of the tolerance: one second before the start is hidden, half a
    // second before it is still shown.
    view.addTimeTag(Start.addSecs(-1), QStringLiteral("早"), 0);
    view.addTimeTag(Start.addMSecs(-500), QStringLiteral("近"), 1);
    ChartTaggingLine *early = view.timeTags().at(0);
    QVERIFY(!early->lineItem()->isVisible());
    QVERIFY(view.timeTags().at(1)->lineItem()->isVisible());

    view.setRange(20, 100, Start.addSecs(-60), Start.addSecs(3600));
    QVERIFY(early->lineItem()->isVisible());
    QVERIFY(qAbs(early->lineItem()->line().x1() - position(view, Start.addSecs(-1), 20).x()) < 0.01);

    // Through the axis itself (as pan and zoom do).
    view.timeAxis()->setMin(Start);
    QVERIFY(!early->lineItem()->isVisible());
}

void TestChartView::valueLineDrawnAtIntegerPart()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    const QColor colour = view.tagColour();
    // The marker keeps 37.5 as its value and text, but the line is drawn at the integer part, at
    // height 37.
    view.addValueLine(37.5, QStringLiteral("37.5℃"), 0);
    QCOMPARE(view.tagColour(), colour);   // value lines never draw a new colour

    ChartTaggingLine *line = view.valueLines().at(0);
    QVERIFY(line->isValueLine());
    QCOMPARE(line->value(), 37.5);
    QCOMPARE(line->label()->text(), QStringLiteral("37.5℃"));
    QCOMPARE(line->lineItem()->pen().color(), colour);

    // The expected ends are worked out from the axes at the time of the call, so the same check
    // holds before and after the range changes. The line spans the whole visible time, and its
    // label sits at the left end.
    const auto check = [&] {
        const QLineF drawn = line->lineItem()->line();
        const QPointF left = position(view, view.timeAxis()->min(), 37);
        const QPointF right = position(view, view.timeAxis()->max(), 37);
        QVERIFY(line->lineItem()->isVisible());
        QVERIFY(qAbs(drawn.x1() - left.x()) < 0.01 && qAbs(drawn.y1() - left.y()) < 0.01);
        QVERIFY(qAbs(drawn.x2() - right.x()) < 0.01 && qAbs(drawn.y2() - right.y()) < 0.01);
        QCOMPARE(line->label()->pos(), drawn.p1());
    };
    check();
    view.setRange(0, 60, Start, Start.addSecs(7200));
    check();
}

void TestChartView::valueLineOutsideRangeHidden()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    // 150 lies above the visible 20 to 100. The marker is kept but hidden, so it can appear later
    // without being added again.
    view.addValueLine(150, QStringLiteral("150"), 0);
    view.addValueLine(std::nan(""), QStringLiteral("nan"), 0);
    ChartTaggingLine *high = view.valueLines().at(0);
    QVERIFY(!high->lineItem()->isVisible());
    QVERIFY(!view.valueLines().at(1)->lineItem()->isVisible());

    // With 200 as the maximum, 150 comes into view. The NaN marker has no height in any range and
    // stays hidden.
    view.setRange(20, 200, Start, Start.addSecs(3600));
    QVERIFY(high->lineItem()->isVisible());
    QVERIFY(!view.valueLines().at(1)->lineItem()->isVisible());
    view.setRange(20, 100, Start, Start.addSecs(3600));
    QVERIFY(!high->lineItem()->isVisible());
}

void TestChartView::markerWithoutTextNeverShown()
{
    ChartView view;
    showView(view);
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    // A marker with empty text is stored and counted, but its line is never made visible, although
    // both positions lie inside the current range.
    view.addTimeTag(Start.addSecs(60), QString(), 1);
    view.addValueLine(50, QString(), 1);
    QCOMPARE(view.timeTagCount(), 1);
    QCOMPARE(view.valueLines().size(), 1);

    // Widening the range through the view and then through the axis makes the markers update twice
    // by different routes; neither may switch them on.
    view.setRange(0, 200, Start.addSecs(-600), Start.addSecs(7200));
    view.timeAxis()->setMax(Start.addSecs(9000));
    QVERIFY(!view.timeTags().at(0)->lineItem()->isVisible());
    QVERIFY(!view.valueLines().at(0)->lineItem()->isVisible());
    int id = 0;
    QDateTime time;
    // The hidden tag can still be read by index, so hiding a marker does not lose its time.
    QVERIFY(view.timeTag(0, id, time));
    QCOMPARE(time, Start.addSecs(60));
}

void TestChartView::markersBeforeAnyCurve()
{
    // The data browser may put markers on a chart that has no curve yet.
    ChartView view;
    showView(view);
    // 06:00 is the middle of the default range from midnight to noon, and 60 is the middle of 20
    // to 100, so both lines belong in the centre of the plot.
    const QDateTime t(QDate(2018, 1, 1), QTime(6, 0));
    view.addTimeTag(t, QStringLiteral("mid"), 0);
    view.addValueLine(60, QStringLiteral("60"), 0);
    for (ChartTaggingLine *line : {view.timeTags().at(0), view.valueLines().at(0)}) {
        QVERIFY(line->lineItem()->isVisible());
        const QLineF l = line->lineItem()->line();
        // There is no series to map through here, so the ends have to be worked out in another way
        // and must come out as real numbers.
        QVERIFY(std::isfinite(l.x1()) && std::isfinite(l.y1()) && std::isfinite(l.x2()) && std::isfinite(l.y2()));
        // The plot area is widened by one pixel on all sides because the ends lie on its border,
        // where rounding could put them just outside.
        QVERIFY(view.chart()->plotArea().adjusted(-1, -1, 1, 1).contains(l.p1()));
        QVERIFY(view.chart()->plotArea().adjusted(-1, -1, 1, 1).contains(l.p2()));
    }
    QVERIFY(qAbs(view.timeTags().at(0)->lineItem()->line().x1() - view.chart()->plotArea().center().x()) < 0.5);
}

void TestChartView::clearingDeletesLineItems()
{
    ChartView view;
    QGraphicsScene *scene = view.scene();
    // The count before adding covers what the chart itself puts in the scene. The scene lists
    // hidden items too, which matters because Start lies outside the default range of 2018.
    const int before = scene->items().size();
    view.addTimeTag(Start, QStringLiteral("a"), 0);
    view.addTimeTag(Start, QStringLiteral("b"), 1);
    view.addValueLine(30, QStringLiteral("c"), 0);
    QCOMPARE(scene->items().size(), before + 9);   // line, label and the label's plate each

    view.clearTimeTags();
    QCOMPARE(view.timeTagCount(), 0);
    // Two tags with three items each are gone, 9 - 6 = 3, and the value line's three items are
    // left. Items that were only hidden would still be counted.
    QCOMPARE(scene->items().size(), before + 3);
    view.clearValueLines();
    QVERIFY(view.valueLines().isEmpty());
    QCOMPARE(scene->items().size(), before);
    view.removeTimeTag(0);   // nothing left to remove
}

void TestChartView::emptyRanges()
{
    // A run with a single sample gives equal limits; nothing may break.
    ChartView view;
    showView(view);
    view.setSeries(QStringLiteral("one"), QStringLiteral("a"), QStringLiteral("℃"));
    view.addTimeTag(Start, QStringLiteral("t"), 0);
    view.addValueLine(50, QStringLiteral("v"), 0);
    // Both spans become zero, so any position worked out by dividing by the span would end up
    // infinite or undefined.
    view.setRange(50, 50, Start, Start);
    view.replaceSeries(0, QList<QPointF>{QPointF(double(Start.toMSecsSinceEpoch()), 50)});
    view.appendData(Start, {QStringLiteral("50")});
    // The home range keeps the equal limits as given. The sample of 50 at Start lies on both
    // limits and so does not stretch them.
    QCOMPARE(view.homeRange().min, 50.0);
    QCOMPARE(view.homeRange().max, 50.0);
    const QLineF l = view.timeTags().at(0)->lineItem()->line();
    QVERIFY(std::isfinite(l.x1()) && std::isfinite(l.y2()));
    view.grab();   // draws without trouble
}

void TestChartView::dayOfSamplesStaysBounded()
{
    // A day of 1 s samples for 16 probes: every point is kept, the series on
    // screen stay small and a new sample does not redraw whole curves.
    ChartView view;
    showView(view);
    QStringList channels;
    for (int i = 1; i <= 16; ++i)
        channels << QStringLiteral("CH%1").arg(i);
    view.setTimedSeries(QTime(23, 59, 59), Start, channels.join(QLatin1Char(',')), QStringLiteral("℃"));

    const int day = 86400;
    // All but the last ten samples are loaded in bulk, 86390 per curve. The rest go through
    // appendData() one at a time, so that the cost of a single sample can be counted on full
    // curves.
    const int appends = 10;
    const int preloaded = day - appends;
    const double t0 = double(Start.toMSecsSinceEpoch());
    for (int c = 0; c < 16; ++c) {
        QVector<QPointF> points;
        points.reserve(preloaded);
        // The values swing between 20 and 80, inside the default limits. No sample then moves the
        // value axis, which could bring extra changes to the series.
        for (int i = 0; i < preloaded; ++i)
            points.append(QPointF(t0 + i * 1000.0, 50 + 30 * std::sin(i * 0.001 + c)));
        view.replaceSeries(c, points);
    }
    // The bound depends on the width of the plot in pixels, not on the number of samples: a plot
    // 900 pixels wide allows 4 * 900 + 8 = 3608 drawn points for 86390 stored ones.
    const int columns = qRound(view.chart()->plotArea().width());
    for (int c = 0; c < 16; ++c)
        QVERIFY2(view.curve(c)->count() <= 4 * columns + 8, qPrintable(QString::number(view.curve(c)->count())));

    // Each sample makes at most one change per series (every change costs the
    // chart a pass over that series), and never re-sends a whole curve.
    QList<QSignalSpy *> spies;
    for (int c = 0; c < 16; ++c) {
        QLineSeries *s = view.curve(c);
        // Four spies are added per curve in a fixed order, so the spy for signal k of curve c is
        // at 4 * c + k. The last of the four, pointsReplaced, is the one sent when a whole curve
        // is set anew.
        spies << new QSignalSpy(s, &QXYSeries::pointAdded) << new QSignalSpy(s, &QXYSeries::pointReplaced)
              << new QSignalSpy(s, &QXYSeries::pointsRemoved) << new QSignalSpy(s, &QXYSeries::pointsReplaced);
    }
    for (int i = preloaded; i < day; ++i) {
        QStringList values;
        for (int c = 0; c < 16; ++c)
            values << QString::number(50 + 30 * std::sin(i * 0.001 + c), 'f', 2);
        view.appendData(Start.addSecs(i), values);
    }
    for (int c = 0; c < 16; ++c) {
        int changes = 0;
        for (int k = 0; k < 4; ++k)
            changes += spies.at(4 * c + k)->count();
        // Ten samples allow ten changes per series at most, counting added, replaced and removed
        // points together.
        QVERIFY(changes <= appends);
        QCOMPARE(spies.at(4 * c + 3)->count(), 0);
        // The stored points grow to the full 86400 while the drawn series stays under the same
        // bound as before the appends.
        QCOMPARE(view.curvePoints(c).size(), day);
        QVERIFY(view.curve(c)->count() <= 4 * columns + 8);
    }
    qDeleteAll(spies);
    // The last sample is at second 86399, exactly the end given by the duration of 23:59:59, so
    // the time axis has not moved either.
    QCOMPARE(view.timeAxis()->max(), Start.addSecs(day - 1));
}

// Creates the QApplication that widgets need and runs the slots. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestChartView)
#include "tst_chartview.moc"
