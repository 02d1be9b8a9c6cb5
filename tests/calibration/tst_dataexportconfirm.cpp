// The segmentation dialog: markers placed by the detection, added and removed
// by hand, and the checks of OK, in ℃ and in ℉.
#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/DataExportConfirm.h"
#include "calibration/MyGraphicsLineItem.h"
#include "ChartMouse.h"
#include "DataExportFixture.h"
#include "ExportFixtures.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QValueAxis>
#include <QtTest>

#include <cmath>

using namespace DataExportFixture;

namespace {

QList<Export::SampleRow> plateauRows(int probes)
{
    return ExportFixtures::rows(twoPlateaus(probes));
}

// The texts come in the order in which timeTags() returns the markers, so comparing the lists
// checks their sequence as well.
QStringList tagTexts(ChartView *chart)
{
    QStringList texts;
    for (ChartTaggingLine *tag : chart->timeTags())
        texts << tag->text();
    return texts;
}

// The steps 95 and 60 (1 min each) at 1 s, two probes 0.1 apart: a ramp to
// 3 ℃ short of each step and then an exponential approach with the time
// constant `tau` seconds, so that the row means settle gradually.
QList<QVector<double>> gradualPlateaus(double tau)
{
    QList<QVector<double>> values;
    const auto add = [&](double v) { values << QVector<double>{v, v + 0.1}; };
    for (int i = 0; i < 10; ++i)
        add(25 + 6.7 * i);
    // Starts at 92 and closes in on 95. With a `tau` of 3 the gap is 3 ℃ at t = 0, about 1.1 ℃
    // after 3 s and 0.15 ℃ after 9 s.
    for (int t = 0; t < 70; ++t)
        add(95 - 3 * std::exp(-t / tau));
    // Counts from 1 because 95 itself belongs to the step before. The last value, 95 - 32 = 63,
    // equals the first one of the approach to 60 below.
    for (int i = 1; i <= 10; ++i)
        add(95 - 3.2 * i);
    for (int t = 0; t < 70; ++t)
        add(60 + 3 * std::exp(-t / tau));
    return values;
}

// Converts value by value and keeps rows and probes in their places. A row's position gives its
// time, so markers found in either unit can be compared directly.
QList<QVector<double>> inFahrenheit(const QList<QVector<double>> &celsius)
{
    QList<QVector<double>> values;
    for (const QVector<double> &row : celsius) {
        QVector<double> converted;
        for (double v : row)
            converted << ExportFixtures::readInFahrenheit(v);
        values << converted;
    }
    return values;
}

// For comparing markers across units: their texts hold the set temperatures and would differ, 95
// against 203, while the times should agree.
QList<QDateTime> tagTimes(ChartView *chart)
{
    QList<QDateTime> times;
    for (ChartTaggingLine *tag : chart->timeTags())
        times << tag->time();
    return times;
}

// The slots run before click() returns, so callers can check the outcome on the next line. A
// missing button fails the test but leaves only this helper.
void click(DataExportConfirm &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    button->click();
}

} // namespace

// There is no init() and no shared member: each test builds its own dialogs and feeds them through
// SetData(), which also runs the detection. Where ScriptedDialogs is used, it is created first so
// that it sees the messages SetData() raises.
class TestDataExportConfirm : public QObject
{
    Q_OBJECT

private slots:
    void detectionPlacesMarkers();
    void fiveRowsNoMarkersNoMessage();
    void detectionFailureSaysSo();
    void refreshWithAnotherIndex();
    void markersByHand();
    void addedMarkersSeenAndDraggedAlone();
    void okCutsSegments();
    void okChecks_data();
    void okChecks();
    void cancelRejects();
    void valueAxisAroundNegativeSamples();
    void fahrenheit();
    void sameSegmentsInEitherUnit_data();
    void sameSegmentsInEitherUnit();
};

// Each step gets two markers, a start and an end, named after its set temperature and placed in
// the order of the steps: two steps make four markers.
void TestDataExportConfirm::detectionPlacesMarkers()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    const auto rows = plateauRows(2);
    dialog.SetData(run("r", 2), "℃", rows, ExportFixtures::steps({95, 60}));
    QVERIFY(dialog.chart()->timeTagCount() == 4);
    QCOMPARE(tagTexts(dialog.chart()), (QStringList{"95开始", "95结束", "60开始", "60结束"}));
    QCOMPARE(dialog.chart()->curveCount(), 2);
    QVERIFY(dialogs.seen.isEmpty());
}

// Too few rows for a detection is not the same as a failed one: the dialog stays without markers
// and also without the message tested next.
void TestDataExportConfirm::fiveRowsNoMarkersNoMessage()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    dialog.SetData(run("r", 1), "℃", ExportFixtures::probeRows({95, 95, 95, 95, 95}), ExportFixtures::steps({95}));
    QCOMPARE(dialog.chart()->timeTagCount(), 0);
    QVERIFY(dialogs.seen.isEmpty());
}

void TestDataExportConfirm::detectionFailureSaysSo()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    // The hold of the second step (2 min) runs past the last row.
    dialog.SetData(run("r", 2), "℃", plateauRows(2), {{95, 1}, {60, 2}});
    // All or nothing: when one step cannot be placed, the first step does not keep its pair
    // either.
    QCOMPARE(dialog.chart()->timeTagCount(), 0);
    QCOMPARE(dialogs.texts(), QStringList{"自动识别错误，请手动分段！"});
    QCOMPARE(dialogs.seen.first().title, QStringLiteral("提示"));
}

void TestDataExportConfirm::refreshWithAnotherIndex()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    dialog.SetData(run("r", 2), "℃", plateauRows(2), ExportFixtures::steps({95, 60}));
    auto *index = dialog.findChild<QLineEdit *>("lineEdit_Index");
    index->setText("0");
    click(dialog, "pushButton_Index");
    // A failed refresh also takes away the markers of the earlier detection, so the user never
    // sees old markers beside the new index.
    QCOMPARE(dialog.chart()->timeTagCount(), 0);
    QCOMPARE(dialogs.lastText(), QStringLiteral("自动识别错误，请手动分段！"));
    // Works on the rows kept from SetData(), so the four markers return without the data being
    // handed over again.
    index->setText("0.1");
    click(dialog, "pushButton_Index");
    QCOMPARE(dialog.chart()->timeTagCount(), 4);
}

// Adding by hand goes through the steps in order, start then end, and takes the label from how
// many markers already stand. Three steps allow six markers: OK wants all of them, Add stops
// there, and Delete takes one per click.
void TestDataExportConfirm::markersByHand()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    const auto rows = plateauRows(1);
    // Three steps; the detection fails (no third plateau), the user places them.
    dialog.SetData(run("r", 1), "℃", rows, ExportFixtures::steps({95, 60, 72}));
    QCOMPARE(dialog.chart()->timeTagCount(), 0);
    // An odd number on purpose: the last step has a start but no end, which OK must refuse below.
    for (int i = 0; i < 5; ++i)
        click(dialog, "pushButton_Add");
    QCOMPARE(tagTexts(dialog.chart()), (QStringList{"95开始", "95结束", "60开始", "60结束", "72开始"}));
    // The first at the start of the data, each further one after the one
    // before, none on top of another.
    const QList<ChartTaggingLine *> tags = dialog.chart()->timeTags();
    QCOMPARE(tags.first()->time(), rows.first().Time);
    for (int i = 1; i < tags.size(); ++i)
        QVERIFY2(tags.at(i)->time() > tags.at(i - 1)->time(), qPrintable(QString::number(i)));
    QVERIFY(tags.last()->time() <= rows.last().Time);

    click(dialog, "pushButton_OK");
    QCOMPARE(dialogs.lastText(), QStringLiteral("标注线不全不能生成报告！"));
    // The dialog was neither accepted nor closed, so the user can go on adding markers.
    QCOMPARE(dialog.result(), 0);

    click(dialog, "pushButton_Add");
    QCOMPARE(tagTexts(dialog.chart()).last(), QStringLiteral("72结束"));
    // The seventh click finds no marker left to place, says so and leaves the six alone.
    click(dialog, "pushButton_Add");
    QCOMPARE(dialogs.lastText(), QStringLiteral("标注线已全部添加！"));
    QCOMPARE(dialog.chart()->timeTagCount(), 6);

    for (int i = 0; i < 6; ++i)
        click(dialog, "pushButton_Delete");
    QCOMPARE(dialog.chart()->timeTagCount(), 0);
    click(dialog, "pushButton_Delete");
    QCOMPARE(dialogs.lastText(), QStringLiteral("标注线已全部删除！"));
}

// Works in pixels, as the user does: markers standing too close together could not be taken one by
// one. The dialog has to be shown and laid out first, because the positions of the lines depend on
// the size of the plot area.
void TestDataExportConfirm::addedMarkersSeenAndDraggedAlone()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    const auto rows = plateauRows(1);
    dialog.SetData(run("r", 1), "℃", rows, ExportFixtures::steps({95, 60, 72}));
    dialog.resize(969, 642);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    ChartView *chart = dialog.chart();
    QCOMPARE(chart->timeTagCount(), 0);
    for (int i = 0; i < 6; ++i)
        click(dialog, "pushButton_Add");
    QCOMPARE(chart->timeTagCount(), 6);

    // Each one in sight, clear of the others by more than its grab band.
    const QList<ChartTaggingLine *> tags = chart->timeTags();
    const QRectF plot = chart->chart()->plotArea();
    for (int i = 0; i < tags.size(); ++i) {
        QVERIFY(tags.at(i)->lineItem()->isVisible());
        const double x = tags.at(i)->lineItem()->line().x1();
        // Half a pixel of room on either side allows for rounding of a marker placed right at the
        // edge of the plot.
        QVERIFY(x >= plot.left() - 0.5 && x <= plot.right() + 0.5);
        for (int j = 0; j < i; ++j) {
            const double apart = qAbs(x - tags.at(j)->lineItem()->line().x1());
            // Each marker can be grabbed within a band around its line; with two widths between
            // neighbours a press reaches one marker only.
            QVERIFY2(apart >= 2 * MyGraphicsLineItem::GrabWidth,
                     qPrintable(QString("markers %1 and %2 stand %3 px apart").arg(j).arg(i).arg(apart)));
        }
    }

    // Each is grabbed and moved alone.
    for (int i = 0; i < tags.size(); ++i) {
        // Taken anew for each marker, since the drags before have already moved others.
        QList<QDateTime> before;
        for (ChartTaggingLine *tag : tags)
            before << tag->time();
        // The middle of the line keeps the press away from both ends of the plot area.
        const QPoint grab = ChartMouse::viewPoint(*chart, tags.at(i)->lineItem()->line().pointAt(0.5));
        // Time runs to the right, so a drag of +4 px has to give the marker a later time.
        ChartMouse::drag(*chart, grab, grab + QPoint(4, 0));
        for (int j = 0; j < tags.size(); ++j) {
            if (j == i)
                QVERIFY2(tags.at(j)->time() > before.at(j), qPrintable(QString("marker %1 did not move").arg(i)));
            else
                QVERIFY2(tags.at(j)->time() == before.at(j),
                         qPrintable(QString("marker %1 moved with marker %2").arg(j).arg(i)));
        }
    }
}

void TestDataExportConfirm::okCutsSegments()
{
    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    const auto rows = plateauRows(2);
    dialog.SetData(run("r", 2), "℃", rows, ExportFixtures::steps({95, 60}));
    click(dialog, "pushButton_OK");
    QVERIFY(dialogs.seen.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.segments().size(), 2);
    for (const Export::Segment &segment : dialog.segments()) {
        QCOMPARE(segment.size(), 30);    // rows after the start up to the end, 1 min less 30 s
        // On a flat plateau the first and last row agree; a ramp row caught at either end would
        // show up here.
        QVERIFY(qAbs(segment.first().Values[0] - segment.last().Values[0]) < 1e-9);
    }
    // Segments come in the order of the steps.
    QCOMPARE(dialog.segments()[0].first().Values[0], 95.0);
    QCOMPARE(dialog.segments()[1].first().Values[0], 60.0);
}

void TestDataExportConfirm::okChecks_data()
{
    // Four markers for the steps 95 and 60, placed at these rows (-1: before
    // the first row, 1000: after the last), and what OK says.
    QTest::addColumn<QList<int>>("markerRows");
    QTest::addColumn<QString>("message");

    QTest::newRow("in order") << QList<int>{12, 40, 92, 120} << QString();
    QTest::newRow("end before start") << QList<int>{40, 12, 92, 120} << "标注线时间必须为递增的！";
    QTest::newRow("before the first row") << QList<int>{-1, 40, 92, 120} << "标注线时间小于开始时间！";
    QTest::newRow("after the last row") << QList<int>{12, 40, 92, 1000} << "标注线时间大于结束时间！";
    // Start and end on the same row pass the order check, which therefore allows equal times. The
    // row at the start is left out of a segment, so nothing lies between them.
    QTest::newRow("no row enclosed") << QList<int>{12, 12, 92, 120} << "未找到数据！";
    // The segment begins with the row after the marker, row 3, whose temperature is not yet that
    // of the step.
    QTest::newRow("first row off the set temperature") << QList<int>{2, 40, 92, 120} << "截取的数据不匹配循环文件！";
}

void TestDataExportConfirm::okChecks()
{
    QFETCH(QList<int>, markerRows);
    QFETCH(QString, message);

    ScriptedDialogs dialogs;
    DataExportConfirm dialog;
    const auto rows = plateauRows(1);
    dialog.SetData(run("r", 1), "℃", rows, ExportFixtures::steps({95, 60}));
    // Removes the detected markers so that only the rows of the table count. The new ones go
    // straight to the chart and all carry the text "m": OK goes by their order and not by their
    // texts.
    dialog.chart()->clearTimeTags();
    for (int row : markerRows) {
        // Rows outside the data have no time of their own, so they get one a second before the
        // first or after the last row, just past the limit.
        const QDateTime time = row < 0 ? rows.first().Time.addSecs(-1)
                               : row >= rows.size() ? rows.last().Time.addSecs(1) : rows[row].Time;
        dialog.chart()->addTimeTag(time, "m", 1);
    }
    click(dialog, "pushButton_OK");
    if (message.isEmpty()) {
        QVERIFY(dialogs.seen.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        // Exactly one message: the first check that fails ends the click, and no segments are left
        // behind.
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(dialog.result(), 0);
        QVERIFY(dialog.segments().isEmpty());
        QCOMPARE(dialog.chart()->timeTagCount(), 4);    // markers stay as they were
    }
}

void TestDataExportConfirm::cancelRejects()
{
    DataExportConfirm dialog;
    dialog.SetData(run("r", 1), "℃", plateauRows(1), ExportFixtures::steps({95, 60}));
    // Set up before exec(), which does not return until the dialog is closed.
    onModal<DataExportConfirm>([](DataExportConfirm *d) { click(*d, "pushButton_Cancel"); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(dialog.segments().isEmpty());
}

// The axis leaves 5 degrees on either side of the samples: -20 - 5 = -25 and -3 + 5 = 2. The upper
// limit has to follow the highest sample even when that is below zero.
void TestDataExportConfirm::valueAxisAroundNegativeSamples()
{
    DataExportConfirm dialog;
    dialog.SetData(run("r", 1), "℃", ExportFixtures::probeRows({-20, -12.5, -3}), ExportFixtures::steps({-10}));
    QCOMPARE(dialog.chart()->valueAxis()->min(), -25.0);
    QCOMPARE(dialog.chart()->valueAxis()->max(), 2.0);
}

void TestDataExportConfirm::fahrenheit()
{
    // The plateau lies 1.4 ℃ (2.52 ℉) above the step: within the tolerance
    // in either unit, once it is scaled.
    ScriptedDialogs dialogs;
    QList<QVector<double>> values;
    // 96.4 ℃ is 205.52 ℉, against a step of 203 ℉. Both the detection and the check made by OK
    // have to accept the difference of 2.52.
    for (int i = 0; i < 40; ++i)
        values << QVector<double>{(95 + 1.4) * 9.0 / 5.0 + 32.0};
    DataExportConfirm dialog;
    dialog.SetData(run("r", 1), "℉", ExportFixtures::rows(values), ExportFixtures::steps({203}, 0.75));
    QCOMPARE(tagTexts(dialog.chart()), (QStringList{"203开始", "203结束"}));
    click(dialog, "pushButton_OK");
    QVERIFY(dialogs.seen.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDataExportConfirm::sameSegmentsInEitherUnit_data()
{
    QTest::addColumn<double>("tau");    // 0: flat plateaus

    // No difference of consecutive means lies within 0.01 ℉ of the index,
    // where the ℉ samples' 2 decimals alone could tip the test.
    QTest::newRow("flat plateaus") << 0.0;
    QTest::newRow("approach, 3 s") << 3.0;
    QTest::newRow("approach, 4 s") << 4.0;
    QTest::newRow("approach, 5 s") << 5.0;
}

void TestDataExportConfirm::sameSegmentsInEitherUnit()
{
    QFETCH(double, tau);
    ScriptedDialogs dialogs;
    // The row without an approach takes the ready-made plateaus, because gradualPlateaus() cannot
    // work with 0.
    const QList<QVector<double>> celsius = tau > 0 ? gradualPlateaus(tau) : twoPlateaus(2);

    DataExportConfirm inCelsius;
    inCelsius.SetData(run("r", 2), "℃", ExportFixtures::rows(celsius), ExportFixtures::steps({95, 60}));
    DataExportConfirm inFahrenheitUnit;
    // The same samples and the same steps in ℉: 95 becomes 203 and 60 becomes 140.
    inFahrenheitUnit.SetData(run("r", 2), "℉", ExportFixtures::rows(inFahrenheit(celsius)),
                             ExportFixtures::steps({203, 140}));
    QVERIFY(dialogs.seen.isEmpty());
    const QList<QDateTime> boundaries = tagTimes(inCelsius.chart());
    QCOMPARE(boundaries.size(), 4);
    // Both dialogs give a row the same time, so the markers have to agree exactly and not just
    // nearly.
    QCOMPARE(tagTimes(inFahrenheitUnit.chart()), boundaries);

    // The edit shows the index used, in the unit shown: 刷新 repeats it.
    auto *index = inFahrenheitUnit.findChild<QLineEdit *>("lineEdit_Index");
    // The index is a difference of temperatures, so only the factor applies and not the offset of
    // 32: 0.1 * 9 / 5 = 0.18.
    QCOMPARE(index->text(), QStringLiteral("0.18"));
    QCOMPARE(inCelsius.findChild<QLineEdit *>("lineEdit_Index")->text(), QStringLiteral("0.1"));
    click(inFahrenheitUnit, "pushButton_Index");
    QCOMPARE(tagTimes(inFahrenheitUnit.chart()), boundaries);
    // A typed index is taken as it stands, in ℉ degrees: 0.1 ℉ is stricter.
    if (tau > 0) {
        index->setText("0.1");
        click(inFahrenheitUnit, "pushButton_Index");
        QVERIFY(tagTimes(inFahrenheitUnit.chart()).first() > boundaries.first());
    }
}

QTEST_MAIN(TestDataExportConfirm)
#include "tst_dataexportconfirm.moc"
