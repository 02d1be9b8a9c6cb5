// The placement-map list page: list, current map, picture, view, delete,
// a map saved in the editor, and resizing.

#include "registers/Layout.h"
#include "registers/LayoutAdd.h"
#include "registers/LayoutGrid.h"
#include "ProbeFixture.h"
#include "PageTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace RegisterFixture;
using namespace ProbeFixture;

// The page reads its list and current map when it is built, so the tests store their maps first
// and construct the page afterwards. They check its m_Image, m_Name and m_Editor directly, besides
// the widgets.
class tst_LayoutPages : public PageTest
{
    Q_OBJECT

private slots:
    void rights();
    void opensOnTheLastMap();
    void viewShowsAMap();
    void deleteFollowsTheCurrentMap();
    void deleteDeclined();
    void deleteRefused();
    void deleteWithNothingStored();
    void undecodablePictureShowsNothing();
    void savedMapIsShown();
    void resizeScalesFromFullSize();
    void newOpensAFreshEditor();

private:
    static QImage gridImage(int rows, int columns, QPoint click);
    static bool seed(const QString &name, const QImage &image);
    static QImage shown(Layout &page);

};

// Draws a grid with one well selected. The click must lie in a well of that geometry, (75,75) for
// 8 x 12 and (71,70) for 5 x 7; a miss is not reported and would give a picture without a
// selection.
QImage tst_LayoutPages::gridImage(int rows, int columns, QPoint click)
{
    LayoutGrid grid;
    grid.draw(rows, columns);
    grid.toggleAt(click.x(), click.y());
    return grid.image();
}

// The stored count and point are fixed at one well, 1:1, which fits the clicks used with
// gridImage() in these tests.
bool tst_LayoutPages::seed(const QString &name, const QImage &image)
{
    return Tool::addLayout({name, "1", "1:1", LayoutGrid::encodePicture(image)});
}

// Takes the full-size picture the page keeps, not the label's scaled copy, and converts it to the
// format of the grid images, as QImage treats different formats as unequal.
QImage tst_LayoutPages::shown(Layout &page)
{
    return page.m_Image.toImage().convertToFormat(QImage::Format_RGB888);
}

void tst_LayoutPages::rights()
{
    QFETCH(bool, allRights);
    setUser(allRights);
    Layout page;
    QCOMPARE(child<QPushButton>(&page, "pushButton_NewBuilt")->isEnabled(), allRights);
    QCOMPARE(child<QPushButton>(&page, "pushButton_Delete")->isEnabled(), allRights);
}

// The two maps differ in size, 700 x 500 and 400 x 300, so the picture alone tells which one is
// shown. The page is shown before the label is measured, because its size is settled by the
// layout. Opening a map this way leaves no audit entry, unlike viewing one.
void tst_LayoutPages::opensOnTheLastMap()
{
    const QImage first = gridImage(8, 12, {75, 75});
    const QImage second = gridImage(5, 7, {71, 70});
    QVERIFY(seed("A", first));
    QVERIFY(seed("B", second));
    Layout page;
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *table = child<QTableWidget>(&page, "tableWidget");
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("布点图名称"));
    QCOMPARE(column(table, 0), (QStringList{"A", "B"}));
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_Name")->text(), QString("B"));
    QCOMPARE(shown(page), second);
    auto *label = child<QLabel>(&page, "label");
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), label->size());
    QVERIFY(auditEntries().isEmpty());
}

// The page opens on B, so a double click on the first row has to change both the name and the
// picture. The stored picture must come back pixel for pixel.
void tst_LayoutPages::viewShowsAMap()
{
    const QImage first = gridImage(8, 12, {75, 75});
    QVERIFY(seed("A", first));
    QVERIFY(seed("B", gridImage(5, 7, {71, 70})));
    Layout page;
    doubleClickRow(&page, child<QTableWidget>(&page, "tableWidget"), 0);
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_Name")->text(), QString("A"));
    QCOMPARE(shown(page), first);
    QCOMPARE(auditEntries(), QStringList{audit(53, "查看布点图：A")});
}

void tst_LayoutPages::deleteFollowsTheCurrentMap()
{
    QVERIFY(seed("A", gridImage(8, 12, {75, 75})));
    const QImage second = gridImage(5, 7, {71, 70});
    QVERIFY(seed("B", second));
    Layout page;
    auto *table = child<QTableWidget>(&page, "tableWidget");

    // The answer is queued before the click, because the question is asked and answered while
    // click() is still running.
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QPushButton>(&page, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::Question);
    QCOMPARE(m_dialogs->seen.first().title, QString("提示"));
    QCOMPARE(m_dialogs->seen.first().text, QString("是否删除布点图：B?"));
    QCOMPARE(column(table, 0), QStringList{"A"});
    QCOMPARE(auditEntries(), QStringList{audit(52, "删除布点图：B")});
    // The deleted map stays on show, but the next delete is about A.
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_Name")->text(), QString("B"));
    QCOMPARE(shown(page), second);
    // After a deletion the name on show and the map to be deleted differ, so the second question
    // is checked by its text and not by the name field.
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QPushButton>(&page, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->seen.last().text, QString("是否删除布点图：A?"));
    QCOMPARE(table->rowCount(), 0);
}

// No is a complete answer: the question is the only dialog, the row stays, and nothing is audited.
void tst_LayoutPages::deleteDeclined()
{
    QVERIFY(seed("A", gridImage(8, 12, {75, 75})));
    Layout page;
    m_dialogs->pushButton(QMessageBox::No);
    child<QPushButton>(&page, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(child<QTableWidget>(&page, "tableWidget")->rowCount(), 1);
    QVERIFY(auditEntries().isEmpty());
}

void tst_LayoutPages::deleteRefused()
{
    QVERIFY(seed("A", gridImage(8, 12, {75, 75})));
    Layout page;
    // Set up only after the page has loaded its list, so that the deletion alone fails. The
    // failure must be reported, keep the row and leave no audit entry.
    refuse("Layout", "DELETE");
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QPushButton>(&page, "pushButton_Delete")->click();
    QCOMPARE(m_dialogs->texts(), (QStringList{"是否删除布点图：A?", "数据删除失败！"}));
    QCOMPARE(m_dialogs->seen.last().title, QString("提示"));
    QCOMPARE(child<QTableWidget>(&page, "tableWidget")->rowCount(), 1);
    QVERIFY(auditEntries().isEmpty());
}

// With an empty table the page has neither a name nor a picture, yet the button still asks, with
// an empty name in the question.
void tst_LayoutPages::deleteWithNothingStored()
{
    Layout page;
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_Name")->text(), QString());
    QVERIFY(page.m_Image.isNull());
    m_dialogs->pushButton(QMessageBox::Yes);
    child<QPushButton>(&page, "pushButton_Delete")->click();
    // Nothing was deleted: no success to report or audit.
    QCOMPARE(m_dialogs->texts(), (QStringList{"是否删除布点图：?", "数据删除失败！"}));
    QVERIFY(auditEntries().isEmpty());
}

// The name of such a map is still shown, so the entry can be recognised. Both the kept picture and
// the label stay empty, and no dialog appears.
void tst_LayoutPages::undecodablePictureShowsNothing()
{
    QVERIFY(Tool::addLayout({"bad", "0", "", "not a picture"}));
    Layout page;
    page.show();
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_Name")->text(), QString("bad"));
    QVERIFY(page.m_Image.isNull());
    auto *label = child<QLabel>(&page, "label");
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(m_dialogs->seen.isEmpty());
}

void tst_LayoutPages::savedMapIsShown()
{
    QVERIFY(seed("A", gridImage(8, 12, {75, 75})));
    Layout page;
    const QImage image = gridImage(5, 7, {71, 70});
    QVERIFY(seed("Z", image));
    // The slot is called by its name, and invokeMethod returns false if no slot with these
    // arguments exists. Z was stored after the page had read its list, so finding it in the table
    // shows that the slot reloads the list.
    QVERIFY(QMetaObject::invokeMethod(&page, "sp_Image_slots", Q_ARG(QString, "Z"),
                                      Q_ARG(QPixmap, QPixmap::fromImage(image))));
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_Name")->text(), QString("Z"));
    QCOMPARE(shown(page), image);
    QCOMPARE(column(child<QTableWidget>(&page, "tableWidget"), 0), (QStringList{"A", "Z"}));
    QCOMPARE(page.m_Name, QString("Z"));
}

// The page is first made small and then large. Enlarging the small copy would lose detail and
// differ from the expected picture, which is scaled once from the original.
void tst_LayoutPages::resizeScalesFromFullSize()
{
    const QImage image = gridImage(8, 12, {75, 75});
    QVERIFY(seed("A", image));
    Layout page;
    page.resize(700, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *label = child<QLabel>(&page, "label");
    page.resize(500, 300);
    // Polled, since the label gets its new size and picture only as the resize events are handled.
    QTRY_COMPARE(label->pixmap(Qt::ReturnByValue).size(), label->size());
    page.resize(1200, 800);
    QTRY_COMPARE(label->pixmap(Qt::ReturnByValue).size(), label->size());
    // Scaled from the stored picture, not from the small copy before.
    const QImage expected = QPixmap::fromImage(image)
                                .scaled(label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .toImage();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), expected);
}

void tst_LayoutPages::newOpensAFreshEditor()
{
    Layout page;
    child<QPushButton>(&page, "pushButton_NewBuilt")->click();
    // A QPointer turns null when its object is destroyed, so the wait further down proves that
    // closing deletes the editor and does not just hide it.
    QPointer<LayoutAdd> first = page.m_Editor;
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(first->isModal());
    QCOMPARE(first->windowTitle(), QString("添加布点图"));
    QCOMPARE(child<QLineEdit>(first, "lineEdit_LongNumber")->text(), QString("8"));
    QCOMPARE(child<QLineEdit>(first, "lineEdit_WideNumber")->text(), QString("12"));
    first->close();
    QTRY_VERIFY(first.isNull());

    // The first editor is gone by now, so this press has to create another one instead of using
    // the old pointer.
    child<QPushButton>(&page, "pushButton_NewBuilt")->click();
    QVERIFY(page.m_Editor);
    page.m_Editor->close();
}

QTEST_MAIN(tst_LayoutPages)
#include "tst_layoutpages.moc"
