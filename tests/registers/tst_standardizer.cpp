// The probe-file list dialog: rights, list, view, delete and add, driven
// through the dialog with scripted message boxes.

#include "ProbeFixture.h"
#include "registers/Standardizer.h"
#include "registers/StandardizerDisplay.h"
#include "PageTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace RegisterFixture;
using namespace ProbeFixture;

// Works the probe-file list as a user would, through button clicks and row double-clicks, and
// compares the table, the message boxes and the audit entries afterwards. Probe files are mostly
// stored before the dialog is built, because it shows them from construction on. A double-click
// opens a modal viewer, so the handler for it has to be registered with onNextModal beforehand,
// just as answers are queued in m_dialogs before the click that asks. Viewing a file, not
// selecting its row, sets the number that a delete acts on.
class tst_Standardizer : public PageTest
{
    Q_OBJECT

private slots:
    void rights();
    void listsEveryProbeFile();
    void deleteNeedsAViewedFile();
    void viewThenDeleteTwice();
    void deleteDeclined();
    void deleteRefusedIsAudited();
    void viewOfVanishedFileDoesNothing();
    void addRefillsTheList();
};

void tst_Standardizer::rights()
{
    QFETCH(bool, allRights);
    // The user is set before the dialog is built, as the button states are checked straight after
    // construction.
    setUser(allRights);
    Standardizer list;
    QCOMPARE(child<QPushButton>(&list, "pushButton_Add")->isEnabled(), allRights);
    QCOMPARE(child<QPushButton>(&list, "pushButton_Delete")->isEnabled(), allRights);
    QCOMPARE(list.windowTitle(), QString("探头管理"));
    QCOMPARE(list.size(), QSize(550, 420));
}

void tst_Standardizer::listsEveryProbeFile()
{
    QVERIFY(Tool::addStandardizer(probeFile("P1", "first", 4)));
    QVERIFY(Tool::addStandardizer(probeFile("P2", "second", 16)));
    Standardizer list;
    auto *table = child<QTableWidget>(&list, "tableWidget_List");
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("配置文件名称"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(row(table, 0), (QStringList{"P1", "first", "4", "2024-05-06 07:08:09"}));
    QCOMPARE(row(table, 1), (QStringList{"P2", "second", "16", "2024-05-06 07:08:09"}));
}

void tst_Standardizer::deleteNeedsAViewedFile()
{
    QVERIFY(Tool::addStandardizer(probeFile("P1", "first")));
    Standardizer list;
    auto *table = child<QTableWidget>(&list, "tableWidget_List");
    // Selecting the row is deliberately not enough: the delete still reports that no file was
    // chosen.
    table->selectRow(0);
    child<QPushButton>(&list, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"请先选择设备!"});
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(auditEntries().isEmpty());
}

void tst_Standardizer::viewThenDeleteTwice()
{
    QVERIFY(Tool::addStandardizer(probeFile("P1", "first")));
    QVERIFY(Tool::addStandardizer(probeFile("P2", "second")));
    Standardizer list;
    auto *table = child<QTableWidget>(&list, "tableWidget_List");

    QString shownNumber;
    // No table has -1 rows, so the later comparison fails if the handler never ran.
    int shownRows = -1;
    onNextModal([&](QWidget *viewer) {
        // A failed QVERIFY leaves only the lambda, not the test; the values captured outside then
        // keep their initial state.
        QVERIFY(qobject_cast<StandardizerDisplay *>(viewer));
        shownNumber = child<QLineEdit>(viewer, "lineEdit_Number")->text();
        shownRows = child<QTableWidget>(viewer, "tableWidget_List")->rowCount();
    });
    doubleClickRow(&list, table, 1);
    QCOMPARE(shownNumber, QString("P2"));
    QCOMPARE(shownRows, 4);
    QCOMPARE(auditEntries(), QStringList{audit(33, "探头文件查看：second")});

    // Two answers are queued because the delete button is clicked twice below.
    m_dialogs->pushButton(QMessageBox::Yes);
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QPushButton>(&list, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->seen.at(0).title, QString("提示"));
    QCOMPARE(m_dialogs->seen.at(0).text, QString("是否删除编号P2?"));
    QCOMPARE(column(table, 0), QStringList{"P1"});

    // The selected number stays: a second delete asks about it again.
    child<QPushButton>(&list, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->seen.at(1).text, QString("是否删除编号P2?"));
    QCOMPARE(column(table, 0), QStringList{"P1"});
    // The second delete finds P2 already gone and is audited as failed, after the view and the
    // successful delete.
    QCOMPARE(auditEntries(), (QStringList{audit(33, "探头文件查看：second"), audit(32, "探头文件删除编号：P2"),
                                          audit(32, "探头文件删除编号：P2（失败）")}));
}

void tst_Standardizer::deleteDeclined()
{
    QVERIFY(Tool::addStandardizer(probeFile("P1", "first")));
    Standardizer list;
    auto *table = child<QTableWidget>(&list, "tableWidget_List");
    // The viewer is opened only to make P1 the viewed number, so its handler has nothing to do.
    onNextModal([](QWidget *) {});
    doubleClickRow(&list, table, 0);
    m_dialogs->pushButton(QMessageBox::No);
    child<QPushButton>(&list, "pushButton_Delete")->click();
    QCOMPARE(table->rowCount(), 1);
    // The one entry comes from viewing; declining adds none.
    QCOMPARE(auditEntries().size(), 1);
}

void tst_Standardizer::deleteRefusedIsAudited()
{
    QVERIFY(Tool::addStandardizer(probeFile("P1", "first")));
    Standardizer list;
    auto *table = child<QTableWidget>(&list, "tableWidget_List");
    onNextModal([](QWidget *) {});
    doubleClickRow(&list, table, 0);
    // The database starts refusing deletes only now, after the file was stored and viewed.
    refuse("Standardizer", "DELETE");
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QPushButton>(&list, "pushButton_Delete")->click();
    // The question comes first in the list of requests, so the failure box is the last one.
    QCOMPARE(m_dialogs->seen.last().title, QString("警告"));
    QCOMPARE(m_dialogs->lastText(), QString("删除数据库失败!"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(auditEntries().last(), audit(32, "探头文件删除编号：P1（失败）"));
}

void tst_Standardizer::viewOfVanishedFileDoesNothing()
{
    QVERIFY(Tool::addStandardizer(probeFile("P1", "first")));
    Standardizer list;
    auto *table = child<QTableWidget>(&list, "tableWidget_List");
    // The file is removed directly in the database while the open dialog still lists its row,
    // which leaves a stale row to double-click.
    QVERIFY(Tool::deleteStandardizer("P1"));
    doubleClickRow(&list, table, 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(auditEntries().isEmpty());
    // Nothing was viewed, so nothing can be deleted.
    child<QPushButton>(&list, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->lastText(), QString("请先选择设备!"));
}

void tst_Standardizer::addRefillsTheList()
{
    Standardizer list;
    onNextModal([](QWidget *editor) {
        child<QLineEdit>(editor, "lineEdit_Number")->setText("N7");
        child<QLineEdit>(editor, "lineEdit_Name")->setText("seven");
        child<QComboBox>(editor, "comboBox_CHNumber")->setCurrentText("6");
        // Set has to come before Add: it creates the channel rows, and the editor refuses to store
        // a probe file without channels.
        child<QPushButton>(editor, "pushButton_Set")->click();
        child<QPushButton>(editor, "pushButton_Add")->click();
    });
    child<QPushButton>(&list, "pushButton_Add")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"添加成功！"});
    auto *table = child<QTableWidget>(&list, "tableWidget_List");
    QCOMPARE(table->rowCount(), 1);
    // The fourth column holds the time of adding, which changes from run to run, so only the first
    // three are compared.
    QCOMPARE(row(table, 0).mid(0, 3), (QStringList{"N7", "seven", "6"}));
}

QTEST_MAIN(tst_Standardizer)
#include "tst_standardizer.moc"
