// The cycle-file list (view, delete, the editor it opens) and the viewer's
// step table, also for damaged records.

#include "registers/CyclicFile.h"
#include "registers/CyclicFileDisplay.h"
#include "RegisterFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

// Drives the cycle-file list and its step viewer through their widgets and compares the cells,
// message texts and audit entries that result. Each test function, and each data row of one, runs
// between init() and cleanup() on a scratch database of its own. The list tests arm whenModal()
// before the click that opens a viewer or editor, because that click returns only when the dialog
// is closed. Questions are answered from a ScriptedDialogs queue, so an answer has to be pushed
// before the press that asks.
class TestCyclicFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void viewer_data();
    void viewer();
    void listDelete_data();
    void listDelete();
    void viewFromListOpensTheFile();
    void editorClosedRefreshesList();
    void rights();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestCyclicFile::init()
{
    // reset() takes a database that is already built and then destroys the old one, so cleanup()
    // must have emptied the pointer for the two not to overlap.
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
    // The unit is a global that a Fahrenheit test may have left changed.
    Tool::TemperatureUnit = QStringLiteral("℃");
}

void TestCyclicFile::cleanup()
{
    m_db.reset();
}

void TestCyclicFile::viewer_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("temperatures");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("celsius as stored") << "℃" << "2" << "1,2" << "95,60" << "5,1" << QStringList{"1:95:5", "2:60:1"};
    // 95 × 9 / 5 + 32 = 203.0: converted values get one decimal, while Celsius shows the stored
    // text.
    QTest::newRow("fahrenheit for display") << "℉" << "2" << "1,2" << "95,60" << "5,1" << QStringList{"1:203.0:5", "2:140.0:1"};
    QTest::newRow("fahrenheit of a fraction") << "℉" << "1" << "1" << "37.5" << "2" << QStringList{"1:99.5:2"};
    QTest::newRow("count below the lists") << "℃" << "1" << "1,2" << "95,60" << "5,1" << QStringList{"1:95:5"};
    QTest::newRow("short lists leave cells empty") << "℃" << "3" << "1,2,3" << "95,60" << "5" << QStringList{"1:95:5", "2:60:", "3::"};
    // The number of rows is the smaller of the stored count and the longest list: min(5, 2) = 2
    // here, and min(3, 3) = 3 in the row above, where the shorter lists leave gaps.
    QTest::newRow("count past every list") << "℃" << "5" << "1,2" << "95,60" << "5,1" << QStringList{"1:95:5", "2:60:1"};
    QTest::newRow("absurd count") << "℃" << "2000000000" << "1,2" << "95,60" << "5,1" << QStringList{"1:95:5", "2:60:1"};
    // This number overflows a 32-bit int and gives no rows, whereas 2000000000 still fits and is
    // held down by the lists.
    QTest::newRow("count too large for a number") << "℃" << "99999999999" << "1" << "95" << "5" << QStringList{};
    QTest::newRow("zero count") << "℃" << "0" << "1" << "95" << "5" << QStringList{};
    QTest::newRow("negative count") << "℃" << "-3" << "1" << "95" << "5" << QStringList{};
    QTest::newRow("count not a number") << "℉" << "two" << "1,2" << "95,60" << "5,1" << QStringList{};
    // A count of 1 still gives one blank row, and an empty temperature stays empty instead of
    // becoming 32.0.
    QTest::newRow("empty lists") << "℉" << "1" << "" << "" << "" << QStringList{"::"};
}

void TestCyclicFile::viewer()
{
    QFETCH(QString, unit);
    QFETCH(QString, count);
    QFETCH(QString, steps);
    QFETCH(QString, temperatures);
    QFETCH(QString, times);
    QFETCH(QStringList, rows);

    Tool::TemperatureUnit = unit;
    CyclicFileDisplay viewer;
    viewer.SetData({"001", "PCR-A", count, "2024-01-01 08:00:00", steps, temperatures, times});
    QTableWidget *table = viewer.findChild<QTableWidget *>("tableWidget_List");
    QStringList got;
    for (int r = 0; r < table->rowCount(); ++r)
        got << row(table, r).join(':');
    QCOMPARE(got, rows);
    // The count field shows the stored text even when it gives no rows, as with "two".
    QCOMPARE(viewer.findChild<QLineEdit *>("lineEdit_NumberChannels")->text(), count);
    QCOMPARE(viewer.findChild<QLineEdit *>("lineEdit_Name")->text(), QStringLiteral("PCR-A"));
}

void TestCyclicFile::listDelete_data()
{
    // Steps: "view <row>" opens and closes a file's viewer; "yes"/"no" answer
    // the next question; "delete" presses Delete; "refuse" makes the database
    // refuse deletes.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("audits");
    QTest::addColumn<QStringList>("numbers");

    // Delete acts on the file last viewed, so without one it asks nothing and only warns.
    QTest::newRow("nothing viewed yet") << QStringList{"delete"} << QStringList{"请先选择设备"} << QStringList{}
                                        << QStringList{"001", "002"};
    QTest::newRow("view, then delete")
        << QStringList{"view 1", "yes", "delete"} << QStringList{"是否删除编号002?"}
        << QStringList{audit(43, "查看循环文件：Beta"), audit(42, "删除循环文件的编号：002")} << QStringList{"001"};
    QTest::newRow("view, then decline")
        << QStringList{"view 0", "no", "delete"} << QStringList{"是否删除编号001?"}
        << QStringList{audit(43, "查看循环文件：Alpha")} << QStringList{"001", "002"};
    // The second delete finds no row: a failure, not a second success.
    QTest::newRow("delete twice")
        << QStringList{"view 0", "yes", "delete", "yes", "delete"}
        << QStringList{"是否删除编号001?", "是否删除编号001?", "删除数据库失败!"}
        << QStringList{audit(43, "查看循环文件：Alpha"), audit(42, "删除循环文件的编号：001"), audit(42, "删除循环文件的编号：001（失败）")}
        << QStringList{"002"};
    // The trigger aborts the DELETE: the failure is audited and both rows stay in the list.
    QTest::newRow("delete refused")
        << QStringList{"refuse", "view 0", "yes", "delete"} << QStringList{"是否删除编号001?", "删除数据库失败!"}
        << QStringList{audit(43, "查看循环文件：Alpha"), audit(42, "删除循环文件的编号：001（失败）")} << QStringList{"001", "002"};
}

void TestCyclicFile::listDelete()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, audits);
    QFETCH(QStringList, numbers);

    QVERIFY(Tool::addCyclicFile({"001", "Alpha", "1", "2024-01-01 00:00:00", "1", "95", "5"}));
    QVERIFY(Tool::addCyclicFile({"002", "Beta", "2", "2024-01-02 00:00:00", "1,2", "95,60", "5,1"}));
    ScriptedDialogs dialogs;
    CyclicFile list;
    QTableWidget *table = list.findChild<QTableWidget *>("tableWidget_List");
    // doubleClickRow() passes the last column, so with four columns the slot gets column 3.
    QCOMPARE(table->columnCount(), 4);
    for (const QString &step : steps) {
        if (step.startsWith("view")) {
            // The viewer is not inspected here, only closed so that the loop can go on.
            whenModal([](QDialog *) {});
            doubleClickRow(&list, table, step.section(' ', 1).toInt());
        } else if (step == "yes" || step == "no") {
            dialogs.pushButton(step == "yes" ? QMessageBox::Yes : QMessageBox::No);
        } else if (step == "refuse") {
            refuse("CyclicFile", "DELETE");
        } else {
            // This last branch takes any other word, so a misspelled step would press Delete.
            list.findChild<QPushButton *>("pushButton_Delete")->click();
        }
    }
    QCOMPARE(dialogs.texts(), messages);
    QCOMPARE(auditEntries(), audits);
    QCOMPARE(column(table, 0), numbers);
}

void TestCyclicFile::viewFromListOpensTheFile()
{
    Tool::TemperatureUnit = QStringLiteral("℉");
    QVERIFY(Tool::addCyclicFile({"002", "Beta", "2", "2024-01-02 00:00:00", "1,2", "95,60", "5,1"}));
    CyclicFile list;
    QTableWidget *table = list.findChild<QTableWidget *>("tableWidget_List");
    QCOMPARE(row(table, 0), (QStringList{"002", "Beta", "2", "2024-01-02 00:00:00"}));
    QStringList shown;
    // This runs in the viewer's event loop while the double click below is still on the stack, so
    // the locals captured by reference are alive.
    whenModal([&](QDialog *viewer) {
        shown << viewer->objectName() << viewer->findChild<QLineEdit *>("lineEdit_Number")->text();
        QTableWidget *steps = viewer->findChild<QTableWidget *>("tableWidget_List");
        shown << column(steps, 1);
        // Not yet audited while the viewer is open.
        shown << QString::number(auditEntries().size());
    });
    doubleClickRow(&list, table, 0);
    QCOMPARE(shown, (QStringList{"CyclicFileDisplay", "002", "203.0", "140.0", "0"}));
    // The entry is written once the viewer has closed, which is why the count taken inside was 0.
    QCOMPARE(auditEntries(), QStringList{audit(43, "查看循环文件：Beta")});
}

void TestCyclicFile::editorClosedRefreshesList()
{
    CyclicFile list;
    QTableWidget *table = list.findChild<QTableWidget *>("tableWidget_List");
    QCOMPARE(table->rowCount(), 0);
    QString opened;
    whenModal([&](QDialog *editor) {
        opened = editor->objectName();
        // Stored meanwhile (as the editor's save does); the editor is then
        // closed without saving anything of its own.
        QVERIFY(Tool::addCyclicFile({"003", "Gamma", "1", "2024-01-03 00:00:00", "1", "72", "2"}));
    });
    // The click returns after the editor has closed; the row stored meanwhile can then appear only
    // if the list reads the table again.
    list.findChild<QPushButton *>("pushButton_Add")->click();
    QCOMPARE(opened, QStringLiteral("CyclicFileAdd"));
    QCOMPARE(column(table, 1), QStringList{"Gamma"});
}

void TestCyclicFile::rights()
{
    // The right is withdrawn before the list is built, so the buttons are judged in the state they
    // have from the start.
    setUser(false);
    CyclicFile list;
    QVERIFY(!list.findChild<QPushButton *>("pushButton_Add")->isEnabled());
    QVERIFY(!list.findChild<QPushButton *>("pushButton_Delete")->isEnabled());
}

QTEST_MAIN(TestCyclicFile)
#include "tst_cyclicfile.moc"
