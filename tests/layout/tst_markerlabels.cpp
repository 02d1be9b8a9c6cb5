// The labels of the step markers on the segment-confirmation chart: each one
// a readable line of text inside the plot area, never on another marker's
// label and never crossed by another marker's line, also where markers stand
// close together or on one time.

#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/MyGraphicsLineItem.h"

#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtTest>

namespace {

const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

QRectF labelRect(ChartTaggingLine *tag)
{
    QGraphicsSimpleTextItem *label = tag->label();
    return label->mapRectToItem(tag->lineItem()->parentItem(), label->boundingRect());
}

// Where the line is drawn, with its pen's width.
QRectF strokeRect(ChartTaggingLine *tag)
{
    const QLineF line = tag->lineItem()->line();
    const qreal half = tag->lineItem()->pen().widthF() / 2;
    const QRectF rect = QRectF(line.p1(), line.p2()).normalized().adjusted(-half, -half, half, half);
    return tag->lineItem()->mapRectToItem(tag->lineItem()->parentItem(), rect);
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
}

void TestMarkerLabels::readable()
{
    QFETCH(QList<int>, seconds);
    ChartView view;
    view.resize(900, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setTimedSeries(QTime(1, 0), Start, QStringLiteral("a"), QStringLiteral("℃"));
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
        for (int j = 0; j < tags.size(); ++j) {
            if (j == i)
                continue;
            QVERIFY2(!rect.intersects(strokeRect(tags.at(j))),
                     qPrintable(QString("the line of marker %1 runs through label %2").arg(j).arg(i)));
        }
    }
}

QTEST_MAIN(TestMarkerLabels)
#include "tst_markerlabels.moc"
