// Enter never deletes: after a viewer is closed with Esc, Return in the list
// window clicks no button, and Return on a delete question answers No.

#include "PageTest.h"
#include "ProbeFixture.h"
#include "registers/CyclicFile.h"
#include "registers/Standardizer.h"
#include "TestDatabase.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace RegisterFixture;
using namespace ProbeFixture;

class tst_EnterDeletesNothing : public PageTest
{
    Q_OBJECT

private slots:
    void returnAfterTheViewer_data();
    void returnAfterTheViewer();
};

void tst_EnterDeletesNothing::returnAfterTheViewer_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("question");
    QTest::newRow("probe files") << "probe" << QStringLiteral("是否删除编号T-101?");
    QTest::newRow("cycle files") << "cycle" << QStringLiteral("是否删除编号T-101?");
}

void tst_EnterDeletesNothing::returnAfterTheViewer()
{
    QFETCH(QString, list);
    QFETCH(QString, question);
    std::unique_ptr<QDialog> window;
    if (list == "probe") {
        QVERIFY(Tool::addStandardizer(probeFile("T-101", "probe")));
        window = std::make_unique<Standardizer>();
    } else {
        QVERIFY(Tool::addCyclicFile({"T-101", "cycle", "1", "2024-01-01 00:00:00", "1", "95", "10"}));
        window = std::make_unique<CyclicFile>();
    }
    for (QPushButton *button : window->findChildren<QPushButton *>())
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *table = child<QTableWidget>(window.get(), "tableWidget_List");

    // The viewer, closed with Esc; the file is now the one 删除 would take.
    onNextModal([](QWidget *viewer) { QTest::keyClick(viewer, Qt::Key_Escape); });
    doubleClickRow(window.get(), table, 0);
    window->activateWindow();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QVERIFY(m_dialogs->seen.isEmpty());   // no button was clicked

    // 删除 itself: Return on its question keeps the file.
    m_dialogs->pushReturn();
    child<QPushButton>(window.get(), "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{question});
    QCOMPARE(m_dialogs->seen.first().defaultButton, QMessageBox::No);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(column(table, 0), QStringList{"T-101"});
    for (const QString &entry : auditEntries())
        QVERIFY2(!entry.contains(QStringLiteral("删除")), qPrintable(entry));
}

QTEST_MAIN(tst_EnterDeletesNothing)
#include "tst_enterdeletesnothing.moc"
