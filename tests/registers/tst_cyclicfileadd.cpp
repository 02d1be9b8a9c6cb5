// The cycle-file editor: step editing sequences, saving with the unit
// conversion, the refusal of a repeated number or name, and no step lost
// to a stray Enter or an unasked 清空.

#include "registers/CyclicFileAdd.h"
#include "RegisterFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

namespace {

// Runs editor steps: "add <temp> <time>", "set <temp> <time>", "select <row>",
// "delete", "clear <yes|no>" (the answer if it asks), "save <number> <name>"
// ("-" for an empty field).
void run(CyclicFileAdd &editor, ScriptedDialogs &dialogs, const QStringList &steps)
{
    auto edit = [&](const char *name) { return editor.findChild<QLineEdit *>(QLatin1String(name)); };
    auto press = [&](const char *name) { editor.findChild<QPushButton *>(QLatin1String(name))->click(); };
    for (const QString &step : steps) {
        QStringList f = step.split(QLatin1Char(' '));
        // Only a field that is exactly "-" becomes empty; the hyphen in "PCR-A" stays.
        for (QString &s : f)
            if (s == QLatin1String("-"))
                s.clear();
        // With the verb taken off, f.value(0) and f.value(1) are the arguments, and value() gives
        // an empty string for one left out.
        const QString verb = f.takeFirst();
        if (verb == QLatin1String("add") || verb == QLatin1String("set")) {
            // setText() does not go through the validator, so a step can enter text that typing
            // could not.
            edit("lineEdit_Temp")->setText(f.value(0));
            edit("lineEdit_TempTime")->setText(f.value(1));
            press(verb == QLatin1String("add") ? "pushButton_Add" : "pushButton_Set");
        } else if (verb == QLatin1String("select")) {
            QVERIFY(QMetaObject::invokeMethod(&editor, "pt_TableWidget_clicked", Q_ARG(int, f.value(0).toInt()), Q_ARG(int, 1)));
        } else if (verb == QLatin1String("delete")) {
            press("pushButton_Delete");
        } else if (verb == QLatin1String("clear")) {
            // The answer is queued first, since the question comes up during the press.
            dialogs.pushButton(f.value(0) == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
            press("pushButton_Clear");
        } else if (verb == QLatin1String("save")) {
            edit("lineEdit_Number")->setText(f.value(0));
            edit("lineEdit_Name")->setText(f.value(1));
            press("pushButton_OK");
        } else {
            // QFAIL returns from run() only: the test is marked as failed, but the caller goes on
            // to its comparisons.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

// The step table as "step:temperature:time" per row.
QStringList tableRows(CyclicFileAdd &editor)
{
    QTableWidget *table = editor.findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << row(table, r).join(QLatin1Char(':'));
    return rows;
}

} // namespace

// Feeds short step scripts to the editor through run() and compares what is left behind: the step
// table, the messages shown, the audit entries and, for saving, the rows in the database. Each
// data row gets its own database from init() and its own editor, so no selection or text carries
// over. The last two tests send real key events, because they depend on the validator and on how
// the dialog handles Enter.
class TestCyclicFileAdd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editing_data();
    void editing();
    void saving_data();
    void saving();
    void validatorTakesThreeDigits();
    void enterClicksNoButton();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestCyclicFileAdd::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
    // Saving converts according to this global, so a value left by an earlier Fahrenheit row would
    // change what gets stored.
    Tool::TemperatureUnit = QStringLiteral("℃");
}

void TestCyclicFileAdd::cleanup()
{
    m_db.reset();
}

void TestCyclicFileAdd::editing_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("three adds keep the typed order")
        << QStringList{"add 95 1", "add 60 2", "add 72 3"} << QStringList{"1:95:1", "2:60:2", "3:72:3"} << QStringList{};
    // An add goes in below the selected row and the steps are numbered again: 50 becomes step 2,
    // 60 step 3 and 72 step 4. With nothing selected, as in the row above, it goes to the end.
    QTest::newRow("add after the selected step")
        << QStringList{"add 95 1", "add 60 2", "add 72 3", "select 0", "add 50 4"}
        << QStringList{"1:95:1", "2:50:4", "3:60:2", "4:72:3"} << QStringList{};
    QTest::newRow("delete renumbers and selects the next step")
        << QStringList{"add 10 1", "add 20 2", "add 30 3", "add 40 4", "select 1", "delete"}
        << QStringList{"1:10:1", "2:30:3", "3:40:4"} << QStringList{};
    // Once 20 is gone, 30 moves up into row 1 and is selected, so the second delete takes 30 and
    // leaves 10 and 40.
    QTest::newRow("second delete removes the former next step")
        << QStringList{"add 10 1", "add 20 2", "add 30 3", "add 40 4", "select 1", "delete", "delete"}
        << QStringList{"1:10:1", "2:40:4"} << QStringList{};
    // With no row below to move up, the selection is dropped rather than passed to the row above,
    // so a second press cannot remove step 1.
    QTest::newRow("delete of the last row leaves nothing selected")
        << QStringList{"add 10 1", "add 20 2", "select 1", "delete", "delete"}
        << QStringList{"1:10:1"} << QStringList{"请先选择通道！"};
    QTest::newRow("set after deleting the last row")
        << QStringList{"add 10 1", "add 20 2", "select 1", "delete", "set 30 3"}
        << QStringList{"1:10:1"} << QStringList{"请先选择内容！"};
    QTest::newRow("set replaces the selected step")
        << QStringList{"add 10 1", "add 20 2", "select 0", "set 15 5"} << QStringList{"1:15:5", "2:20:2"} << QStringList{};
    QTest::newRow("delete on a new editor") << QStringList{"delete"} << QStringList{} << QStringList{"请先选择通道！"};
    QTest::newRow("set on a new editor") << QStringList{"set 10 1"} << QStringList{} << QStringList{"请先选择内容！"};
    const QString clearQuestion = QStringLiteral("是否清空表格中的所有步骤?");
    // Clearing drops the selection along with the rows; a stale row index would point into an
    // empty table.
    QTest::newRow("clear, then delete and set")
        << QStringList{"add 10 1", "add 20 2", "clear yes", "delete", "set 30 3"}
        << QStringList{} << QStringList{clearQuestion, "请先选择通道！", "请先选择内容！"};
    QTest::newRow("adds after a clear append")
        << QStringList{"add 10 1", "add 20 2", "clear yes", "add 30 3", "add 40 4"}
        << QStringList{"1:30:3", "2:40:4"} << QStringList{clearQuestion};
    QTest::newRow("clear answered no keeps the steps")
        << QStringList{"add 10 1", "add 20 2", "clear no"} << QStringList{"1:10:1", "2:20:2"}
        << QStringList{clearQuestion};
    // The queued No stays unused, and the message list is empty because there was nothing to lose.
    QTest::newRow("clear of an empty table asks nothing")
        << QStringList{"clear no", "add 10 1"} << QStringList{"1:10:1"} << QStringList{};
    QTest::newRow("add without temperature") << QStringList{"add - 5"} << QStringList{} << QStringList{"请先输入内容！"};
    QTest::newRow("add without time") << QStringList{"add 95 -"} << QStringList{} << QStringList{"请先输入内容！"};
    // The check comes before any change, so the selected step keeps both old values.
    QTest::newRow("set without time")
        << QStringList{"add 10 1", "select 0", "set 20 -"} << QStringList{"1:10:1"} << QStringList{"请先输入内容！"};
    // Set leaves row 0 selected, so the add lands below it as step 2 and 20 moves on to step 3.
    QTest::newRow("selecting fills the edits, add copies the step")
        << QStringList{"add 10 1", "add 20 2", "select 0", "set 10 1", "add 10 1"}
        << QStringList{"1:10:1", "2:10:1", "3:20:2"} << QStringList{};
}

void TestCyclicFileAdd::editing()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    ScriptedDialogs dialogs;
    CyclicFileAdd editor;
    run(editor, dialogs, steps);
    QCOMPARE(tableRows(editor), rows);
    QCOMPARE(dialogs.texts(), messages);
    QVERIFY(auditEntries().isEmpty());
}

void TestCyclicFileAdd::saving_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("stored");      // "number name" already in the table
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("audits");      // details of code 41 (a refused add marked "（失败）")
    QTest::addColumn<QStringList>("files");       // stored: "number|name|count|steps|temperatures|times"
    QTest::addColumn<QStringList>("rows");        // the editor's table afterwards

    // In Celsius the typed text is stored untouched, leading zero included.
    QTest::newRow("celsius as typed")
        << "℃" << QStringList{} << QStringList{"add 095 5", "add 60 1", "save 001 PCR-A"}
        << QStringList{"添加成功！"} << QStringList{"PCR-A"}
        << QStringList{"001|PCR-A|2|1,2|095,60|5,1"} << QStringList{"1:095:5", "2:60:1"};
    // (203 - 32) × 5 / 9 = 95.0 and (140 - 32) × 5 / 9 = 60.0 are stored with one decimal, while
    // the table keeps the typed Fahrenheit.
    QTest::newRow("fahrenheit stored in celsius")
        << "℉" << QStringList{} << QStringList{"add 203 5", "add 140 1", "save 001 PCR-A"}
        << QStringList{"添加成功！"} << QStringList{"PCR-A"}
        << QStringList{"001|PCR-A|2|1,2|95.0,60.0|5,1"} << QStringList{"1:203:5", "2:140:1"};
    // Had the first save written 95.0 back into the table, the second would convert it again and
    // store 35.0.
    QTest::newRow("fahrenheit saved twice converts from the typed value")
        << "℉" << QStringList{} << QStringList{"add 203 5", "save 001 PCR-A", "save 002 PCR-B"}
        << QStringList{"添加成功！", "添加成功！"} << QStringList{"PCR-A", "PCR-B"}
        << QStringList{"001|PCR-A|1|1|95.0|5", "002|PCR-B|1|1|95.0|5"} << QStringList{"1:203:5"};
    QTest::newRow("fahrenheit below freezing")
        << "℉" << QStringList{} << QStringList{"add 5 1", "save 001 Cold"}
        << QStringList{"添加成功！"} << QStringList{"Cold"} << QStringList{"001|Cold|1|1|-15.0|1"} << QStringList{"1:5:1"};
    // A missing number, name or step list is turned down without an audit entry, unlike the
    // repeated number or name below, which is audited as failed.
    QTest::newRow("without number")
        << "℃" << QStringList{} << QStringList{"add 95 5", "save - PCR-A"}
        << QStringList{"编号不能为空！"} << QStringList{} << QStringList{} << QStringList{"1:95:5"};
    QTest::newRow("without name")
        << "℃" << QStringList{} << QStringList{"add 95 5", "save 001 -"}
        << QStringList{"名称不能为空！"} << QStringList{} << QStringList{} << QStringList{"1:95:5"};
    QTest::newRow("without steps")
        << "℃" << QStringList{} << QStringList{"save 001 PCR-A"}
        << QStringList{"通道不能为空！"} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("repeated number is refused")
        << "℃" << QStringList{"001 Old"} << QStringList{"add 95 5", "save 001 PCR-A"}
        << QStringList{"添加数据失败！"} << QStringList{"PCR-A（失败）"} << QStringList{"001|Old|1|1|50|1"} << QStringList{"1:95:5"};
    QTest::newRow("repeated name is refused")
        << "℃" << QStringList{"007 PCR-A"} << QStringList{"add 95 5", "save 001 PCR-A"}
        << QStringList{"添加数据失败！"} << QStringList{"PCR-A（失败）"} << QStringList{"007|PCR-A|1|1|50|1"} << QStringList{"1:95:5"};
    // A refused save must keep the steps, so that the second save can store them without typing
    // them again.
    QTest::newRow("refused, then saved under a new number and name")
        << "℃" << QStringList{"001 Old"} << QStringList{"add 95 5", "save 001 Old", "save 002 New"}
        << QStringList{"添加数据失败！", "添加成功！"} << QStringList{"Old（失败）", "New"}
        << QStringList{"001|Old|1|1|50|1", "002|New|1|1|95|5"} << QStringList{"1:95:5"};
}

void TestCyclicFileAdd::saving()
{
    QFETCH(QString, unit);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, audits);
    QFETCH(QStringList, files);
    QFETCH(QStringList, rows);

    Tool::TemperatureUnit = unit;
    // These rows go in through Tool directly and leave no audit entry, so the expected audits list
    // only the editor's saves.
    for (const QString &s : stored)
        QVERIFY(Tool::addCyclicFile({s.section(' ', 0, 0), s.section(' ', 1), "1", "2024-01-01 00:00:00", "1", "50", "1"}));

    ScriptedDialogs dialogs;
    CyclicFileAdd editor;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    run(editor, dialogs, steps);
    QCOMPARE(dialogs.texts(), messages);
    QStringList expectedAudits;
    for (const QString &name : audits)
        expectedAudits << audit(41, "添加循环文件：" + name);
    QCOMPARE(auditEntries(), expectedAudits);
    QCOMPARE(tableRows(editor), rows);

    QList<Tool::Struct_CyclicFile> all;
    QVERIFY(Tool::getCyclicFile(all, QString()));
    QStringList got;
    for (const Tool::Struct_CyclicFile &f : all) {
        // The time is left out of the text because it differs on each run; it is checked on its
        // own below.
        got << QStringList{f.Number, f.Name, f.StepCount, f.Steps, f.Temperatures, f.Times}.join('|');
        // The stored time has whole seconds, so the bound is cut to a whole second too:
        // 08:00:00.700 becomes 08:00:00.000. Rows put in beforehand carry a fixed date and are
        // skipped.
        if (!stored.contains(f.Number + ' ' + f.Name))
            QVERIFY(QDateTime::fromString(f.TimeDate, "yyyy-MM-dd hh:mm:ss") >= before.addMSecs(-before.time().msec()));
    }
    QCOMPARE(got, files);
}

void TestCyclicFileAdd::validatorTakesThreeDigits()
{
    CyclicFileAdd editor;
    for (const char *name : {"lineEdit_Number", "lineEdit_Temp", "lineEdit_TempTime"}) {
        QLineEdit *edit = editor.findChild<QLineEdit *>(name);
        edit->clear();
        // Keys pass through the validator one at a time: "-" and "a" are rejected, 1, 2 and 3 are
        // taken, and 4 and 5 no longer fit.
        QTest::keyClicks(edit, "-12a345");
        QCOMPARE(edit->text(), QStringLiteral("123"));
    }
}

// Enter typed in a field clicks no button: none is the dialog's default, so
// neither 删除 nor 清空 takes a step.
void TestCyclicFileAdd::enterClicksNoButton()
{
    ScriptedDialogs dialogs;
    CyclicFileAdd editor;
    // A selected row gives a stray Delete something to remove, so the table would show it.
    run(editor, dialogs, {"add 95 1", "add 60 2", "select 0"});
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // QDialog may choose a default among its auto-default buttons when it is shown, so this check
    // has to follow show().
    for (QPushButton *b : editor.findChildren<QPushButton *>())
        QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
    for (const char *name : {"lineEdit_Number", "lineEdit_Name", "lineEdit_Temp", "lineEdit_TempTime"}) {
        QLineEdit *edit = editor.findChild<QLineEdit *>(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(tableRows(editor), (QStringList{"1:95:1", "2:60:2"}));
    // No message or question may have appeared, and the editor must still be open, so Enter
    // neither tried to save nor closed the dialog.
    QVERIFY(dialogs.seen.isEmpty());
    QVERIFY(editor.isVisible());
}

QTEST_MAIN(TestCyclicFileAdd)
#include "tst_cyclicfileadd.moc"
