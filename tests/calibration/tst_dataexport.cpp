// The data browser page against a scratch database: listing and search,
// opening a run as curves, the display range, marker lines, deleting a run
// and handing runs to the export runner.
#include "calibration/ChartTaggingLine.h"
#include "calibration/ChartView.h"
#include "calibration/DataExport.h"
#include "calibration/QWaiting.h"
#include "core/SampleStore.h"
#include "DataExportFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QContextMenuEvent>
#include <QDateTimeAxis>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QValueAxis>
#include <QtTest>

#include <memory>

using namespace DataExportFixture;

namespace {

// Finds the table by its object name. The result is not checked here or by the callers, so the
// page has to keep a QTableWidget called tableWidget_Data.
QTableWidget *list(DataExport &page) { return page.findChild<QTableWidget *>("tableWidget_Data"); }

// Reads the first column from top to bottom, so the result also fixes the order of the rows. It is
// a copy: tests call it again after each action instead of keeping an old one.
QStringList listed(DataExport &page)
{
    QStringList names;
    for (int row = 0; row < list(page)->rowCount(); ++row)
        names << list(page)->item(row, 0)->text();
    return names;
}

// Lookup for widgets a test cannot do without. The type counts as well as the name: a widget of
// that name but another class is reported as missing. qFatal() ends the whole test program and
// prints the name, which is why callers use the result without a null check.
template <typename T>
T *child(DataExport &page, const char *name)
{
    T *widget = page.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Opens a run by the text shown in the list, so an unfinished run needs its suffix as well. The
// QVERIFY2 leaves only this helper when the text is not listed; the calling test goes on and fails
// on its next check.
void open(DataExport &page, const QString &text)
{
    const int row = listed(page).indexOf(text);
    QVERIFY2(row >= 0, qPrintable(text));
    list(page)->selectRow(row);
    // The signal is emitted directly instead of sending mouse events, so a run can be opened on a
    // page that was never shown.
    emit list(page)->cellDoubleClicked(row, 0);
}

// Right-clicks a row of the list (-1: the empty space below the last row)
// and picks the menu's delete action. False when no menu opened.
bool rightClickDelete(DataExport &page, int row)
{
    QTableWidget *table = list(page);
    // visualItemRect() answers in viewport coordinates. The point for -1 lies 5 px above the lower
    // edge of the viewport, which is free of rows only while the table is taller than its
    // contents; the test passing -1 therefore resizes the page first.
    const QPoint local = row >= 0 ? table->visualItemRect(table->item(row, 0)).center()
                                  : QPoint(10, table->viewport()->height() - 5);
    const QPoint global = table->viewport()->mapToGlobal(local);
    bool opened = false;
    // A menu running its own event loop keeps sendEvent() below from returning, so the click has
    // to come from inside that loop. The timer is started before the event is sent and fires
    // there. The lambda may capture locals by reference because the timer is destroyed when the
    // function returns.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Stopped before the action is triggered: the action runs its slots at once, and if
            // they open an event loop of their own, a timer still running would find the menu
            // again and trigger it a second time.
            poll.stop();
            opened = true;
            // Takes the delete action by position. Another action placed before it in the menu
            // would be triggered in its place.
            menu->actions().first()->trigger();
            // trigger() does not close a popup, so the menu is closed by hand to let its loop end
            // and sendEvent() return.
            menu->close();
        }
    });
    poll.start();
    // The event goes to the page and not to the table, so the viewport point is carried over
    // global coordinates into those of the page.
    QContextMenuEvent event(QContextMenuEvent::Mouse, page.mapFromGlobal(global), global);
    QApplication::sendEvent(&page, &event);
    return opened;
}

// Asks the chart's own axis, so a test can tell whether the chart followed the range that the page
// reports in rangeStart().
QDateTime axisMin(DataExport &page) { return page.chart()->timeAxis()->min(); }

} // namespace

// Every test function, and every data row of one, runs between init() and cleanup() on a scratch
// database of its own. Pages and scripted dialogs are locals of the test functions, so they are
// gone before cleanup() drops the database under them.
class TestDataExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openShowsCurves_data();
    void openShowsCurves();
    void openWithoutSamplesKeepsView();
    void singleSample();
    void displayRange();
    void markerLines();
    void openNarrowAndDelete();
    void deleteAnsweredNo();
    void deleteTakesTheRightClickedRun();
    void deleteMenuNeedsRightAndRow();
    void refusedDeleteIsAuditedAsFailed_data();
    void refusedDeleteIsAuditedAsFailed();
    void deleteOfRunWithOnePartMissing_data();
    void deleteOfRunWithOnePartMissing();
    void unfinishedRun();
    void search_data();
    void search();
    void exportNeedsARun();
    void originalRecordProbeLimit();
    void exportRights_data();
    void exportRights();

private:
    // Set in init() and released in cleanup(). Tests fill the database through the fixture
    // functions and need this pointer only for the path of the database file.
    std::unique_ptr<ScratchDatabase> m_db;
};

// The Tool settings are static and outlive a test, so they are set anew each time:
// openShowsCurves() changes the unit and the decimals, and exportRights() leaves a user without
// full rights. A test needing other values assigns them before it creates its page.
void TestDataExport::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::TemperatureAccuracy = 2;
    Tool::Format = QStringLiteral("Excel");
}

void TestDataExport::cleanup()
{
    m_db.reset();
}

// Each inner vector is one moment with a value per probe, the outer list runs along time. The two
// edits are expected 1 degree outside the lowest and highest sample: 24.5 and 95.2 give 23.50 and
// 96.20.
void TestDataExport::openShowsCurves_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QList<QVector<double>>>("samples");
    QTest::addColumn<QStringList>("curveNames");
    QTest::addColumn<QString>("lowEdit");
    QTest::addColumn<QString>("highEdit");
    QTest::addColumn<double>("firstPlotted");

    QTest::newRow("four probes") << "℃" << 2 << QList<QVector<double>>{{24.5, 30, 40, 50}, {60, 70, 80, 95.2}}
                                 << QStringList{"CH101", "CH102", "CH103", "CH104"} << "23.50" << "96.20" << 24.5;
    QTest::newRow("one probe") << "℃" << 2 << QList<QVector<double>>{{25}, {26}} << QStringList{"CH101"}
                               << "24.00" << "27.00" << 25.0;
    // Samples are stored in ℃ and converted for display: 25 * 9 / 5 + 32 = 77. The margin of 1 is
    // added in the unit shown, giving 76 and 78, where a margin of 1 ℃ would give 75.2 and 78.8.
    // The edits keep two decimals although the accuracy is 1.
    QTest::newRow("fahrenheit, 1 decimal") << "℉" << 1 << QList<QVector<double>>{{25}} << QStringList{"CH101"}
                                           << "76.00" << "78.00" << 77.0;
}

void TestDataExport::openShowsCurves()
{
    QFETCH(QString, unit);
    QFETCH(int, decimals);
    QFETCH(QList<QVector<double>>, samples);
    QFETCH(QStringList, curveNames);
    QFETCH(QString, lowEdit);
    QFETCH(QString, highEdit);
    QFETCH(double, firstPlotted);
    Tool::TemperatureUnit = unit;
    Tool::TemperatureAccuracy = decimals;
    // The probe count of the record is taken from the first sample row, so record and samples
    // agree. The 5 passed to addSamples() is the spacing of the rows in seconds.
    addRun(run("r", samples.first().size()));
    addSamples("r", Tool::ModelUniformity, samples, 5);

    DataExport page;
    // Checked before any run is opened: the page takes the unit while it is built, so the settings
    // above have to be in place by then.
    QCOMPARE(child<QLabel>(page, "label_LeftRange1")->text(), unit + " -");
    QCOMPARE(child<QPushButton>(page, "pushButton_DisplayRange")->isEnabled(), false);
    open(page, "r");
    QCOMPARE(page.selectedRun().CalibrationName, QStringLiteral("r"));
    QStringList names;
    for (int i = 0; i < page.chart()->curveCount(); ++i)
        names << page.chart()->curve(i)->name();
    // Comparing the whole list checks the number of curves and their order along with the names.
    QCOMPARE(names, curveNames);
    QCOMPARE(page.chart()->curvePoints(0).first().y(), firstPlotted);
    QCOMPARE(page.chart()->curvePoints(0).size(), samples.size());
    QCOMPARE(child<QLineEdit>(page, "lineEdit_LeftRange1")->text(), lowEdit);
    QCOMPARE(child<QLineEdit>(page, "lineEdit_LeftRange2")->text(), highEdit);
    QCOMPARE(page.rangeStart(), runStart());
    // n rows span n - 1 intervals: two rows end 5 s after the start, a single row ends at the
    // start itself.
    QCOMPARE(page.rangeEnd(), runStart().addSecs(5 * (samples.size() - 1)));
    QCOMPARE(axisMin(page), runStart());
    QCOMPARE(child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange1")->dateTime(), runStart());
    QVERIFY(child<QPushButton>(page, "pushButton_DisplayRange")->isEnabled());
    QVERIFY(child<QPushButton>(page, "pushButton_TempDelete")->isEnabled());
}

// Opening a run without samples moves the selection but leaves chart and range on the run opened
// before. The selected run and the plotted run can therefore differ, and code using both must not
// take one for the other.
void TestDataExport::openWithoutSamplesKeepsView()
{
    addRun(run("full", 1));
    addSamples("full", Tool::ModelUniformity, {{25}, {26}});
    addRun(run("empty", 2));

    DataExport page;
    open(page, "full");
    open(page, "empty");
    QCOMPARE(page.selectedRun().CalibrationName, QStringLiteral("empty"));
    // The probe counts differ on purpose: one curve belongs to "full", while "empty" is recorded
    // with two probes.
    QCOMPARE(page.chart()->curveCount(), 1);
    QCOMPARE(page.rangeStart(), runStart());
}

// With one row the range has no length, and start and end are the same valid time. The limits come
// from the spread across the probes: 30 - 1 and 40 + 1.
void TestDataExport::singleSample()
{
    addRun(run("r", 2));
    addSamples("r", Tool::ModelUniformity, {{30, 40}});
    DataExport page;
    open(page, "r");
    QCOMPARE(page.rangeStart(), page.rangeEnd());
    QCOMPARE(child<QLineEdit>(page, "lineEdit_LeftRange1")->text(), QStringLiteral("29.00"));
    QCOMPARE(child<QLineEdit>(page, "lineEdit_LeftRange2")->text(), QStringLiteral("41.00"));
}

// Walks through the checks behind the button one after another: first the times, then the
// temperatures, then two accepted ranges. After a refusal the range must be the one from before,
// because nothing may be applied in part.
void TestDataExport::displayRange()
{
    addRun(run("r", 1));
    addSamples("r", Tool::ModelUniformity, QVector<QVector<double>>(600, {60}).toList());
    ScriptedDialogs dialogs;
    DataExport page;
    open(page, "r");
    auto *from = child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange1");
    auto *to = child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange2");
    auto *low = child<QLineEdit>(page, "lineEdit_LeftRange1");
    auto *high = child<QLineEdit>(page, "lineEdit_LeftRange2");
    auto *set = child<QPushButton>(page, "pushButton_DisplayRange");

    from->setDateTime(runStart().addSecs(100));
    // One second before the start is the smallest step the whole-second times allow, so the check
    // is tried right at its limit.
    to->setDateTime(runStart().addSecs(99));
    set->click();
    QCOMPARE(dialogs.texts(), QStringList{"时间设置错误！"});
    QCOMPARE(page.rangeStart(), runStart());

    // The times are valid now, so the click gets as far as the temperatures, where the upper limit
    // -5 lies below the lower limit 30.
    to->setDateTime(runStart().addSecs(100));
    low->setText("30");
    high->setText("-5");
    set->click();
    QCOMPARE(dialogs.lastText(), QStringLiteral("温度设置错误！"));
    // The new start of 100 s was valid by itself but is not taken over, since the temperatures
    // were refused in the same click.
    QCOMPARE(page.rangeStart(), runStart());

    // Equal limits are accepted.
    low->setText("50");
    high->setText("50");
    set->click();
    // Still the two messages from before, so this click brought up none. The times are equal too,
    // at 100 s each, which makes start and end of the range the same.
    QCOMPARE(dialogs.seen.size(), 2);
    QCOMPARE(page.rangeStart(), page.rangeEnd());

    to->setDateTime(runStart().addSecs(300));
    high->setText("70");
    set->click();
    QCOMPARE(page.rangeStart(), runStart().addSecs(100));
    QCOMPARE(page.rangeEnd(), runStart().addSecs(300));
    QCOMPARE(axisMin(page), runStart().addSecs(100));
    // The upper temperature limit has to reach the axis of the chart as well, not only the edit.
    QCOMPARE(page.chart()->valueAxis()->max(), 70.0);
}

// A marker line needs a remark, and time lines and value lines are kept apart. Without the remark
// a click brings a message and adds nothing; later, each delete button clears its own kind only.
void TestDataExport::markerLines()
{
    addRun(run("r", 1));
    addSamples("r", Tool::ModelUniformity, {{25}, {26}});
    ScriptedDialogs dialogs;
    DataExport page;
    open(page, "r");
    child<QPushButton>(page, "pushButton_TimeAdd")->click();
    QCOMPARE(dialogs.texts(), QStringList{"请设置标注线备注!"});
    QCOMPARE(page.chart()->timeTagCount(), 0);
    child<QPushButton>(page, "pushButton_TempAdd")->click();
    QCOMPARE(dialogs.seen.size(), 2);
    QVERIFY(page.chart()->valueLines().isEmpty());

    child<QLineEdit>(page, "lineEdit_TimeRemarks")->setText("t");
    child<QLineEdit>(page, "lineEdit_TempRemarks")->setText("v");
    child<QLineEdit>(page, "lineEdit_TempTagging")->setText("25.5");
    // The second round repeats the same inputs. Both clicks count, so equal lines are not merged:
    // two of each kind stand afterwards.
    for (int i = 0; i < 2; ++i) {
        child<QPushButton>(page, "pushButton_TimeAdd")->click();
        child<QPushButton>(page, "pushButton_TempAdd")->click();
    }
    QCOMPARE(page.chart()->timeTagCount(), 2);
    QCOMPARE(page.chart()->valueLines().size(), 2);
    QCOMPARE(page.chart()->valueLines().first()->value(), 25.5);
    // One click takes away both time lines at once and leaves the two value lines alone.
    child<QPushButton>(page, "pushButton_TimeDelete")->click();
    QCOMPARE(page.chart()->timeTagCount(), 0);
    QCOMPARE(page.chart()->valueLines().size(), 2);
    child<QPushButton>(page, "pushButton_TempDelete")->click();
    QVERIFY(page.chart()->valueLines().isEmpty());
}

// Follows one run from opening to deletion, then checks that the page holds nothing of it. The
// second run, "keep", shows that only the chosen one goes.
void TestDataExport::openNarrowAndDelete()
{
    addRun(run("keep", 1));
    addSamples("keep", Tool::ModelUniformity, {{20}});
    addRun(run("r", 2));
    addSamples("r", Tool::ModelUniformity, QVector<QVector<double>>(120, {60, 61}).toList());

    ScriptedDialogs dialogs;
    DataExport page;
    page.resize(1332, 661);
    page.show();
    // The right-click needs rows that are laid out on the screen, so tests using
    // rightClickDelete() show the page and wait for it first.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(listed(page), (QStringList{"keep", "r"}));
    open(page, "r");
    QCOMPARE(page.chart()->curveCount(), 2);

    // Only the start is edited; the end and both temperature limits stay as opening the run filled
    // them in.
    child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange1")->setDateTime(runStart().addSecs(30));
    child<QPushButton>(page, "pushButton_DisplayRange")->click();
    QCOMPARE(page.rangeStart(), runStart().addSecs(30));

    // The answer is queued before the click, because the question comes up while
    // rightClickDelete() is still running.
    dialogs.pushButton(QMessageBox::Yes);
    QVERIFY(rightClickDelete(page, 1));
    // Being the first dialog seen, the question also proves that opening the run and narrowing its
    // range raised no message.
    QCOMPARE(dialogs.seen.first().kind, Dialogs::Request::Question);
    QVERIFY(dialogs.seen.first().text.contains("r"));

    QCOMPARE(listed(page), QStringList{"keep"});
    // Asks the database instead of the page: samples left behind would not show in the chart once
    // it is cleared.
    QList<Tool::Struct_CalibrationData> samples;
    Tool::getCalibrationData(samples, "r");
    QVERIFY(samples.isEmpty());
    // One entry covers the whole deletion, although a record and samples were both removed.
    QCOMPARE(auditEntries(), QStringList{audit(62, "校准数据删除：r")});

    // Nothing of the deleted run is left to look at or to export.
    QVERIFY(page.selectedRun().CalibrationName.isEmpty());
    QVERIFY(page.rangeStart().isNull());
    QCOMPARE(page.chart()->curveCount(), 0);
    QVERIFY(!child<QPushButton>(page, "pushButton_DisplayRange")->isEnabled());
    // With the selection cleared, an export is refused just as on a page where no run was ever
    // opened.
    child<QPushButton>(page, "pushButton_CalibrationReport")->click();
    QCOMPARE(dialogs.lastText(), QStringLiteral("请先选择需要导出的数据！"));
}

// Answering No changes nothing: the run stays listed, selected and plotted, and the audit trail
// gets no entry, not even for the attempt.
void TestDataExport::deleteAnsweredNo()
{
    addRun(run("r", 1));
    addSamples("r", Tool::ModelUniformity, {{20}});
    ScriptedDialogs dialogs;
    DataExport page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    open(page, "r");
    dialogs.pushButton(QMessageBox::No);
    QVERIFY(rightClickDelete(page, 0));
    QCOMPARE(listed(page), QStringList{"r"});
    QVERIFY(auditEntries().isEmpty());
    QCOMPARE(page.selectedRun().CalibrationName, QStringLiteral("r"));
    QCOMPARE(page.chart()->curveCount(), 1);
}

// The row under the mouse decides what is deleted, not the run that is open. A deletion going by
// selectedRun() would remove "shown" here.
void TestDataExport::deleteTakesTheRightClickedRun()
{
    addRun(run("shown", 1));
    addSamples("shown", Tool::ModelUniformity, {{20}});
    addRun(run("other", 1));
    addSamples("other", Tool::ModelUniformity, {{30}});
    ScriptedDialogs dialogs;
    DataExport page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    open(page, "shown");
    dialogs.pushButton(QMessageBox::Yes);
    QVERIFY(rightClickDelete(page, listed(page).indexOf("other")));
    QCOMPARE(listed(page), QStringList{"shown"});
    QCOMPARE(auditEntries(), QStringList{audit(62, "校准数据删除：other")});
    // The shown run stays shown and selected.
    QCOMPARE(page.selectedRun().CalibrationName, QStringLiteral("shown"));
    QCOMPARE(page.chart()->curveCount(), 1);
}

// The menu needs both a row under the mouse and the right to delete. The first click has the right
// but no row, the second a row but no right, so each condition is tried alone.
void TestDataExport::deleteMenuNeedsRightAndRow()
{
    addRun(run("r", 1));
    ScriptedDialogs dialogs;
    DataExport page;
    page.resize(1332, 661);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!rightClickDelete(page, -1));
    // Withdrawn while the page is already open, so the right has to be looked up at the click and
    // not kept from when the page was built.
    setRight("DeleteData", false);
    QVERIFY(!rightClickDelete(page, 0));
    QCOMPARE(listed(page), QStringList{"r"});
    QVERIFY(dialogs.seen.isEmpty());
}

void TestDataExport::refusedDeleteIsAuditedAsFailed_data()
{
    // Chooses how the deletion is made to fail: true locks the database file, false lets only the
    // removal of the samples fail.
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The record goes, the samples stay: the run is listed again, as
    // unfinished.
    QTest::newRow("samples refused") << false << QStringLiteral("删除失败！") << QStringLiteral("r（未完成）");
    // The message says why, and that nothing was deleted.
    QTest::newRow("another program holds the database")
        << true << QStringLiteral("数据库被其他程序占用，未做任何修改，请稍后再试！") << QStringLiteral("r");
}

// What was attempted is in the trail, and that it failed.
void TestDataExport::refusedDeleteIsAuditedAsFailed()
{
    QFETCH(bool, held);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    addRun(run("r", 1));
    addSamples("r", Tool::ModelUniformity, {{20}});
    // Declared outside the branch so that the lock lasts until it is released below. In the other
    // case it stays null.
    std::unique_ptr<Locker> locker;
    if (held) {
        // Taken before the page exists, so the list has to be read and refreshed while the lock is
        // held.
        locker = std::make_unique<Locker>(m_db->file("PCR.db3"));
        QVERIFY(locker->ok());
    } else {
        QSqlQuery trigger;
        // RAISE(ABORT) makes the DELETE fail with an error and undoes that statement. The trigger
        // fires per row, so it needs at least one sample to have an effect. It goes away with the
        // scratch database.
        QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE DELETE ON CalibrationData "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ScriptedDialogs dialogs;
    DataExport page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    dialogs.pushButton(QMessageBox::Yes);
    // True only says that a menu opened and was used; whether the deletion worked is read from the
    // message and the list.
    QVERIFY(rightClickDelete(page, 0));
    QCOMPARE(dialogs.lastText(), message);
    QCOMPARE(listed(page), QStringList{shown});
    // An entry kept while the database was held goes in once it is free.
    locker.reset();
    // The order matters: the lock has to be gone before the flush can write, and the flush has to
    // come before the trail is read.
    QVERIFY(SampleStore::instance().flush());
    QCOMPARE(auditEntries(), QStringList{audit(62, "校准数据删除：r（失败）")});
}

// The first two columns say which parts of the run are created, the third whether both are removed
// again behind the page's back.
void TestDataExport::deleteOfRunWithOnePartMissing_data()
{
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("samples");
    QTest::addColumn<bool>("goneMeanwhile");
    QTest::newRow("record without samples") << true << false << false;
    QTest::newRow("samples without record") << false << true << false;
    QTest::newRow("deleted elsewhere meanwhile") << true << true << true;
}

// A run lacks its samples or its record: deleting the part that is there is
// a deletion. A run that no longer exists at all is not deleted by anyone
// here: that is told, and audited as a failed attempt.
void TestDataExport::deleteOfRunWithOnePartMissing()
{
    QFETCH(bool, record);
    QFETCH(bool, samples);
    QFETCH(bool, goneMeanwhile);
    if (record)
        addRun(run("r", 1));
    if (samples)
        addSamples("r", Tool::ModelUniformity, {{20}});
    ScriptedDialogs dialogs;
    DataExport page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A run counts as one row whether it has a record, samples or both.
    QCOMPARE(listed(page).size(), 1);
    if (goneMeanwhile) {
        // Deleted through Tool, without the page being told. Its list is out of date by then and
        // still offers the row for the right-click.
        QVERIFY(Tool::deleteCalibration("r"));
        QVERIFY(Tool::deleteCalibrationData("r"));
    }
    dialogs.pushButton(QMessageBox::Yes);
    QVERIFY(rightClickDelete(page, 0));
    // Empty in the failed case too, so the list is read again after a failure and the stale row
    // disappears.
    QVERIFY(listed(page).isEmpty());
    if (goneMeanwhile) {
        QCOMPARE(dialogs.lastText(), QStringLiteral("删除失败！"));
        QCOMPARE(auditEntries(), QStringList{audit(62, "校准数据删除：r（失败）")});
    } else {
        // The question is the only dialog, so no failure was reported. It names the bare run "r",
        // even where the row carries the suffix for unfinished runs.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("确定删除项目“r”及其全部数据？")});
        QCOMPARE(auditEntries(), QStringList{audit(62, "校准数据删除：r")});
    }
}

void TestDataExport::unfinishedRun()
{
    // A run cut short by a power cut: samples, no run record.
    addSamples("cut", Tool::ModelUniformity, {{60, 61, 62}, {60, 61, 62}});
    addRun(run("done", 1));

    ScriptedDialogs dialogs;
    DataExport page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The finished run comes first although "cut" was stored before it. Here the suffix belongs to
    // the listed text only; the selected run below is plain "cut".
    QCOMPARE(listed(page), (QStringList{"done", "cut（未完成）"}));
    open(page, "cut（未完成）");
    QCOMPARE(page.selectedRun().CalibrationName, QStringLiteral("cut"));
    // No record exists to give the number of probes, so it has to come from the samples, which
    // hold three values per row.
    QCOMPARE(page.selectedRun().NumberChannels, QStringLiteral("3"));
    QCOMPARE(page.chart()->curveCount(), 3);

    child<QPushButton>(page, "pushButton_CalibrationReport")->click();
    QCOMPARE(dialogs.lastText(), QStringLiteral("未完成的校准只能导出原始记录！"));

    // The raw data goes to the runner, which asks for the file.
    dialogs.pushCancel();
    child<QPushButton>(page, "pushButton_Custom")->click();
    QCOMPARE(dialogs.lastText(), QStringLiteral("Config Files (*.xlsx)"));

    dialogs.pushButton(QMessageBox::Yes);
    QVERIFY(rightClickDelete(page, 1));
    QCOMPARE(listed(page), QStringList{"done"});
    // The trail carries the plain name, without the suffix of the list.
    QCOMPARE(auditEntries(), QStringList{audit(62, "校准数据删除：cut")});
}

// The text matches anywhere in a name, with the wildcards of SQL LIKE: "_" stands for exactly one
// character, so "A_1" finds "AB1" as well. The expected lists also fix the order, with finished
// runs ahead of unfinished ones.
void TestDataExport::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("underscore is a wildcard") << "A_1" << QStringList{"A_1", "AB1", "A_1 cut（未完成）"};
    QTest::newRow("empty lists every run") << "" << QStringList{"A_1", "AB1", "C", "A_1 cut（未完成）"};
    QTest::newRow("unfinished by name") << "cut" << QStringList{"A_1 cut（未完成）"};
    // Pasted into the statement, this text would end the string and add a condition that is true
    // for every run. An empty result shows that it is compared as plain text.
    QTest::newRow("quote stays text") << "x' OR '1'='1" << QStringList{};
}

void TestDataExport::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    addRun(run("A_1", 1));
    addRun(run("AB1", 1));
    addRun(run("C", 1));
    addSamples("A_1 cut", Tool::ModelUniformity, {{20}});

    // The search is typed into a fresh page and only takes effect with the button, the way a user
    // would run it.
    DataExport page;
    child<QLineEdit>(page, "lineEdit_Query")->setText(text);
    child<QPushButton>(page, "pushButton_Query")->click();
    QStringList found = listed(page);
    QCOMPARE(found, names);
}

// The user set in init() may export, so the buttons are enabled; a click on a disabled button
// would do nothing and no message would follow. The exact list of three texts shows one refusal
// per button and no file dialog.
void TestDataExport::exportNeedsARun()
{
    ScriptedDialogs dialogs;
    DataExport page;
    for (const char *button : {"pushButton_CalibrationReport", "pushButton_OriginalRecord", "pushButton_Custom"})
        child<QPushButton>(page, button)->click();
    QCOMPARE(dialogs.texts(), QStringList(QVector<QString>(3, "请先选择需要导出的数据！").toList()));
}

// The limit includes 15: a run with 16 probes is refused before any file is asked for, one with 15
// gets as far as the save dialog. Neither run has samples, so the count is taken from the record.
void TestDataExport::originalRecordProbeLimit()
{
    addRun(run("p16", 16));
    addRun(run("p15", 15));
    ScriptedDialogs dialogs;
    DataExport page;
    open(page, "p16");
    child<QPushButton>(page, "pushButton_OriginalRecord")->click();
    QCOMPARE(dialogs.texts(), QStringList{"不支持导出超过15个探头！"});

    open(page, "p15");
    dialogs.pushCancel();
    child<QPushButton>(page, "pushButton_OriginalRecord")->click();
    QCOMPARE(dialogs.seen.last().kind, Dialogs::Request::SaveFile);
    QCOMPARE(dialogs.lastText(), QStringLiteral("Config Files (*.xls)"));
}

// Pairs the name of each right with the one button it enables.
void TestDataExport::exportRights_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("button");

    QTest::newRow("certificate") << "CalibrationReport" << "pushButton_CalibrationReport";
    QTest::newRow("original record") << "OriginalRecord" << "pushButton_OriginalRecord";
    QTest::newRow("raw data") << "Custom" << "pushButton_Custom";
}

void TestDataExport::exportRights()
{
    QFETCH(QString, column);
    QFETCH(QString, button);
    setUser(false);
    // Granted before the page is built, because the buttons are checked right after construction.
    // The temporary byte array lives until the call has returned, so the pointer into it stays
    // valid that long.
    setRight(column.toLatin1().constData(), true);
    DataExport page;
    // Looks at all three buttons each time, so a right that enabled a second button by mistake
    // would fail too.
    for (const char *name : {"pushButton_CalibrationReport", "pushButton_OriginalRecord", "pushButton_Custom"})
        QCOMPARE(child<QPushButton>(page, name)->isEnabled(), button == QLatin1String(name));
}

// Supplies main() with an application object for the widgets. The include after it brings in the
// meta-object code for a Q_OBJECT class defined in a .cpp file, so it has to stand below the
// class.
QTEST_MAIN(TestDataExport)
#include "tst_dataexport.moc"
