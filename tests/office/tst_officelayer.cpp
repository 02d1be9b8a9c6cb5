// The office layer on a real headless LibreOffice: the Word-like selection,
// literal cells, rich text runs, numbered bookmarks, genuine .xls/.doc/PDF
// files read back, templates locked by another office. All cases share one
// office process; an office that is missing, broken or dead is the subject of
// tst_officeprocess.
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QByteArray compoundFileMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");

QByteArray head(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(size);
}

// The document life both writers share, reached through either.
struct Writer {
    std::function<int(const QString &)> open;
    std::function<bool(const QString &)> save;
    std::function<void()> close;
    std::function<bool()> failed;
    std::function<bool()> isOpen;
};

template <class Document>
Writer writerOf(Document &document)
{
    return {[&document](const QString &path) { return document.open(path); },
            [&document](const QString &path) { return document.saveAndClose(path); },
            [&document] { document.close(); },
            [&document] { return document.failed(); },
            [&document] { return document.isOpen(); }};
}

} // namespace

class TestOfficeLayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void literalCells_data();
    void literalCells();
    void insertRowTakesFormatOfPushedRow();
    void mergeCells();
    void richTextRuns_data();
    void richTextRuns();
    void savesGenuineXls();
    void saveToImpossiblePathFails();
    void documentLife_data();
    void documentLife();

    void selectionMovesThroughTable();
    void typingAtRowEndFails();
    void subscriptToggling();
    void numberedBookmarks();
    void missingBookmark();
    void savesGenuineDocAndPdf();

    void missingTemplate();
    void templateHeldByAnotherOffice();

private:
    QString m_xlsTemplate;
    QString m_docTemplate;
    QTemporaryDir m_out;
};

void TestOfficeLayer::initTestCase()
{
    m_xlsTemplate = QFINDTESTDATA("small.fods");
    m_docTemplate = QFINDTESTDATA("small.fodt");
    QVERIFY(!m_xlsTemplate.isEmpty());
    QVERIFY(!m_docTemplate.isEmpty());
    QVERIFY(m_out.isValid());
    QVERIFY2(OfficeProcess::instance().ensureRunning(), qPrintable(OfficeProcess::instance().lastError()));
}

void TestOfficeLayer::cleanupTestCase()
{
    const qint64 group = OfficeProcess::instance().processId();
    OfficeProcess::instance().shutdown();
    QVERIFY(!OfficeProcess::instance().isRunning());
    if (group > 0)
        QVERIFY(::kill(-pid_t(group), 0) != 0);
}

void TestOfficeLayer::literalCells_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("formula stays text") << "=1+1";
    QTest::newRow("decimals kept") << "1.50";
    QTest::newRow("leading apostrophe") << "'12";
    QTest::newRow("date-like") << "2026-12-17";
    QTest::newRow("chinese") << "校准证书 ℃";
    QTest::newRow("empty") << "";
}

void TestOfficeLayer::literalCells()
{
    QFETCH(QString, value);
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    excel.setCell(3, 2, value);
    QCOMPARE(excel.cellText(3, 2), value);
    QVERIFY(!excel.failed());
}

void TestOfficeLayer::insertRowTakesFormatOfPushedRow()
{
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    excel.setCell(3, 1, "data");
    // Any column gives the same row.
    excel.insertRow(3, 4);
    excel.insertRow(3, 1);
    QVERIFY(!excel.failed());
    QCOMPARE(excel.cellText(2, 1), QString("H1"));
    QCOMPARE(excel.cellText(3, 1), QString());
    QCOMPARE(excel.cellText(4, 1), QString());
    QCOMPARE(excel.cellText(5, 1), QString("data"));
    QCOMPARE(excel.cellText(6, 1), QString("Below"));
    // The new rows belong to the data row's table: D:E merged like it.
    QCOMPARE(excel.mergedArea(3, 4), QString("D3:E3"));
    QCOMPARE(excel.mergedArea(4, 4), QString("D4:E4"));
    QCOMPARE(excel.mergedArea(5, 4), QString("D5:E5"));
    QCOMPARE(excel.mergedArea(2, 4), QString());
}

void TestOfficeLayer::mergeCells()
{
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    excel.mergeCells(4, 1, 3);
    excel.mergeCells(4, 5, 1);   // a single cell: no visible change, no failure
    QVERIFY(!excel.failed());
    QCOMPARE(excel.mergedArea(4, 1), QString("A4:C4"));
    QCOMPARE(excel.cellText(4, 1), QString("Below"));
    excel.mergeCells(0, 1, 2);
    QVERIFY(excel.failed());
}

void TestOfficeLayer::richTextRuns_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("subscript");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("markup");
    QTest::newRow("deviation header") << "△T" << "d" << "℃" << "△T_{d}℃";
    QTest::newRow("well label, nothing after") << "B" << "12" << "" << "B_{12}";
    QTest::newRow("subscript first") << "" << "1" << "x" << "_{1}x";
}

void TestOfficeLayer::richTextRuns()
{
    QFETCH(QString, before);
    QFETCH(QString, subscript);
    QFETCH(QString, after);
    QFETCH(QString, markup);
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    excel.setSubscriptText(3, 3, before, subscript, after);
    excel.setSymbolText(3, 2, "℉");
    QVERIFY(!excel.failed());
    QCOMPARE(excel.cellText(3, 3), before + subscript + after);
    QCOMPARE(excel.cellMarkup(3, 3), markup);
    QCOMPARE(excel.cellMarkup(3, 2), QString("[Symbol:`]T_{c}℉"));
}

void TestOfficeLayer::savesGenuineXls()
{
    const QString path = m_out.filePath("证书.xls");
    {
        ExcelDocument excel;
        QCOMPARE(excel.open(m_xlsTemplate), 0);
        excel.insertRow(3, 1);
        excel.mergeCells(3, 1, 2);
        excel.setCell(3, 1, "=1+1");
        excel.setCell(4, 2, "95.00");
        excel.setSymbolText(2, 2, "℃");
        excel.setSubscriptText(2, 3, "△T", "d", "℃");
        QVERIFY(excel.saveAndClose(path));
        QVERIFY(!excel.failed());
        QVERIFY(!excel.isOpen());
    }
    QCOMPARE(head(path, 8), compoundFileMagic);
    // No scratch file left beside it.
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList() << "证书.xls");

    ExcelDocument back;
    QCOMPARE(back.open(path), 0);
    QCOMPARE(back.cellText(3, 1), QString("=1+1"));
    QCOMPARE(back.cellText(4, 2), QString("95.00"));
    QCOMPARE(back.cellText(5, 1), QString("Below"));
    QCOMPARE(back.mergedArea(3, 1), QString("A3:B3"));
    QCOMPARE(back.mergedArea(4, 4), QString("D4:E4"));
    QCOMPARE(back.cellMarkup(2, 2), QString("[Symbol:`]T_{c}℃"));
    QCOMPARE(back.cellMarkup(2, 3), QString("△T_{d}℃"));
}

void TestOfficeLayer::saveToImpossiblePathFails()
{
    // A folder that cannot be: its name is taken by a file.
    QFile blocker(m_out.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = m_out.filePath("blocker/out.xls");
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    excel.setCell(1, 1, "x");
    QVERIFY(!excel.saveAndClose(path));
    QVERIFY(excel.failed());
    QVERIFY(!QFileInfo::exists(path));
    // A closed document refuses further requests instead of crashing.
    excel.setCell(1, 1, "y");
    QVERIFY(!excel.saveAndClose(path));
}

void TestOfficeLayer::documentLife_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("workbook") << "excel" << "xls";
    QTest::newRow("text") << "word" << "doc";
}

// Open, save, close and the failure flag behave alike in both writers: a
// failed save still closes the document, a template of the other kind does
// not open, and a new open starts without the old failure.
void TestOfficeLayer::documentLife()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    ExcelDocument excel;
    WordDocument word;
    const bool isExcel = kind == QLatin1String("excel");
    const Writer writer = isExcel ? writerOf(excel) : writerOf(word);
    const QString own = isExcel ? m_xlsTemplate : m_docTemplate;
    const QString other = isExcel ? m_docTemplate : m_xlsTemplate;

    QVERIFY(!writer.save(m_out.filePath("never." + suffix)));   // nothing open
    QVERIFY(writer.failed());
    QVERIFY(!QFileInfo::exists(m_out.filePath("never." + suffix)));

    QCOMPARE(writer.open(other), 3);
    QVERIFY(writer.failed());
    QVERIFY(!writer.isOpen());

    QCOMPARE(writer.open(own), 0);
    QVERIFY(!writer.failed());
    QVERIFY(writer.isOpen());
    // A folder that cannot be: its name is taken by a file.
    QFile blocker(m_out.filePath("life-blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!writer.save(m_out.filePath("life-blocker/out." + suffix)));
    QVERIFY(writer.failed());
    QVERIFY(!writer.isOpen());

    QCOMPARE(writer.open(own), 0);
    QVERIFY(!writer.failed());
    const QString saved = m_out.filePath("life." + suffix);
    QVERIFY(writer.save(saved));
    QVERIFY(!writer.failed());
    QVERIFY(!writer.isOpen());
    QCOMPARE(head(saved, 8), compoundFileMagic);

    QCOMPARE(writer.open(own), 0);
    writer.close();
    QVERIFY(!writer.isOpen());
    QVERIFY(!writer.failed());
    writer.close();   // twice is harmless
}

void TestOfficeLayer::selectionMovesThroughTable()
{
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(word.gotoBookmark("Cell"));
    word.insertRows(2);
    // Row 2: a typed value moves on to the next cell; a move into a cell
    // lands at the start of its text; at the end of the last cell the
    // selection goes to the row's end, and from there to the next row.
    word.typeText("a1");
    word.moveRight(1);
    word.typeText("b");
    word.moveRight(1);   // over the template's "x"
    word.moveRight(1);
    word.typeText("c1");
    word.moveRight(1);   // row end
    word.moveRight(1);
    word.typeText("a2");
    word.moveRight(3);   // two empty cells, then the row end
    word.moveRight(1);
    word.typeText("a3");
    word.moveRight(1);
    word.moveRight(1);
    word.moveRight(1);   // row end of the last row
    word.moveRight(1);   // out of the table
    word.typeText("Z");
    QVERIFY(!word.failed());

    QCOMPARE(word.tableCount(), 1);
    const QVector<QStringList> expected = {{"H1", "H2", "H3"},
                                           {"a1", "bx", "c1"},
                                           {"a2", "", ""},
                                           {"a3", "", ""}};
    QCOMPARE(word.tableCells(0), expected);
    QVERIFY(word.documentText().contains("\nZAfter\n"));
}

void TestOfficeLayer::typingAtRowEndFails()
{
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(word.gotoBookmark("Cell"));
    word.moveRight(4);   // A2 -> B2 -> (x) -> C2 -> row end
    QVERIFY(!word.failed());
    word.typeText("lost");
    QVERIFY(word.failed());
    QCOMPARE(word.tableCells(0).value(1), QStringList({"", "x", ""}));
    // Outside a table there is no row to insert into.
    WordDocument other;
    QCOMPARE(other.open(m_docTemplate), 0);
    QVERIFY(other.gotoBookmark("Start"));
    other.insertRows(1);
    QVERIFY(other.failed());
}

void TestOfficeLayer::subscriptToggling()
{
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(word.gotoBookmark("Start"));
    word.typeTextWithSubscript("A", "1");
    word.typeText("-");
    word.toggleSubscriptAndType("x");
    word.toggleSubscriptAndType("y");
    QVERIFY(word.gotoBookmark("Cell"));
    word.typeTextWithSubscript("B", "12");
    word.moveRight(1);
    word.typeText("n");   // a new cell types as its own text
    QVERIFY(!word.failed());
    QCOMPARE(word.documentText(true).section('\n', 0, 0), QString("Before A_{1}-_{x}yend"));
    QCOMPARE(word.tableCells(0).value(1), QStringList({"B_{12}", "nx", ""}));
}

void TestOfficeLayer::numberedBookmarks()
{
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(!word.setBookmarkText("code_", {}));
    QVERIFY(!word.setBookmarkText("code_", {"甲", "77.00"}));
    QVERIFY(!word.failed());
    QCOMPARE(word.bookmarkText("code_1"), QString("甲"));
    QCOMPARE(word.bookmarkText("code_2"), QString("77.00"));
    QVERIFY(word.documentText().contains("One 甲, two 77.00."));
    // Written again: the bookmark spans its value and is replaced whole.
    QVERIFY(!word.setBookmarkText("code_", {"乙"}));
    QCOMPARE(word.bookmarkText("code_1"), QString("乙"));
    QVERIFY(word.documentText().contains("One 乙, two 77.00."));

    // Three values, two bookmarks: the first two are written, then it stops.
    WordDocument short3;
    QCOMPARE(short3.open(m_docTemplate), 0);
    QVERIFY(short3.setBookmarkText("code_", {"1", "2", "3"}));
    QVERIFY(short3.failed());
    QCOMPARE(short3.bookmarkText("code_2"), QString("2"));
    QVERIFY(!short3.hasBookmark("code_3"));
}

void TestOfficeLayer::missingBookmark()
{
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(word.gotoBookmark("Start"));
    QVERIFY(!word.gotoBookmark("Form9"));
    QVERIFY(word.failed());
    word.typeText("Q");   // at the previous insertion point
    QCOMPARE(word.documentText().section('\n', 0, 0), QString("Before Qend"));
}

void TestOfficeLayer::savesGenuineDocAndPdf()
{
    const QString doc = m_out.filePath("原始记录.doc");
    const QString pdf = m_out.filePath("原始记录.pdf");
    {
        WordDocument word;
        QCOMPARE(word.open(m_docTemplate), 0);
        QVERIFY(word.gotoBookmark("Cell"));
        word.insertRows(1);
        word.typeTextWithSubscript("A", "1");
        QVERIFY(!word.setBookmarkText("code_", {"公司", "25.00"}));
        QCOMPARE(word.exportPdf(pdf), 0);
        QVERIFY(word.isOpen());   // exporting keeps the document
        QVERIFY(word.saveAndClose(doc));
        QVERIFY(!word.failed());
    }
    QCOMPARE(head(pdf, 5), QByteArray("%PDF-"));
    QCOMPARE(head(doc, 8), compoundFileMagic);

    WordDocument back;
    QCOMPARE(back.open(doc), 0);
    QCOMPARE(back.bookmarkText("code_1"), QString("公司"));
    QCOMPARE(back.bookmarkText("code_2"), QString("25.00"));
    const QVector<QStringList> cells = back.tableCells(0);
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells.value(1), QStringList({"A_{1}", "x", ""}));
    QVERIFY(back.hasBookmark("Cell"));
}

void TestOfficeLayer::missingTemplate()
{
    ExcelDocument excel;
    QCOMPARE(excel.open(m_out.filePath("none.xlt")), 3);
    QVERIFY(!excel.isOpen());
    WordDocument word;
    QCOMPARE(word.open(m_out.filePath("none.dot")), 3);
    // A template of the other kind is no template either.
    QCOMPARE(word.open(m_xlsTemplate), 3);
    QCOMPARE(excel.open(m_docTemplate), 3);
    word.typeText("x");
    QVERIFY(word.failed());
}

// An office that has a file open for editing holds a write lock on it: a
// template being edited, or opened at that moment by another program's office,
// still makes a document.
void TestOfficeLayer::templateHeldByAnotherOffice()
{
    for (const QString &source : {m_xlsTemplate, m_docTemplate}) {
        const QString held = m_out.filePath(QFileInfo(source).fileName());
        QFile::remove(held);
        QVERIFY(QFile::copy(source, held));
        QFile::setPermissions(held, QFile::ReadOwner | QFile::WriteOwner);
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(fd, F_SETLK, &lock), 0);

        int opened = -1;
        if (source == m_xlsTemplate) {
            ExcelDocument excel;
            opened = excel.open(held);
            excel.close();
        } else {
            WordDocument word;
            opened = word.open(held);
            word.close();
        }
        ::close(fd);
        QCOMPARE(opened, 0);
    }
}

QTEST_GUILESS_MAIN(TestOfficeLayer)
#include "tst_officelayer.moc"
