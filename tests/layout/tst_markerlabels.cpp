// The labels of the step markers on the segment-confirmation chart: each one
// a readable line of text inside the plot area, right beside its own line,
// never on another marker's label, and drawn above the grid, the curves and
// every marker's line, also where markers stand close together or on one time.

#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/MyGraphicsLineItem.h"

#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtTest>

namespace {

const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

// The label's text, in the coordinates of the chart that holds the lines.
QRectF labelRect(ChartTaggingLine *tag)
{
    QGraphicsSimpleTextItem *label = tag->label();
    return label->mapRectToItem(tag->lineItem()->parentItem(), label->boundingRect());
}

// The line's x in the same coordinates.
qreal lineX(ChartTaggingLine *tag)
{
    return tag->lineItem()->mapToItem(tag->lineItem()->parentItem(), tag->lineItem()->line().p2()).x();
}

bool partOfLabel(QGraphicsItem *item, ChartTaggingLine *tag)
{
    return item == tag->label() || item->parentItem() == tag->label();
}

} // namespace

class TestMarkerLabels : public QObject
{
    Q_OBJECT

private slots:
    void readable_data();
    void readable();
};

void TestMarkerLabels::readable_data()
{
    QTest::addColumn<QList<int>>("seconds");   // marker times after the start
    QTest::newRow("added at the start") << QList<int>{0};
    QTest::newRow("two added at the start") << QList<int>{0, 0};
    QTest::newRow("four added at the start") << QList<int>{0, 0, 0, 0};
    QTest::newRow("close pair") << QList<int>{1800, 1830};
    QTest::newRow("steps apart") << QList<int>{600, 1200, 1800, 2400};
    QTest::newRow("at the end") << QList<int>{3600, 3590};
    QTest::newRow("three close") << QList<int>{1800, 1815, 1830};
    QTest::newRow("start and end on one time") << QList<int>{1200, 1200};
    QTest::newRow("short steps") << QList<int>{600, 620, 1200, 1220};
    QTest::newRow("a pair near the start") << QList<int>{0, 10};
    // About 15 px apart on this chart: closer than a label is wide.
    QTest::newRow("cluster") << QList<int>{1800, 1868, 1936, 2004};
    QTest::newRow("two steps in a cluster") << QList<int>{1800, 1868, 1936, 2004, 2072, 2140};
}

void TestMarkerLabels::readable()
{
    QFETCH(QList<int>, seconds);
    ChartView view;
    view.resize(900, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
    // A curve along the top of the plot, where the labels stand.
    QVector<QPointF> curve;
    for (int s = 0; s <= 3600; s += 10)
        curve << QPointF(double(Start.addSecs(s).toMSecsSinceEpoch()), 97 + (s / 10) % 3);
    view.replaceSeries(0, curve);
    QCoreApplication::processEvents();

    const QStringList texts{QStringLiteral("95开始"), QStringLiteral("95结束"), QStringLiteral("60开始"),
                            QStringLiteral("60结束")};
    for (int i = 0; i < seconds.size(); ++i)
        view.addTimeTag(Start.addSecs(seconds.at(i)), texts.at(i % texts.size()), i % 2);
    QCoreApplication::processEvents();

    const QRectF plot = view.chart()->plotArea();
    const QList<ChartTaggingLine *> tags = view.timeTags();
    QCOMPARE(tags.size(), seconds.size());
    for (int i = 0; i < tags.size(); ++i) {
        ChartTaggingLine *tag = tags.at(i);
        QVERIFY(tag->lineItem()->isVisible());
        const QRectF rect = labelRect(tag);
        const QFontMetrics fm(tag->label()->font());
        QVERIFY2(!tag->label()->text().contains('\n') && rect.height() < 2 * fm.height(),
                 qPrintable(QString("label %1 is not one line: %2 px high").arg(i).arg(rect.height())));
        QVERIFY2(tag->label()->text().contains(tag->text()), qPrintable(tag->label()->text()));
        QVERIFY2(plot.contains(rect), qPrintable(QString("label %1 leaves the plot area").arg(i)));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!rect.intersects(labelRect(tags.at(j))),
                     qPrintable(QString("labels %1 and %2 overlap").arg(j).arg(i)));
        // Right beside its own line, on one side or the other: nearer to it
        // than to any other line (lines closer than the gap read as one).
        const qreal x = lineX(tag);
        const qreal nearEdge = rect.left() > x ? rect.left() : rect.right();
        QVERIFY2(!(rect.left() < x && rect.right() > x) && qAbs(nearEdge - x) <= 6,
                 qPrintable(QString("label %1 stands %2 px from its line").arg(i).arg(qAbs(nearEdge - x))));
        for (int j = 0; j < tags.size(); ++j) {
            const qreal other = lineX(tags.at(j));
            QVERIFY2(j == i || qAbs(other - x) < 3 || qAbs(other - nearEdge) > qAbs(x - nearEdge),
                     qPrintable(QString("label %1 stands beside the line of marker %2").arg(i).arg(j)));
        }
        // Above everything drawn where it stands: grid, curve, marker lines.
        const QRectF onScene = tag->label()->mapRectToScene(tag->label()->boundingRect());
        bool under = false;
        for (QGraphicsItem *item : view.scene()->items(onScene, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
            if (!partOfLabel(item, tag))
                under = true;
            else
                QVERIFY2(!under, qPrintable(QString("label %1 is drawn under another item").arg(i)));
        }
    }
}

QTEST_MAIN(TestMarkerLabels)
#include "tst_markerlabels.moc"
