// The four shipped report templates, as the build made them beside the
// program: the cells, merged areas, tables and bookmarks the report writers
// address are there, and a filled table grows as the writers expect.
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The path follows PCR_BUILD_DIR, which must be set when the test runs; unset, the path becomes
// relative to the current directory and initTestCase() stops the run unless the templates happen
// to be there.
QString shipped(const QString &name)
{
    return QDir(qEnvironmentVariable("PCR_BUILD_DIR")).filePath(QStringLiteral("PCR/") + name);
}

// Counts from 1, as the bookmarks do: numbered("Form", 3) gives Form1, Form2, Form3. A count of 0
// gives an empty list.
QStringList numbered(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i);
    return names;
}

} // namespace

class TestOfficeTemplates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void certificateWorkbook();
    void recordWorkbook();
    void wordBookmarks_data();
    void wordBookmarks();
    void certificateTablesGrow();
    void recordRowsStartAtTheirFirstCell();

private:
    // Receives the saved and exported files, so nothing is written beside the templates.
    QTemporaryDir m_out;
};

void TestOfficeTemplates::initTestCase()
{
    QVERIFY(m_out.isValid());
    // A missing file also has size 0, so this one check covers both absent and empty templates.
    for (const QString &name : {"校准证书.xlt", "原始记录.xlt", "校准证书.dot", "原始记录.dot"})
        QVERIFY2(QFileInfo(shipped(name)).size() > 0, qPrintable(shipped(name)));
}

void TestOfficeTemplates::cleanupTestCase()
{
    // The office is shared by all the tests here, so it is ended once, after the last of them.
    OfficeProcess::instance().shutdown();
}

void TestOfficeTemplates::certificateWorkbook()
{
    ExcelDocument excel;
    QCOMPARE(excel.open(shipped("校准证书.xlt")), 0);
    // The two tables' data rows and their merged cells.
    QCOMPARE(excel.mergedArea(3, 4), QString("D3:E3"));
    QCOMPARE(excel.mergedArea(4, 4), QString("D4:E4"));
    QCOMPARE(excel.mergedArea(8, 1), QString("A8:B8"));
    QCOMPARE(excel.mergedArea(8, 3), QString("C8:E8"));
    QCOMPARE(excel.cellText(11, 1), QString("平均升温速率"));
    QCOMPARE(excel.cellText(14, 1), QString("平均降温速率"));
    QCOMPARE(excel.cellText(18, 1), QString("U1"));
    QCOMPARE(excel.cellText(19, 1), QString("U2"));
    QCOMPARE(excel.cellText(23, 1), QString("校准员："));
    QCOMPARE(excel.cellText(23, 4), QString("核验员："));

    // Three uniformity rows as the certificate writer grows them: both
    // tables gain two rows, everything below moves down by 2 and 4 rows.
    for (int k = 0; k < 2; ++k) {
        // Each pass inserts above the first table's row 4, which pushes the second table down by
        // one before that one grows.
        excel.insertRow(4, 1);
        excel.mergeCells(4, 4, 2);
        // Row 8 of the second table is at 9 in the first pass, after the insertion above. In the
        // second pass the table's rows stand at 10 and 11, so the insertion goes to 10; without k
        // it would land above the table's data.
        excel.insertRow(9 + k, 1);
        excel.mergeCells(9 + k, 1, 2);
        excel.mergeCells(9 + k, 3, 3);
    }
    QVERIFY(!excel.failed());
    // The original row 4 is now row 6, under the two inserted ones; the second table's row 8 is
    // now row 12.
    for (int row = 4; row <= 6; ++row)
        QCOMPARE(excel.mergedArea(row, 4), QString("D%1:E%1").arg(row));
    for (int row = 10; row <= 12; ++row)
        QCOMPARE(excel.mergedArea(row, 3), QString("C%1:E%1").arg(row));
    QCOMPARE(excel.cellText(15, 1), QString("平均升温速率"));
    QCOMPARE(excel.cellText(18, 1), QString("平均降温速率"));
    QCOMPARE(excel.cellText(22, 1), QString("U1"));
    QCOMPARE(excel.cellText(27, 1), QString("校准员："));
    QVERIFY(excel.saveAndClose(m_out.filePath("certificate.xls")));
}

void TestOfficeTemplates::recordWorkbook()
{
    ExcelDocument excel;
    QCOMPARE(excel.open(shipped("原始记录.xlt")), 0);
    QCOMPARE(excel.cellText(2, 1), QString("委托单位"));
    QCOMPARE(excel.cellText(2, 8), QString("校准日期"));
    QCOMPARE(excel.cellText(6, 1), QString("环境温度"));
    QCOMPARE(excel.cellText(13, 1), QString("升温"));
    QCOMPARE(excel.cellText(16, 1), QString("降温"));
    QCOMPARE(excel.cellText(20, 1), QString("U1"));
    QCOMPARE(excel.cellText(21, 1), QString("U2"));
    QCOMPARE(excel.cellText(26, 2), QString("校准员"));
    QCOMPARE(excel.cellText(26, 7), QString("核验员"));
    QCOMPARE(excel.mergedArea(26, 8), QString("H26:J26"));
    // Three rows: the rates land in 15 and 18, the names in 28.
    excel.insertRow(10, 10);
    excel.insertRow(10, 10);
    QCOMPARE(excel.cellText(15, 1), QString("升温"));
    QCOMPARE(excel.cellText(18, 1), QString("降温"));
    QCOMPARE(excel.cellText(28, 2), QString("校准员"));
    excel.setSubscriptText(9, 2, "A", "1", "");
    excel.setSubscriptText(9, 16, "B", "12", "");
    // Both digits must share one subscript, in the last of the columns the record uses for wells.
    QCOMPARE(excel.cellMarkup(9, 16), QString("B_{12}"));
    QVERIFY(!excel.failed());
}

void TestOfficeTemplates::wordBookmarks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("forms");
    QTest::addColumn<int>("codes");
    // The last column is the highest code_ number the template must hold; the test also requires
    // that the next number is absent.
    QTest::newRow("certificate") << "校准证书.dot" << numbered("Form", 5) << 18;
    QTest::newRow("record") << "原始记录.dot" << numbered("Form", 3) << 44;
}

void TestOfficeTemplates::wordBookmarks()
{
    QFETCH(QString, name);
    QFETCH(QStringList, forms);
    QFETCH(int, codes);
    WordDocument word;
    QCOMPARE(word.open(shipped(name)), 0);
    for (const QString &mark : forms + numbered("code_", codes))
        QVERIFY2(word.hasBookmark(mark), qPrintable(mark));
    QVERIFY(!word.hasBookmark(QStringLiteral("code_%1").arg(codes + 1)));
    // All numbered bookmarks take their values; one more finds none.
    QStringList values = numbered("v", codes);
    // The result is true when a value found no bookmark, so false is the success here: 18 values
    // fit the certificate, a 19th makes it true.
    QVERIFY(!word.setBookmarkText("code_", values));
    QCOMPARE(word.bookmarkText(QStringLiteral("code_%1").arg(codes)), values.last());
    values << "extra";
    QVERIFY(word.setBookmarkText("code_", values));
}

void TestOfficeTemplates::certificateTablesGrow()
{
    WordDocument word;
    QCOMPARE(word.open(shipped("校准证书.dot")), 0);
    // Both tables are grown before anything is typed. Each then has 4 rows: the heading row and
    // three for data.
    QVERIFY(word.gotoBookmark("Form1"));
    word.insertRows(2);
    QVERIFY(word.gotoBookmark("Form3"));
    word.insertRows(2);
    QVERIFY(word.gotoBookmark("Form2"));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i);
        word.typeText("s" + n);
        word.moveRight(1);
        word.typeText("m" + n);
        word.moveRight(1);
        word.typeText("d" + n);
        word.moveRight(1);
        word.typeText("u" + n);
        // From the fourth cell, one move reaches the end of the row and the second the first cell
        // of the next row. The last row has no next one to go to, so the moves are left out.
        if (i < 2)
            word.moveRight(2);
    }
    QVERIFY(word.gotoBookmark("Form5"));
    // The first call switches subscript on and the second switches it off again, so the same text
    // appears once lowered and once plain, before the template's own "/s".
    word.toggleSubscriptAndType("℃");
    word.toggleSubscriptAndType("℃");
    QVERIFY(!word.failed());
    const QVector<QStringList> first = word.tableCells(0);
    QCOMPARE(first.size(), 4);
    QCOMPARE(first.at(1), QStringList({"s0", "m0", "d0", "u0"}));
    QCOMPARE(first.at(3), QStringList({"s2", "m2", "d2", "u2"}));
    QCOMPARE(word.tableCells(1).size(), 4);
    QVERIFY(word.documentText(true).contains("_{℃}℃/s"));
    const QString pdf = m_out.filePath("certificate.pdf");
    QCOMPARE(word.exportPdf(pdf), 0);
    word.close();
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestOfficeTemplates::recordRowsStartAtTheirFirstCell()
{
    // Two rows of a record with 3 wells: after the P + 1 values, the moves
    // left over pass the row's remaining cells and its end.
    const int wells = 3;
    WordDocument word;
    QCOMPARE(word.open(shipped("原始记录.dot")), 0);
    QVERIFY(word.gotoBookmark("Form1"));
    // Form1 is in the heading row's second cell, so the well names start at index 1 when the row
    // is read back.
    for (int i = 0; i < wells; ++i) {
        word.typeTextWithSubscript("A", QString::number(i + 1));
        word.moveRight(1);
    }
    QVERIFY(word.gotoBookmark("Form2"));
    word.insertRows(1);
    QVERIFY(word.gotoBookmark("Form3"));
    for (int row = 0; row < 2; ++row) {
        for (int j = 0; j <= wells; ++j) {
            word.typeText(QStringLiteral("%1.%2").arg(row).arg(j));
            word.moveRight(1);
        }
        // With 3 wells this is 13 moves. The four values leave the cursor in cell 4 of 0 to 15: 11
        // moves reach cell 15, the 12th the row's end and the 13th the next row's first cell. One
        // move more or less would shift the next row's values.
        word.moveRight(15 - wells + 1);
    }
    QVERIFY(!word.failed());
    const QVector<QStringList> cells = word.tableCells(0);
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells.at(0).size(), 16);
    QCOMPARE(cells.at(0).mid(1, 4), QStringList({"A_{1}", "A_{2}", "A_{3}", ""}));
    // The empty fifth cell shows that the row took only its P + 1 values, and "1.0" at index 0
    // below that the moves ended exactly on the next row's start.
    QCOMPARE(cells.at(1).mid(0, 5), QStringList({"0.0", "0.1", "0.2", "0.3", ""}));
    QCOMPARE(cells.at(2).mid(0, 5), QStringList({"1.0", "1.1", "1.2", "1.3", ""}));
    QVERIFY(word.saveAndClose(m_out.filePath("record.doc")));
}

QTEST_GUILESS_MAIN(TestOfficeTemplates)
#include "tst_officetemplates.moc"
