// The office layer: a certificate-like fill of the shipped templates through
// the shared headless office, first with the office not yet started (cold),
// then again with it running (warm).
#include "Bench.h"
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

namespace {

// Both growing tables are sized from this: the template's one row plus Rows - 1 inserted ones.
const int Rows = 5;      // uniformity steps of the synthetic run
const int Wells = 15;    // the original record's table width

QString templatePath(const QString &name)
{
    return QDir(QStringLiteral(PCR_TEMPLATE_DIR)).filePath(name);
}

// Falls by 10 per row and rises by 0.01 per column, so each cell of a table gets its own text: row
// 1, column 2 gives 85.02.
QString number(int row, int column)
{
    return QString::number(95.0 - row * 10 + column * 0.01, 'f', 2);
}

// The certificate workbook as the writer fills it: two growing tables,
// header runs, rates, linearity and names, saved as .xls.
bool certificateExcel(const QString &path)
{
    ExcelDocument excel;
    if (excel.open(templatePath(QStringLiteral("校准证书.xlt"))) != 0)
        return false;
    // Rows added to each table, 4 here. Anything below the first table moves down by g, anything
    // below both by 2 * g.
    const int g = Rows - 1;
    for (int k = 0; k < Rows - 1; ++k) {
        excel.insertRow(4, 1);
        excel.mergeCells(4, 4, 2);
        // By now this pass has put one more row in above the second table, so its insert position
        // moves along with k: 9, 10, 11, 12.
        excel.insertRow(9 + k, 1);
        excel.mergeCells(9 + k, 1, 2);
        excel.mergeCells(9 + k, 3, 3);
    }
    // With g = 4 the first table fills rows 4 to 8 and the second rows 12 to 16.
    for (int i = 0; i < Rows; ++i) {
        for (int c = 1; c <= 4; ++c)
            excel.setCell(4 + i, c, number(i, c));
        excel.setCell(g + 8 + i, 1, number(i, 0));
        excel.setCell(g + 8 + i, 3, number(i, 9));
    }
    // Below both tables, so the offset is 2 * g: row 19 here. The number of rows inserted above
    // must match it, or the values land in the wrong cells.
    excel.setCell(2 * g + 11, 2, QStringLiteral("2.51"));
    excel.setCell(2 * g + 14, 2, QStringLiteral("1.98"));
    for (int c = 0; c < 4; ++c) {
        excel.setCell(2 * g + 18, 2 + c, number(1, c));
        excel.setCell(2 * g + 19, 2 + c, number(2, c));
    }
    excel.setCell(2 * g + 23, 2, QStringLiteral("张三"));
    excel.setCell(2 * g + 23, 5, QStringLiteral("李四"));
    // Row 3 lies above every inserted row and needs no offset.
    excel.setCell(3, 1, QStringLiteral("设定温度℃"));
    excel.setSymbolText(3, 2, QStringLiteral("℃"));
    excel.setSubscriptText(3, 3, QStringLiteral("△T"), QStringLiteral("d"), QStringLiteral("℃"));
    // The single fill calls are not checked; failed() is asked once, after the save.
    return excel.saveAndClose(path) && !excel.failed();
}

// The original record document: labels, a growing 16-column table filled
// cell by cell, 44 numbered bookmarks; saved as .doc or exported as PDF.
bool recordWord(const QString &path, bool pdf)
{
    WordDocument word;
    if (word.open(templatePath(QStringLiteral("原始记录.dot"))) != 0)
        return false;
    word.gotoBookmark(QStringLiteral("Form1"));
    // Twelve wells to a letter: i = 0 types A with subscript 1, i = 11 gives A and 12, i = 14
    // gives B and 3. No move follows the last well.
    for (int i = 0; i < Wells; ++i) {
        word.typeTextWithSubscript(QString(QChar('A' + i / 12)), QString::number(i % 12 + 1));
        if (i + 1 < Wells)
            word.moveRight(1);
    }
    word.gotoBookmark(QStringLiteral("Form2"));
    word.insertRows(Rows - 1);
    word.gotoBookmark(QStringLiteral("Form3"));
    for (int r = 0; r < Rows; ++r) {
        // Wells + 1 cells, 16 per row. One step right leads from cell to cell, two from the end of
        // a row to the next, and none follows the last cell of the last row.
        for (int j = 0; j <= Wells; ++j) {
            word.typeText(number(r, j));
            if (j < Wells || r + 1 < Rows)
                word.moveRight(1);
        }
        if (r + 1 < Rows)
            word.moveRight(1);
    }
    QStringList values;
    for (int i = 1; i <= 44; ++i)
        values << QStringLiteral("值%1").arg(i);
    word.setBookmarkText(QStringLiteral("code_"), values);
    bool written = false;
    // The export reports success as 0 and leaves the document open, so it is closed here even when
    // the export failed; saveAndClose() does both and returns a bool.
    if (pdf) {
        written = word.exportPdf(path) == 0;
        word.close();
    } else {
        written = word.saveAndClose(path);
    }
    return written && !word.failed();
}

// Milliseconds taken by one fill. The fill stands before *ok in the condition, so it runs even
// after an earlier failure, and *ok once false stays false.
double timed(const std::function<bool()> &fill, bool *ok)
{
    QElapsedTimer clock;
    clock.start();
    *ok = fill() && *ok;
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

PCR_BENCH_SECTION(benchOffice, "office", "certificate and original record through the headless office, cold and warm")
{
    QTemporaryDir dir;
    OfficeProcess &office = OfficeProcess::instance();
    office.shutdown();
    bool ok = true;

    const double coldExcel = timed([&] { return certificateExcel(dir.filePath("cold.xls")); }, &ok);
    Bench::printValue(QStringLiteral("certificate .xls, office cold"), coldExcel, QStringLiteral("ms"));
    // The workbook fill has left the office running; without this the Word figure would not be a
    // cold one.
    office.shutdown();
    const double coldWord = timed([&] { return recordWord(dir.filePath("cold.doc"), false); }, &ok);
    Bench::printValue(QStringLiteral("original record .doc, office cold"), coldWord, QStringLiteral("ms"));

    QVector<qint64> xls, doc, pdf;
    // The office started by the cold Word fill is kept for all five rounds. The clock restarts
    // before each fill, so the three series do not run into each other.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        ok = certificateExcel(dir.filePath("warm.xls")) && ok;
        xls << clock.nsecsElapsed();
        clock.restart();
        ok = recordWord(dir.filePath("warm.doc"), false) && ok;
        doc << clock.nsecsElapsed();
        clock.restart();
        ok = recordWord(dir.filePath("warm.pdf"), true) && ok;
        pdf << clock.nsecsElapsed();
    }
    Bench::printStats(QStringLiteral("certificate .xls, office warm"), Bench::summarize(xls));
    Bench::printStats(QStringLiteral("original record .doc, office warm"), Bench::summarize(doc));
    Bench::printStats(QStringLiteral("original record PDF, office warm"), Bench::summarize(pdf));
    office.shutdown();
    // A failed fill does not stop the section: the figures are printed all the same and only the
    // result tells.
    return ok ? 0 : 1;
}
