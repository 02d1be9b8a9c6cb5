// The sample-linearity window: the 28 texts in their stored order, and the
// refusals that keep the window open.

#include "calibration/CalibrationLinear.h"
#include "core/SampleStore.h"
#include "widgets/Dialogs.h"
#include "TestDatabase.h"
#include "core/Tool.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {

// Drives the sample-linearity window against a scratch database, with scripted answers to its
// dialogs. init() stores one run without values and shows the window on it; the tests then fill or
// edit cells by table, row and column, close or save the window, and read the run's text back
// through storedLinear(). That text is one comma-joined string of 28 cells, so both the order of
// the cells and a stray comma matter. An accepted close makes the window delete itself, which the
// tests see as a null m_window, while a refused close must leave it open.
const QString RunName = QStringLiteral("项目一");

// Cell text that names its place: table 0 or 1, row, column.
QString cellName(int table, int row, int column)
{
    // Table 1, row 0, column 3 gives "t1r0c3". The names are unique and hold no comma, so a
    // swapped or split cell shows in the stored text.
    return QStringLiteral("t%1r%2c%3").arg(table).arg(row).arg(column);
}

QTableWidget *table(CalibrationLinear *w, int index)
{
    // Index 0 is the raw table and any other value the summary table. The lookup goes by object
    // name, so renaming a table in the form makes this return null.
    return w->findChild<QTableWidget *>(index == 0 ? QStringLiteral("tableWidget_Data")
                                                   : QStringLiteral("tableWidget_Data1"));
}

void fillAll(CalibrationLinear *w)
{
    // Column 0 holds the U1 and U2 labels and is left alone. The rest is 2 x 10 raw cells and 2 x
    // 4 summary cells, 28 in all.
    for (int t = 0; t < 2; ++t) {
        QTableWidget *tw = table(w, t);
        // setItem() hands the item to the table, which deletes the one it replaces. Item pointers
        // fetched before fillAll() are therefore no longer valid after it.
        for (int r = 0; r < 2; ++r)
            for (int c = 1; c < tw->columnCount(); ++c)
                tw->setItem(r, c, new QTableWidgetItem(cellName(t, r, c)));
    }
}

QString storedLinear(const QString &name)
{
    QList<Tool::Struct_Calibration> runs;
    Tool::getCalibration(runs, name);
    // The marker keeps a missing run apart from a run whose values are still empty, which the
    // refusal tests compare with QString().
    return runs.isEmpty() ? QStringLiteral("<no run>") : runs.first().CalibrationLinear;
}

bool editorOpen(QTableWidget *tw)
{
    // Cell editors are children of the viewport. One that has just been closed can still be there,
    // hidden, until its deferred delete runs, so only a visible one counts as open.
    for (QLineEdit *editor : tw->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return true;
    return false;
}

} // namespace

class tst_CalibrationLinear : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tablesAreSetUp();
    void storesTheTextsInOrder();
    void emptyCellKeepsWindowOpen_data();
    void emptyCellKeepsWindowOpen();
    void textsAreStoredAsTyped();
    void commaInCellIsRefused_data();
    void commaInCellIsRefused();
    void openEditorIsCommittedOnClose();
    void valuesWaitBehindTheirKeptRun();
    void refusedUpdateKeepsWindowOpen();
    void unstoredRunKeepsWindowOpen();
    void typingEditsDoubleClickDoesNot();

private:
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Becomes null by itself when the window is deleted, so a test can tell a closed window from
    // one that stayed.
    QPointer<CalibrationLinear> m_window;
};

void tst_CalibrationLinear::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    m_dialogs.reset(new ScriptedDialogs);
    Tool::Struct_Calibration run;
    // The linearity text is left unset, so it reads back as empty until a save succeeds. The run
    // has to exist because saving updates a stored run.
    run.CalibrationName = RunName;
    QVERIFY(Tool::addCalibration(run));
    m_window = new CalibrationLinear;
    m_window->SetData(RunName);
    m_window->show();
}

void tst_CalibrationLinear::cleanup()
{
    // After an accepted close the pointer may still be set, because the window's delete is
    // deferred until events are served.
    if (m_window) {
        // The window is deleted directly, not closed: with cells still empty, a close would be
        // refused again. It goes before the dialogs and the database it works with.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete m_window;
    }
    m_dialogs.reset();
    m_db.reset();
}

void tst_CalibrationLinear::tablesAreSetUp()
{
    QTableWidget *raw = table(m_window, 0);
    QTableWidget *summary = table(m_window, 1);
    QCOMPARE(raw->columnCount(), 11);
    QCOMPARE(raw->horizontalHeaderItem(0)->text(), QStringLiteral("项目"));
    QCOMPARE(raw->horizontalHeaderItem(1)->text(), QStringLiteral("    1    "));
    QCOMPARE(raw->horizontalHeaderItem(10)->text(), QStringLiteral("    10    "));
    const QStringList summaryHeaders{QStringLiteral("    项目    "), QStringLiteral("      标准值      "),
                                     QStringLiteral("      测量值      "), QStringLiteral("      示值误差      "),
                                     QStringLiteral("      不确定度      ")};
    QCOMPARE(summary->columnCount(), 5);
    for (int c = 0; c < 5; ++c)
        QCOMPARE(summary->horizontalHeaderItem(c)->text(), summaryHeaders.at(c));
    for (QTableWidget *tw : {raw, summary}) {
        QCOMPARE(tw->rowCount(), 2);
        QCOMPARE(tw->item(0, 0)->text(), QStringLiteral("U1"));
        QCOMPARE(tw->item(1, 0)->text(), QStringLiteral("U2"));
        // The row labels are fixed text and are not among the 28 stored values.
        QVERIFY(!(tw->item(0, 0)->flags() & Qt::ItemIsEditable));
        // The last column fills the table, unless the table is too narrow for
        // every column: then it keeps its whole header and the table scrolls.
        const QHeaderView *header = tw->horizontalHeader();
        const int last = tw->columnCount() - 1;
        QVERIFY(header->sectionSize(last) >= header->sectionSizeHint(last));
        // Tells whether all columns fit while the last one shows its whole header. With 500 px of
        // other columns and a hint of 80, a viewport of 600 fits 580 and the last column must
        // stretch; one of 550 does not.
        if (header->length() - header->sectionSize(last) + header->sectionSizeHint(last) <= tw->viewport()->width())
            QVERIFY(header->stretchLastSection());
    }
    QCOMPARE(m_window->windowTitle(), QStringLiteral("样本线性校准"));
}

void tst_CalibrationLinear::storesTheTextsInOrder()
{
    fillAll(m_window);
    // Raw U1 fills positions 0 to 9, raw U2 10 to 19, summary U1 20 to 23 and summary U2 24 to 27.
    // Position 20 is thus "t1r0c1".
    QStringList expected;
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c <= 10; ++c)
            expected << cellName(0, r, c);
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c <= 4; ++c)
            expected << cellName(1, r, c);
    QCOMPARE(CalibrationLinear::unsaved(), QList<CalibrationLinear *>{m_window.data()});
    m_window->pt_Set_clicked();
    QVERIFY(CalibrationLinear::unsaved().isEmpty());
    QCOMPARE(storedLinear(RunName), expected.join(','));
    QCOMPARE(storedLinear(RunName).split(',').size(), 28);
    QVERIFY(m_dialogs->seen.isEmpty());
    // The button also closes the window after a successful save. Its deletion waits for the event
    // loop, so the check has to poll.
    QTRY_VERIFY(m_window.isNull());
}

void tst_CalibrationLinear::emptyCellKeepsWindowOpen_data()
{
    QTest::addColumn<int>("tableIndex");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // The rows take cells at the edges of both tables, where a loop that starts late or ends early
    // would miss an empty one.
    QTest::newRow("first raw cell") << 0 << 0 << 1;
    QTest::newRow("last raw cell") << 0 << 1 << 10;
    QTest::newRow("U1 standard value") << 1 << 0 << 1;
    QTest::newRow("U2 uncertainty") << 1 << 1 << 4;
}

void tst_CalibrationLinear::emptyCellKeepsWindowOpen()
{
    QFETCH(int, tableIndex);
    QFETCH(int, row);
    QFETCH(int, column);
    fillAll(m_window);
    table(m_window, tableIndex)->item(row, column)->setText(QString());
    // 1 is the result for incomplete data. This call and the close below each run the check, which
    // is why the same message is expected twice.
    QCOMPARE(m_window->SaveData(), 1);
    QVERIFY(!m_window->close());
    QCoreApplication::processEvents();
    QVERIFY(!m_window.isNull());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("请将数据填写完整！"), QStringLiteral("请将数据填写完整！")}));
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("提示"));
    // A refusal stores nothing at all, not even the 27 cells that were filled.
    QCOMPARE(storedLinear(RunName), QString());
}

void tst_CalibrationLinear::textsAreStoredAsTyped()
{
    fillAll(m_window);
    // Blanks count as filled in: the cell is neither trimmed nor read as a number.
    table(m_window, 0)->item(0, 1)->setText(QStringLiteral("   "));
    table(m_window, 1)->item(1, 4)->setText(QStringLiteral("0.1，0.2"));   // a full-width comma is text
    QCOMPARE(m_window->SaveData(), 0);
    const QStringList stored = storedLinear(RunName).split(',');
    // The full-width comma is a different character from the separator, so the text still splits
    // into 28.
    QCOMPARE(stored.size(), 28);
    QCOMPARE(stored.first(), QStringLiteral("   "));
    QCOMPARE(stored.last(), QStringLiteral("0.1，0.2"));
}

void tst_CalibrationLinear::commaInCellIsRefused_data()
{
    QTest::addColumn<int>("tableIndex");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // Each of these texts adds one separator and would turn 28 items into 29, whether the comma
    // stands inside, at the end or alone.
    QTest::newRow("raw U1") << 0 << 0 << 4 << QStringLiteral("0.1,0.2");
    QTest::newRow("summary U2 uncertainty") << 1 << 1 << 4 << QStringLiteral("0.3,");
    QTest::newRow("comma alone") << 0 << 1 << 10 << QStringLiteral(",");
}

// Items are found by position on the certificate: one cell that splits in
// two would move every item after it.
void tst_CalibrationLinear::commaInCellIsRefused()
{
    QFETCH(int, tableIndex);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    fillAll(m_window);
    table(m_window, tableIndex)->item(row, column)->setText(text);
    QVERIFY(!m_window->close());
    QCoreApplication::processEvents();
    QVERIFY(!m_window.isNull());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("数据中不能含有英文逗号“,”，请修改！")});
    QCOMPARE(storedLinear(RunName), QString());
    QCOMPARE(CalibrationLinear::unsaved(), QList<CalibrationLinear *>{m_window.data()});
}

// Closed with the close box while a cell is being typed in: the typed text
// is what gets stored.
void tst_CalibrationLinear::openEditorIsCommittedOnClose()
{
    fillAll(m_window);
    QTableWidget *summary = table(m_window, 1);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    summary->setFocus();
    summary->setCurrentCell(1, 4);
    // A key press on the current cell opens its editor, which needs the table to have the focus.
    QTest::keyClick(summary, Qt::Key_9);
    QVERIFY(editorOpen(summary));
    QLineEdit *editor = summary->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("9.9"));
    // While the editor has the focus, its text is not yet in the table's item. Reading the items
    // without committing first would store the old "t1r1c4".
    QVERIFY(editor->hasFocus());
    QVERIFY(m_window->close());
    QCOMPARE(storedLinear(RunName).split(',').last(), QStringLiteral("9.9"));
}

// The run's record still waits in the sample store (the database was locked
// when the run ended): the values wait behind it instead of updating no row.
void tst_CalibrationLinear::valuesWaitBehindTheirKeptRun()
{
    const QString name = QStringLiteral("项目二");
    // Short times, so that the locked write gives up after 50 ms and is kept, and is tried again
    // soon after the lock goes.
    SampleStore::instance().setLockWaitMs(50);
    SampleStore::instance().setRetryMs(20);
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    Tool::Struct_Calibration run;
    run.CalibrationName = name;
    // The run is captured by value because the kept write is carried out later, from the store.
    QCOMPARE(SampleStore::instance().addWrite(name, [run] { return Tool::addCalibration(run); }),
             SampleStore::Outcome::Kept);

    m_window->SetData(name);
    fillAll(m_window);
    QVERIFY(m_window->close());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("数据库暂时无法写入，数据已暂存，将自动保存。")});
    QVERIFY(CalibrationLinear::unsaved().isEmpty());
    // Two writes are queued under this name: the insert of the run, then its values. The order
    // matters, since the values can only update a row that exists.
    QCOMPARE(SampleStore::instance().pending(name), 2);

    QVERIFY(locker.release());
    QTRY_COMPARE(SampleStore::instance().pending(), 0);
    QCOMPARE(storedLinear(name).split(',').size(), 28);
    QCOMPARE(storedLinear(name).split(',').first(), cellName(0, 0, 1));
}

void tst_CalibrationLinear::refusedUpdateKeepsWindowOpen()
{
    fillAll(m_window);
    // With the table gone the update fails outright. Unlike a locked database this is not kept for
    // later, so SaveData() gives 3 and the window must hold on to the values.
    QSqlQuery(QStringLiteral("DROP TABLE Calibration"));
    QVERIFY(!m_window->close());
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据保存失败！"));
    QCOMPARE(m_window->SaveData(), 3);
    QVERIFY(!m_window.isNull());
}

// No record of that name exists (its insert was refused): storing the
// values changes no row, which is no success, and the window stays.
void tst_CalibrationLinear::unstoredRunKeepsWindowOpen()
{
    fillAll(m_window);
    m_window->SetData(QStringLiteral("未存储的项目"));
    QVERIFY(!m_window->close());
    // The failure message, not the one for empty cells, shows that the filled cells outlived the
    // change of name and that the database step was reached.
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据保存失败！"));
    QVERIFY(!m_window.isNull());
    QCOMPARE(CalibrationLinear::unsaved(), QList<CalibrationLinear *>{m_window.data()});
    QCOMPARE(storedLinear(RunName), QString());
    QCOMPARE(storedLinear(QStringLiteral("未存储的项目")), QStringLiteral("<no run>"));
}

void tst_CalibrationLinear::typingEditsDoubleClickDoesNot()
{
    QTableWidget *raw = table(m_window, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    raw->setCurrentCell(0, 3);
    // Takes the rectangle of the label cell, which is sure to have an item, and shifts it to
    // column 3. With column 0 at 60 px wide and column 3 starting at 220, the click lands near x =
    // 250.
    const QRect cell = raw->visualItemRect(raw->item(0, 0)).translated(raw->columnViewportPosition(3), 0);
    QTest::mouseDClick(raw->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(!editorOpen(raw));
    raw->setFocus();
    raw->setCurrentCell(0, 3);
    QTest::keyClick(raw, Qt::Key_7);
    QVERIFY(editorOpen(raw));
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_CalibrationLinear)
#include "tst_calibrationlinear.moc"
