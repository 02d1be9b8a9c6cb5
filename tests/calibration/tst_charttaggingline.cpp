// Marker lines dragged with the mouse, and their lifetimes.
#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/MyGraphicsLineItem.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

using namespace QtCharts;

namespace {

const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

void sendMouse(ChartView &view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               const QPoint &pos)
{
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

QPoint viewPoint(ChartView &view, const QPointF &chartPos)
{
    return view.mapFromScene(view.chart()->mapToScene(chartPos));
}

// What the chart itself says lies under a view position.
QPointF valueAt(ChartView &view, const QPoint &pos)
{
    return view.chart()->mapToValue(view.chart()->mapFromScene(view.mapToScene(pos)));
}

} // namespace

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
    void withoutView();
    void outlivesItsView();

private:
    std::unique_ptr<ChartView> m_view;
};

void TestChartTaggingLine::init()
{
    m_view.reset(new ChartView);
    m_view->resize(1000, 700);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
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
    const QPoint grab = viewPoint(view, line.pointAt(0.5));
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QVERIFY(tag->lineItem()->isPressed());
    QVERIFY(!other->lineItem()->isPressed());

    const QPoint to = grab + QPoint(150, 40);
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    const QPointF mapped = valueAt(view, to);
    QVERIFY(qAbs(tag->time().toMSecsSinceEpoch() - qint64(mapped.x())) <= 1);
    QVERIFY(qAbs(tag->lineItem()->line().x1() - view.chart()->mapFromScene(view.mapToScene(to)).x()) < 0.01);
    QVERIFY(tag->lineItem()->isVisible());
    QCOMPARE(other->time(), Start.addSecs(1800));   // only the pressed one moves

    // Out of the axis range: hidden, but the new time is kept.
    const QPoint outside(viewPoint(view, view.chart()->plotArea().topLeft()).x() - 40, to.y());
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, outside);
    QVERIFY(!tag->lineItem()->isVisible());
    QVERIFY(tag->time() < Start);

    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    QVERIFY(tag->lineItem()->isVisible());
    sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QVERIFY(!tag->lineItem()->isPressed());

    // The segmentation dialog reads the dragged time back by index.
    int id = 0;
    QDateTime time;
    QVERIFY(view.timeTag(0, id, time));
    QCOMPARE(time, tag->time());
    QCOMPARE(id, 1);

    // After the release, moving the pointer leaves the tag where it is.
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, grab);
    QCOMPARE(view.timeTags().at(0)->time(), time);
}

void TestChartTaggingLine::dragValueLine()
{
    ChartView &view = *m_view;
    view.addValueLine(37.5, QStringLiteral("37.5"), 0);
    ChartTaggingLine *line = view.valueLines().at(0);

    const QPoint grab = viewPoint(view, line->lineItem()->line().pointAt(0.5));
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QVERIFY(line->lineItem()->isPressed());

    const QPoint to = grab + QPoint(-30, -123);
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    // While dragged it follows the pointer exactly and keeps the exact value.
    const QPointF mapped = valueAt(view, to);
    QVERIFY(qAbs(line->value() - mapped.y()) < 1e-9);
    QVERIFY(line->value() != std::trunc(line->value()));
    const double pointerY = view.chart()->mapFromScene(view.mapToScene(to)).y();
    QVERIFY(qAbs(line->lineItem()->line().y1() - pointerY) < 0.01);
    QVERIFY(qAbs(line->lineItem()->line().y2() - pointerY) < 0.01);
    sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QVERIFY(!line->lineItem()->isPressed());

    // The next range change places it at the integer part again.
    view.setRange(20, 100, Start, Start.addSecs(3600));
    const double level = view.chart()->mapToPosition(QPointF(0, std::trunc(mapped.y()))).y();
    QVERIFY(qAbs(line->lineItem()->line().y1() - level) < 0.01);
    QVERIFY(qAbs(line->value() - mapped.y()) < 1e-9);

    // Dragged out of the range: hidden, value kept.
    const QPoint below(to.x(), viewPoint(view, view.chart()->plotArea().bottomLeft()).y() + 30);
    const QPoint grabAgain = viewPoint(view, line->lineItem()->line().pointAt(0.5));
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grabAgain);
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, below);
    QVERIFY(!line->lineItem()->isVisible());
    QVERIFY(line->value() < 20);
    sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, below);
}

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
    const QPoint at = viewPoint(view, tag->lineItem()->line().pointAt(0.5)) + QPoint(offset, 0);
    sendMouse(view, QEvent::MouseButtonPress, b, b, at);
    QVERIFY(!tag->lineItem()->isPressed());
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, b, at + QPoint(100, 0));
    sendMouse(view, QEvent::MouseButtonRelease, b, Qt::NoButton, at + QPoint(100, 0));
    QCOMPARE(tag->time(), Start.addSecs(600));
}

void TestChartTaggingLine::stackedMarkersDraggedOneByOne()
{
    // Three markers on one time, as a hand-placed start and end of a short
    // step can be: each drag takes one of them off the stack.
    ChartView &view = *m_view;
    for (const char *text : {"95开始", "95结束", "60开始"})
        view.addTimeTag(Start.addSecs(900), QString::fromUtf8(text), 1);
    const QPoint grab = viewPoint(view, view.timeTags().at(0)->lineItem()->line().pointAt(0.5));

    QSet<ChartTaggingLine *> moved;
    for (int drag = 0; drag < 3; ++drag) {
        sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
        int pressed = 0;
        for (ChartTaggingLine *tag : view.timeTags())
            pressed += tag->lineItem()->isPressed() ? 1 : 0;
        QCOMPARE(pressed, 1);

        const QPoint to = grab + QPoint(60 * (drag + 1), 0);
        sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
        sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);

        int left = 0;
        for (ChartTaggingLine *tag : view.timeTags()) {
            if (tag->time() == Start.addSecs(900)) {
                ++left;
            } else if (!moved.contains(tag)) {
                moved.insert(tag);
                QVERIFY(qAbs(tag->lineItem()->line().x1() - view.chart()->mapFromScene(view.mapToScene(to)).x())
                        < 0.01);
            }
        }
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
    QCOMPARE(tag->lineItem()->pen().width(), 2);
    const QPoint at = viewPoint(view, tag->lineItem()->line().pointAt(0.5)) + QPoint(3, 0);
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    QVERIFY(tag->lineItem()->isPressed());
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at + QPoint(100, 0));
    sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at + QPoint(100, 0));
    QVERIFY(tag->time() > Start.addSecs(600));
}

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
    m_view.reset();
    line->updatePosition();
    line->moveLine(QPoint(5, 5));
    delete line;
}

QTEST_MAIN(TestChartTaggingLine)
#include "tst_charttaggingline.moc"
