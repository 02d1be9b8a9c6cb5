// Marker lines dragged with the mouse, and their lifetimes.
#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/MyGraphicsLineItem.h"
#include "ChartMouse.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

using namespace QtCharts;

namespace {

// Left end of the one-hour time axis that init() sets up; the tests place their tags at offsets
// from it.
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

// What the chart itself says lies under a view position.
QPointF valueAt(ChartView &view, const QPoint &pos)
{
    // A position goes from viewport to scene, from scene to chart and only then through the axes.
    // The expected values thus come from the chart and not from the marker code under test.
    return view.chart()->mapToValue(view.chart()->mapFromScene(view.mapToScene(pos)));
}

} // namespace

// Each test gets a new, shown ChartView and drives it with synthetic mouse events sent through
// ChartMouse. The markers are fetched as plain pointers from timeTags() and valueLines(); the view
// owns them, so they must not be used after it is reset.
class TestChartTaggingLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragTimeTag();
    void dragValueLine();
    void pressBesideALineMovesNothing_data();
    void pressBesideALineMovesNothing();
    void stackedMarkersDraggedOneByOne();
    void grabbedBesideItsStroke();
    void grabbedWhereACurveLiesOnIt_data();
    void grabbedWhereACurveLiesOnIt();
    void grabbedUnderAnotherMarkersLabel();
    void withoutView();
    void outlivesItsView();

private:
    std::unique_ptr<ChartView> m_view;
};

void TestChartTaggingLine::init()
{
    // The view has to be exposed and the pending events handled before a test starts, because the
    // tests turn chart positions into pixels and need the final layout for that.
    m_view.reset(new ChartView);
    m_view->resize(1000, 700);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // One hour from Start with two curves, named a and b.
    m_view->setTimedSeries(QTime(1, 0), Start, QStringLiteral("a,b"), QStringLiteral("℃"));
    QCoreApplication::processEvents();
}

void TestChartTaggingLine::cleanup()
{
    m_view.reset();
}

void TestChartTaggingLine::dragTimeTag()
{
    ChartView &view = *m_view;
    view.addTimeTag(Start.addSecs(600), QStringLiteral("50开始"), 1);
    view.addTimeTag(Start.addSecs(1800), QStringLiteral("50结束"), 1);
    ChartTaggingLine *tag = view.timeTags().at(0);
    ChartTaggingLine *other = view.timeTags().at(1);

    const QLineF line = tag->lineItem()->line();
    // The middle of the line lies well inside the plot, away from its top edge.
    const QPoint grab = ChartMouse::viewPoint(view, line.pointAt(0.5));
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QVERIFY(tag->lineItem()->isPressed());
    QVERIFY(!other->lineItem()->isPressed());

    // The 40 px downward must have no effect: a time tag follows only the horizontal part of the
    // move.
    const QPoint to = grab + QPoint(150, 40);
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    const QPointF mapped = valueAt(view, to);
    // The axis works with doubles and the tag with whole milliseconds, hence the tolerance of 1
    // ms.
    QVERIFY(qAbs(tag->time().toMSecsSinceEpoch() - qint64(mapped.x())) <= 1);
    QVERIFY(qAbs(tag->lineItem()->line().x1() - view.chart()->mapFromScene(view.mapToScene(to)).x()) < 0.01);
    QVERIFY(tag->lineItem()->isVisible());
    QCOMPARE(other->time(), Start.addSecs(1800));   // only the pressed one moves

    // Out of the axis range: hidden, but the new time is kept.
    const QPoint outside(ChartMouse::viewPoint(view, view.chart()->plotArea().topLeft()).x() - 40, to.y());
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, outside);
    QVERIFY(!tag->lineItem()->isVisible());
    QVERIFY(tag->time() < Start);

    // The button is still down, so the hidden line goes on following the pointer and shows again
    // once it is back in range.
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    QVERIFY(tag->lineItem()->isVisible());
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QVERIFY(!tag->lineItem()->isPressed());

    // The segmentation dialog reads the dragged time back by index.
    int id = 0;
    QDateTime time;
    QVERIFY(view.timeTag(0, id, time));
    QCOMPARE(time, tag->time());
    QCOMPARE(id, 1);

    // After the release, moving the pointer leaves the tag where it is.
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, grab);
    QCOMPARE(view.timeTags().at(0)->time(), time);
}

void TestChartTaggingLine::dragValueLine()
{
    ChartView &view = *m_view;
    view.addValueLine(37.5, QStringLiteral("37.5"), 0);
    ChartTaggingLine *line = view.valueLines().at(0);

    const QPoint grab = ChartMouse::viewPoint(view, line->lineItem()->line().pointAt(0.5));
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QVERIFY(line->lineItem()->isPressed());

    // The vertical distance is chosen to end on a value with a fraction, which the check on trunc
    // below makes sure of. With a whole value, the exact and the truncated position could not be
    // told apart.
    const QPoint to = grab + QPoint(-30, -123);
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    // While dragged it follows the pointer exactly and keeps the exact value.
    const QPointF mapped = valueAt(view, to);
    QVERIFY(qAbs(line->value() - mapped.y()) < 1e-9);
    QVERIFY(line->value() != std::trunc(line->value()));
    const double pointerY = view.chart()->mapFromScene(view.mapToScene(to)).y();
    QVERIFY(qAbs(line->lineItem()->line().y1() - pointerY) < 0.01);
    // Both ends are checked, so the line stays horizontal and the sideways part of the move has no
    // effect.
    QVERIFY(qAbs(line->lineItem()->line().y2() - pointerY) < 0.01);
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QVERIFY(!line->lineItem()->isPressed());

    // The next range change places it at the integer part again.
    view.setRange(20, 100, Start, Start.addSecs(3600));
    const double level = view.chart()->mapToPosition(QPointF(0, std::trunc(mapped.y()))).y();
    QVERIFY(qAbs(line->lineItem()->line().y1() - level) < 0.01);
    QVERIFY(qAbs(line->value() - mapped.y()) < 1e-9);

    // Dragged out of the range: hidden, value kept.
    const QPoint below(to.x(), ChartMouse::viewPoint(view, view.chart()->plotArea().bottomLeft()).y() + 30);
    // The line has moved since the first grab, so the point to press is worked out again.
    const QPoint grabAgain = ChartMouse::viewPoint(view, line->lineItem()->line().pointAt(0.5));
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grabAgain);
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, below);
    QVERIFY(!line->lineItem()->isVisible());
    QVERIFY(line->value() < 20);
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, below);
}

// Two presses that must not take the marker: one with the right button but too far away, and one
// exactly on the line with the wrong button. Neither the press nor the move after it may change
// the time.
void TestChartTaggingLine::pressBesideALineMovesNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("offset");   // pixels beside the line
    QTest::newRow("left button beside the line") << int(Qt::LeftButton) << 25;
    QTest::newRow("right button on the line") << int(Qt::RightButton) << 0;
}

void TestChartTaggingLine::pressBesideALineMovesNothing()
{
    QFETCH(int, button);
    QFETCH(int, offset);

    ChartView &view = *m_view;
    view.addTimeTag(Start.addSecs(600), QStringLiteral("t"), 0);
    ChartTaggingLine *tag = view.timeTags().at(0);
    const Qt::MouseButton b = Qt::MouseButton(button);
    const QPoint at = ChartMouse::viewPoint(view, tag->lineItem()->line().pointAt(0.5)) + QPoint(offset, 0);
    ChartMouse::send(view, QEvent::MouseButtonPress, b, b, at);
    QVERIFY(!tag->lineItem()->isPressed());
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, b, at + QPoint(100, 0));
    ChartMouse::send(view, QEvent::MouseButtonRelease, b, Qt::NoButton, at + QPoint(100, 0));
    QCOMPARE(tag->time(), Start.addSecs(600));
}

void TestChartTaggingLine::stackedMarkersDraggedOneByOne()
{
    // Three markers on one time, as a hand-placed start and end of a short
    // step can be: each drag takes one of them off the stack.
    ChartView &view = *m_view;
    for (const char *text : {"95开始", "95结束", "60开始"})
        view.addTimeTag(Start.addSecs(900), QString::fromUtf8(text), 1);
    // Worked out once for all three drags, since the markers still on the stack stay at this
    // place.
    const QPoint grab = ChartMouse::viewPoint(view, view.timeTags().at(0)->lineItem()->line().pointAt(0.5));

    QSet<ChartTaggingLine *> moved;
    for (int drag = 0; drag < 3; ++drag) {
        ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
        int pressed = 0;
        for (ChartTaggingLine *tag : view.timeTags())
            pressed += tag->lineItem()->isPressed() ? 1 : 0;
        // If a press took more than one marker, the stack would move as a whole and could never be
        // separated.
        QCOMPARE(pressed, 1);

        // Each drag ends 60 px further along, so a marker already moved lies neither under the
        // next press nor under the next drop.
        const QPoint to = grab + QPoint(60 * (drag + 1), 0);
        ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
        ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);

        int left = 0;
        for (ChartTaggingLine *tag : view.timeTags()) {
            // A tag still at its first time is part of the stack. Of the others, only one not seen
            // before belongs to this drag, so only that one is compared with the drop position.
            if (tag->time() == Start.addSecs(900)) {
                ++left;
            } else if (!moved.contains(tag)) {
                moved.insert(tag);
                QVERIFY(qAbs(tag->lineItem()->line().x1() - view.chart()->mapFromScene(view.mapToScene(to)).x())
                        < 0.01);
            }
        }
        // The stack shrinks from 3 to 2, 1 and 0 as the set of moved markers grows by one per
        // drag.
        QCOMPARE(left, 2 - drag);
        QCOMPARE(moved.size(), drag + 1);
    }
}

void TestChartTaggingLine::grabbedBesideItsStroke()
{
    // The stroke is 2 px wide; a press a few pixels beside it still takes it.
    ChartView &view = *m_view;
    view.addTimeTag(Start.addSecs(600), QStringLiteral("t"), 0);
    ChartTaggingLine *tag = view.timeTags().at(0);
    // A 2 px stroke reaches 1 px to either side, so the press 3 px away misses the drawn line and
    // can only hit a wider grab zone. Should the pen get wider, the offset has to follow.
    QCOMPARE(tag->lineItem()->pen().width(), 2);
    const QPoint at = ChartMouse::viewPoint(view, tag->lineItem()->line().pointAt(0.5)) + QPoint(3, 0);
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    QVERIFY(tag->lineItem()->isPressed());
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at + QPoint(100, 0));
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at + QPoint(100, 0));
    QVERIFY(tag->time() > Start.addSecs(600));
}

void TestChartTaggingLine::grabbedWhereACurveLiesOnIt_data()
{
    QTest::addColumn<bool>("valueLine");
    QTest::newRow("a 60 line on the 60 plateau") << true;
    QTest::newRow("a time tag where the plateau crosses it") << false;
}

void TestChartTaggingLine::grabbedWhereACurveLiesOnIt()
{
    QFETCH(bool, valueLine);
    ChartView &view = *m_view;
    // Both curves run flat at 60 over the whole hour, so at the grab point their graphics lie on
    // the same pixels as the marker and could take the press in its place.
    QVector<QPointF> plateau;
    for (int s = 0; s <= 3600; s += 10)
        plateau << QPointF(double(Start.addSecs(s).toMSecsSinceEpoch()), 60);
    view.replaceSeries(0, plateau);
    view.replaceSeries(1, plateau);
    QCoreApplication::processEvents();

    ChartTaggingLine *marker = nullptr;
    QPoint grab;
    if (valueLine) {
        view.addValueLine(60, QStringLiteral("60"), 0);
        marker = view.valueLines().at(0);
        grab = ChartMouse::viewPoint(view, marker->lineItem()->line().pointAt(0.5));
    } else {
        view.addTimeTag(Start.addSecs(1800), QStringLiteral("t"), 0);
        marker = view.timeTags().at(0);
        // The point where the plateau crosses the tag, not the middle of the tag, which no curve
        // need touch.
        grab = ChartMouse::viewPoint(view, view.chart()->mapToPosition(
                                               QPointF(double(Start.addSecs(1800).toMSecsSinceEpoch()), 60)));
    }
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QVERIFY(marker->lineItem()->isPressed());
    // Right and up at once, so one move serves both rows: up raises the value line, right makes
    // the time tag later.
    const QPoint to = grab + QPoint(40, -40);
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    if (valueLine)
        QVERIFY(marker->value() > 60);
    else
        QVERIFY(marker->time() > Start.addSecs(1800));
}

void TestChartTaggingLine::grabbedUnderAnotherMarkersLabel()
{
    // Three markers 15 px apart: the middle one's label has room beside its
    // own line on neither side and lies across a neighbour's line; a press
    // on that line where the label covers it still takes the line.
    ChartView &view = *m_view;
    const QDateTime middle = Start.addSecs(1800);
    const double x = view.chart()->mapToPosition(QPointF(double(middle.toMSecsSinceEpoch()), 60)).x();
    // Turns a horizontal chart position back into a time, so the neighbours can be placed in
    // pixels whatever the width of the plot. The y of the point is not used.
    const auto timeAt = [&](double px) {
        return QDateTime::fromMSecsSinceEpoch(qint64(view.chart()->mapToValue(QPointF(px, 0)).x()));
    };
    view.addTimeTag(timeAt(x - 15), QStringLiteral("95结束"), 0);
    // Added second, so index 1 is the middle marker in the checks below.
    view.addTimeTag(middle, QStringLiteral("60开始"), 1);
    view.addTimeTag(timeAt(x + 15), QStringLiteral("60结束"), 1);
    QCoreApplication::processEvents();

    const QRectF label = view.timeTags().at(1)->labelRect();
    ChartTaggingLine *covered = nullptr;
    for (ChartTaggingLine *tag : view.timeTags()) {
        // Looks for the neighbour whose line runs strictly between the left and right edge of the
        // middle label. Which side that is depends on the placement of the labels, so neither is
        // assumed.
        const qreal at = tag->lineItem()->line().x1();
        if (tag != view.timeTags().at(1) && label.left() < at && label.right() > at)
            covered = tag;
    }
    // Without a covered line the press below would prove nothing, so a changed label layout fails
    // here with its own message.
    QVERIFY2(covered, "the middle label lies across no other line");
    const QDateTime before = covered->time();
    // The x of the neighbour's line at the height of the label's centre, a point that the label
    // covers.
    const QPoint grab = ChartMouse::viewPoint(view, QPointF(covered->lineItem()->line().x1(), label.center().y()));
    ChartMouse::send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    for (ChartTaggingLine *tag : view.timeTags())
        QCOMPARE(tag->lineItem()->isPressed(), tag == covered);
    ChartMouse::send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grab + QPoint(80, 0));
    ChartMouse::send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grab + QPoint(80, 0));
    QVERIFY(covered->time() > before);
    QCOMPARE(view.timeTags().at(1)->time(), middle);
}

// With a null view both setters refuse and return false, and the id of 3 they were given is not
// kept. Updating and moving must simply do nothing, since there is no line item to work on.
void TestChartTaggingLine::withoutView()
{
    ChartTaggingLine line(nullptr, Qt::red);
    QVERIFY(!line.setTimeTag(QStringLiteral("t"), Start, 3));
    QVERIFY(!line.setValueLine(QStringLiteral("v"), 40, 3));
    line.updatePosition();
    line.moveLine(QPoint(10, 10));
    QVERIFY(!line.lineItem());
    QCOMPARE(line.id(), 0);
}

void TestChartTaggingLine::outlivesItsView()
{
    // A line the caller keeps after the view is gone must not touch the
    // chart's deleted items; the view's own lines go with the view.
    auto *line = new ChartTaggingLine(m_view.get(), Qt::blue);
    QVERIFY(line->setTimeTag(QStringLiteral("t"), Start.addSecs(60), 1));
    m_view->addTimeTag(Start.addSecs(120), QStringLiteral("u"), 0);
    m_view->addValueLine(50, QStringLiteral("v"), 0);
    // Destroys the chart and its graphics items while the line still exists. The calls after this,
    // and the destructor of the line, must notice that; cleanup() later resets an empty pointer,
    // which does nothing.
    m_view.reset();
    line->updatePosition();
    line->moveLine(QPoint(5, 5));
    delete line;
}

QTEST_MAIN(TestChartTaggingLine)
#include "tst_charttaggingline.moc"
