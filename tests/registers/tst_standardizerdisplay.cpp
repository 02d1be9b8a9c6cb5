// The probe-file viewer: coefficient table from stored lists of any shape,
// and the export to a probe-coefficient file.

#include "registers/ProbeCoefficients.h"
#include "ProbeFixture.h"
#include "registers/StandardizerDisplay.h"
#include "TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace RegisterFixture;
using namespace ProbeFixture;

// Drives the viewer through SetData and its child widgets, which are found by object name, so the
// checks see what a user would see. A test builds a record with probeFile, hands it to a new
// viewer, then compares the widgets or clicks the export button. In the export tests
// ScriptedDialogs takes its answers from what was pushed before the click and keeps the requests
// in seen. ScratchDir holds the files they write.
class tst_StandardizerDisplay : public QObject
{
    Q_OBJECT

private slots:
    void showsFields();
    void tableRows_data();
    void tableRows();
    void exportWritesCoefficients_data();
    void exportWritesCoefficients();
    void exportCancelled();
    void exportFailureIsTold();
};

void tst_StandardizerDisplay::showsFields()
{
    StandardizerDisplay viewer;
    viewer.SetData(probeFile("P9", "nine", 2));
    QCOMPARE(child<QLineEdit>(&viewer, "lineEdit_Number")->text(), QString("P9"));
    QCOMPARE(child<QLineEdit>(&viewer, "lineEdit_Name")->text(), QString("nine"));
    QCOMPARE(child<QLineEdit>(&viewer, "lineEdit_NumberChannels")->text(), QString("2"));
    QCOMPARE(child<QLineEdit>(&viewer, "lineEdit_TimeDate")->text(), QString("2024-05-06 07:08:09"));
    QVERIFY(!child<QLineEdit>(&viewer, "lineEdit_Number")->isEnabled());
    auto *table = child<QTableWidget>(&viewer, "tableWidget_List");
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("通道编号"));
    // Channel 2 shows -4.1 and 4001 here, channel 4 shows -4.3 and 4003 in tableRows_data: the
    // values differ by channel, so a shifted row would be noticed.
    QCOMPARE(row(table, 1), (QStringList{"CH102", "-4.1", "4001", "0", "0"}));
}

void tst_StandardizerDisplay::tableRows_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("lastRow");

    QTest::newRow("as stored") << "4" << 4 << QStringList{"CH104", "-4.3", "4003", "0", "0"};
    QTest::newRow("zero") << "0" << 0 << QStringList();
    QTest::newRow("empty") << "" << 0 << QStringList();
    QTest::newRow("not a number") << "four" << 0 << QStringList();
    QTest::newRow("negative") << "-2" << 0 << QStringList();
    // Six rows against four stored entries: the last row, index 5, has nothing to take and must be
    // blank.
    QTest::newRow("lists too short") << "6" << 6 << QStringList{"", "", "", "", ""};
    // Two billion still fits in a 32-bit int, so parsing alone does not reject it; the table has
    // to be capped at MaxRows.
    QTest::newRow("absurd count") << "2000000000" << StandardizerDisplay::MaxRows << QStringList{"", "", "", "", ""};
}

void tst_StandardizerDisplay::tableRows()
{
    QFETCH(QString, count);
    QFETCH(int, rows);
    QFETCH(QStringList, lastRow);
    Tool::Struct_Standardizer record = probeFile("P1", "one", 4);
    // Only the count is replaced. The lists keep their four entries, which is how count and lists
    // come to disagree.
    record.NumberChannels = count;
    StandardizerDisplay viewer;
    viewer.SetData(record);
    auto *table = child<QTableWidget>(&viewer, "tableWidget_List");
    QCOMPARE(table->rowCount(), rows);
    // Without rows there is no last row to compare; the index would be -1.
    if (rows > 0)
        QCOMPARE(row(table, rows - 1), lastRow);
}

void tst_StandardizerDisplay::exportWritesCoefficients_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("b1");
    QTest::newRow("one channel") << 1 << "4000";
    QTest::newRow("sixteen channels") << 16 << "";
    QTest::newRow("empty B1") << 1 << "<empty>";
}

void tst_StandardizerDisplay::exportWritesCoefficients()
{
    QFETCH(int, channels);
    QFETCH(QString, b1);
    ScratchDir dir;
    ScriptedDialogs dialogs;
    Tool::Struct_Standardizer record = probeFile("P1", "one", channels);
    // Three cases share one column: the marker clears B1, an empty text keeps the fixture's list,
    // and other text replaces it.
    if (b1 == "<empty>")
        record.B1.clear();
    else if (!b1.isEmpty())
        record.B1 = b1;

    StandardizerDisplay viewer;
    viewer.SetData(record);
    const QString path = dir.file("out.ini");
    // The answer must be queued before the click, because the save dialog is asked for while
    // click() runs.
    dialogs.pushText(path);
    child<QPushButton>(&viewer, "pushButton_Export")->click();

    // A successful export asks for the path and says nothing afterwards, so one request is
    // expected.
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen.first().kind, Dialogs::Request::SaveFile);
    QCOMPARE(dialogs.seen.first().title, QString("保存文件"));
    QCOMPARE(dialogs.seen.first().text, QString("Config Files (*.ini)"));
    const ProbeCoefficients::Lists lists = ProbeCoefficients::read(path);
    QCOMPARE(lists.B0, record.B0_R0.split(','));
    // Splitting an empty text gives one empty entry, not an empty list, so a cleared B1 must come
    // back as one empty value.
    QCOMPARE(lists.B1, record.B1.split(','));
    QCOMPARE(lists.B3, record.B3.split(','));
    QCOMPARE(lists.B0.size(), channels);
}

void tst_StandardizerDisplay::exportCancelled()
{
    ScratchDir dir;
    ScriptedDialogs dialogs;
    StandardizerDisplay viewer;
    viewer.SetData(probeFile("P1", "one"));
    dialogs.pushCancel();
    child<QPushButton>(&viewer, "pushButton_Export")->click();
    QCOMPARE(dialogs.seen.size(), 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void tst_StandardizerDisplay::exportFailureIsTold()
{
    ScratchDir dir;
    ScriptedDialogs dialogs;
    // A directory already has the chosen name, so no file can be opened for writing there,
    // whatever rights the user has.
    QVERIFY(QDir(dir.path()).mkdir("taken.ini"));
    StandardizerDisplay viewer;
    viewer.SetData(probeFile("P1", "one"));
    dialogs.pushText(dir.file("taken.ini"));
    child<QPushButton>(&viewer, "pushButton_Export")->click();
    // The first request is the save dialog, the second the warning.
    QCOMPARE(dialogs.seen.size(), 2);
    QCOMPARE(dialogs.seen.last().title, QString("警告"));
    QCOMPARE(dialogs.lastText(), QString("导出失败！"));
}

QTEST_MAIN(tst_StandardizerDisplay)
#include "tst_standardizerdisplay.moc"
