// The four report writers of the export runner against the shipped
// templates and a headless office: the files they save are opened again and
// their cells, tables and bookmarks compared with what the run holds. Also
// the failures: a template missing, a bookmark missing, too many wells.

#include "calibration/QWaiting.h"
#include "calibration/ReportFill.h"
#include "core/Tool.h"
#include "ExportFixtures.h"
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "XlsxSheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

// The names the writers look for; they must match the shipped files exactly, as the same name
// serves for source and target.
const QStringList Templates = {"校准证书.xlt", "原始记录.xlt", "校准证书.dot", "原始记录.dot"};
// A fixed time keeps the samples the same in each run; setData counts seconds from here.
const QDateTime Start(QDate(2026, 12, 1), QTime(8, 0, 0));

QString shipped(const QString &name)
{
    // Without PCR_BUILD_DIR the path is relative to the working directory. initTestCase prints it
    // when the copy fails, so a wrong setting shows there.
    return QDir(qEnvironmentVariable("PCR_BUILD_DIR")).filePath(QStringLiteral("PCR/") + name);
}

// The writers open their templates from the program's folder.
QString besideProgram(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Source and target are separate so that a test can put one template in the place of another.
// QFile::copy refuses to overwrite, hence the removal first; if the source cannot be copied, the
// target is gone and the result is false.
bool installTemplate(const QString &source, const QString &name)
{
    QFile::remove(besideProgram(name));
    return QFile::copy(shipped(source), besideProgram(name));
}

// One plateau per set temperature, two identical rows each. The probe means
// are T + 0.1, T − 0.1 and T (s = 0.1, U = 0.20); the plateau at 95 is
// offset so that its overall mean is 94.87 (deviation 0.13).
void setData(QWaiting &waiting, const QString &format, int rows, const Tool::Struct_Calibration &run = ExportFixtures::reportRun())
{
    // Any count other than 1 gives all three plateaus. They are not in ascending order, while the
    // reports are expected to list 60, 72, 95, so the sorting is tested as well.
    const QList<double> sets = rows == 1 ? QList<double>{95} : QList<double>{95, 60, 72};
    QList<Export::SampleRow> uniformity;
    QList<Export::Segment> segments;
    QList<Export::Step> steps;
    int second = 0;
    for (double t : sets) {
        // The probes at 95 then read 94.97, 94.77 and 94.87. With a single plateau there is no
        // offset, and its deviation prints as 0.00.
        const double mean = t == 95 && rows > 1 ? 94.87 : t;
        Export::Segment segment;
        // The seconds run on across the plateaus, so no two samples share a time.
        for (int r = 0; r < 2; ++r)
            segment << Export::SampleRow{Start.addSecs(second++), {mean + 0.1, mean - 0.1, mean}};
        // The same samples are passed twice: cut into one segment per step, in the order of the
        // steps, and as one continuous list.
        segments << segment;
        uniformity << segment;
        steps << Export::Step{t, 1};
    }
    // Heating from 31 to 91 in 3 s, cooling from 89 to 64 in 2 s.
    QList<Export::SampleRow> rate;
    // One value a second: 31 is at index 2 and 91 at 5, so the heating rate is 60 / 3 = 20.00. 89
    // is at 8 and 64 at 10, which gives 25 / 2 = 12.50 for the cooling.
    const QList<double> curve{25, 28, 31, 50, 80, 91, 95, 95, 89, 70, 64, 60};
    // Starts at second 100, well after the last plateau sample, and all three probes read the
    // same.
    for (int i = 0; i < curve.size(); ++i)
        rate << Export::SampleRow{Start.addSecs(100 + i), {curve.at(i), curve.at(i), curve.at(i)}};
    waiting.setExportData(run, format, uniformity, rate, steps, {{25, 1}, {95, 1}, {60, 1}}, segments);
}

using Cells = QList<std::tuple<int, int, QString>>;

} // namespace

// QFETCH needs the type known to the meta-type system. The macro has to stand at global scope, so
// the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(Cells)

namespace {

// Opens the saved file afresh, so what is compared is what was written to disk. A failed check
// returns from this helper only; the calling test is marked as failed but goes on.
void compareCells(const QString &file, const Cells &expected)
{
    ExcelDocument excel;
    QCOMPARE(excel.open(file), 0);
    for (const auto &c : expected) {
        const QString where = QStringLiteral("row %1 column %2").arg(std::get<0>(c)).arg(std::get<1>(c));
        // QVERIFY2 in place of QCOMPARE lets the message name the cell, which the loop would
        // otherwise hide.
        QVERIFY2(excel.cellText(std::get<0>(c), std::get<1>(c)) == std::get<2>(c),
                 qPrintable(where + ": " + excel.cellText(std::get<0>(c), std::get<1>(c))));
    }
}

} // namespace

// The templates are installed once for all tests and the office process ends with them, while
// database, dialogs and the global unit are set up anew for each one. A test that alters a
// template puts it back before it ends.
class tst_ReportWriters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void excelCertificate_data();
    void excelCertificate();
    void excelRecord_data();
    void excelRecord();
    void wordCertificate();
    void wordRecord();
    void pdfLeavesNoDocument();
    void missingBookmarkFails();
    void missingTemplate();
    void tooManyWells_data();
    void tooManyWells();
    void badPointsAreEmptyLabels_data();
    void badPointsAreEmptyLabels();
    void rawDataOfUnfinishedRun();
    void recordFiguresOnOneLine_data();
    void recordFiguresOnOneLine();

private:
    // Also supplies the paths of the saved files through file().
    std::unique_ptr<ScratchDatabase> m_db;
    // Collects the texts of the message boxes. It is new for each test, so texts() holds that
    // test's messages alone.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void tst_ReportWriters::initTestCase()
{
    // If this fails, none of the tests is run, as each writer depends on its template.
    for (const QString &name : Templates)
        QVERIFY2(installTemplate(name, name), qPrintable(shipped(name)));
}

void tst_ReportWriters::init()
{
    m_db.reset(new ScratchDatabase);
    // A failed check in init() skips the test it was called for.
    QVERIFY(m_db->isOpen());
    m_dialogs.reset(new ScriptedDialogs);
    Tool::TemperatureUnit = QStringLiteral("℃");
    // Has to be set each time: recordFiguresOnOneLine raises it to 4, and cleanup() resets just
    // the unit.
    Tool::TemperatureAccuracy = 2;
}

void tst_ReportWriters::cleanup()
{
    m_dialogs.reset();
    m_db.reset();
    Tool::TemperatureUnit = QStringLiteral("℃");
}

void tst_ReportWriters::cleanupTestCase()
{
    for (const QString &name : Templates)
        QFile::remove(besideProgram(name));
    // Comes last because the process is shared by all tests; the documents they opened are closed
    // by then.
    OfficeProcess::instance().shutdown();
}

void tst_ReportWriters::excelCertificate_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<Cells>("cells");
    // The data rows stand at 4 and 8. The spread 0.20 is 95.1 − 94.9, and the rates are those of
    // the curve in setData.
    QTest::newRow("one row") << 1
        << Cells{{4, 1, "95.00"}, {4, 2, "95.00"}, {4, 3, "0.00"}, {4, 4, "0.20"},
                 {8, 1, "95.00"}, {8, 3, "0.20"},
                 {11, 2, "20.00"}, {11, 3, "℃/s"}, {14, 2, "12.50"}, {14, 3, "℃/s"},
                 {18, 2, "L20"}, {18, 5, "L23"}, {19, 2, "L24"}, {19, 5, "L27"},
                 {23, 2, "张三"}, {23, 5, "李四"},
                 {3, 1, "设定温度℃"}, {3, 4, "不确定度℃(k=2)"}, {7, 1, "设定温度/℃"}, {7, 3, "极差/℃"}};
    // The second table now starts at 10, and the lines below both tables are 4 lower. Only the row
    // at 95 has a deviation: 95.00 − 94.87 = 0.13.
    QTest::newRow("three rows") << 3
        << Cells{{4, 1, "60.00"}, {5, 1, "72.00"}, {6, 1, "95.00"}, {6, 2, "94.87"}, {6, 3, "0.13"},
                 {4, 4, "0.20"}, {6, 4, "0.20"},
                 {10, 1, "60.00"}, {12, 1, "95.00"}, {12, 3, "0.20"},
                 {15, 2, "20.00"}, {18, 2, "12.50"}, {18, 3, "℃/s"},
                 {22, 2, "L20"}, {23, 5, "L27"}, {27, 2, "张三"}, {27, 5, "李四"},
                 {9, 1, "设定温度/℃"}, {9, 3, "极差/℃"}};
}

void tst_ReportWriters::excelCertificate()
{
    QFETCH(int, rows);
    QFETCH(Cells, cells);
    QWaiting waiting;
    setData(waiting, "Excel", rows);
    const QString path = m_db->file(QStringLiteral("certificate.xls"));
    QCOMPARE(waiting.CalibrationReportExcel(path), 0);
    compareCells(path, cells);

    ExcelDocument excel;
    QCOMPARE(excel.open(path), 0);
    // cellMarkup() writes a subscript as _{…}, which cellText() in the table above cannot show.
    // Here the unit must have been put in without losing the template's own subscript.
    QVERIFY(excel.cellMarkup(3, 2).contains(QStringLiteral("T_{c}℃")));
    QCOMPARE(excel.cellMarkup(3, 3), QStringLiteral("△T_{d}℃"));
    // The last row of the first table: D4:E4 for one row, D6:E6 for three. It is an inserted row
    // in the second case and has to be merged like the template's. arg() replaces both places of
    // %1.
    QCOMPARE(excel.mergedArea(3 + rows, 4), QStringLiteral("D%1:E%1").arg(3 + rows));
    // The last row of the second table, 8 or 12, as the rows of both tables lie above it.
    QCOMPARE(excel.mergedArea(7 + 2 * rows - 1, 3), QStringLiteral("C%1:E%1").arg(7 + 2 * rows - 1));
}

void tst_ReportWriters::excelRecord_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<Cells>("cells");
    // The times 3 and 2 are in seconds and have no decimals. Column 5 is empty because there are
    // three probes and the spread is not shown.
    QTest::newRow("one row") << 1 << "℃"
        << Cells{{10, 1, "95.00"}, {10, 2, "95.10"}, {10, 3, "94.90"}, {10, 4, "95.00"}, {10, 5, ""},
                 {13, 3, "31.00"}, {13, 4, "℃,"}, {13, 7, "91.00"}, {13, 11, "3"},
                 {16, 3, "89.00"}, {16, 7, "64.00"}, {16, 11, "2"},
                 {20, 2, "L0"}, {20, 11, "L9"}, {21, 2, "L10"}, {21, 11, "L19"},
                 {26, 3, "张三"}, {26, 8, "李四"},
                 {2, 3, "华东计量"}, {2, 9, "2026-12-01"}, {5, 3, "C-1"},
                 {6, 2, "25.00"}, {6, 3, "℃"}, {6, 6, "45"}, {6, 10, "1013"}, {6, 11, "mbar"},
                 {9, 1, "设定温度℃"}};
    // The plateau figures do not change with the unit, as samples are taken to be in it already;
    // the ambient temperature is converted from 25 to 77.00. The pressure keeps mbar.
    QTest::newRow("three rows, fahrenheit") << 3 << "℉"
        << Cells{{10, 1, "60.00"}, {11, 1, "72.00"}, {12, 1, "95.00"}, {12, 2, "94.97"},
                 {15, 4, "℉,"}, {15, 8, "℉,"}, {18, 4, "℉,"},
                 {22, 2, "L0"}, {23, 11, "L19"}, {28, 3, "张三"}, {28, 8, "李四"},
                 {6, 2, "77.00"}, {6, 3, "℉"}, {6, 11, "mbar"}, {9, 1, "设定温度℉"}};
}

void tst_ReportWriters::excelRecord()
{
    QFETCH(int, rows);
    QFETCH(QString, unit);
    QFETCH(Cells, cells);
    // Overrides the ℃ of init() and must come before the writer runs.
    Tool::TemperatureUnit = unit;
    QWaiting waiting;
    setData(waiting, "Excel", rows);
    const QString path = m_db->file(QStringLiteral("record.xls"));
    QCOMPARE(waiting.OriginalRecordExcel(path), 0);
    compareCells(path, cells);

    ExcelDocument excel;
    QCOMPARE(excel.open(path), 0);
    // The labels of the run's three points, with the column number in subscript.
    QCOMPARE(excel.cellMarkup(9, 2), QStringLiteral("A_{1}"));
    QCOMPARE(excel.cellMarkup(9, 3), QStringLiteral("B_{12}"));
    QCOMPARE(excel.cellMarkup(9, 4), QStringLiteral("C_{5}"));
}

void tst_ReportWriters::wordCertificate()
{
    QWaiting waiting;
    setData(waiting, "Word", 3);
    const QString path = m_db->file(QStringLiteral("certificate.doc"));
    QCOMPARE(waiting.CalibrationReportWord(path), 0);

    WordDocument word;
    QCOMPARE(word.open(path), 0);
    const QVector<QStringList> uniformity = word.tableCells(0);
    // The heading row and one row for each of the three plateaus.
    QCOMPARE(uniformity.size(), 4);
    QCOMPARE(uniformity.at(1), (QStringList{"60.00", "60.00", "0.00", "0.20"}));
    QCOMPARE(uniformity.at(2), (QStringList{"72.00", "72.00", "0.00", "0.20"}));
    // Each row begins in its own first cell, so the values have not moved along from row to row.
    QCOMPARE(uniformity.at(3), (QStringList{"95.00", "94.87", "0.13", "0.20"}));
    const QVector<QStringList> spread = word.tableCells(1);
    QCOMPARE(spread.size(), 4);
    QCOMPARE(spread.at(1), (QStringList{"60.00", "0.20"}));
    QCOMPARE(spread.at(3), (QStringList{"95.00", "0.20"}));

    // In the order of the bookmarks: two rates, eight linearity values, two names and six units,
    // code_1 to code_18.
    QStringList expected{"20.00", "12.50"};
    for (int i = 20; i < 28; ++i)
        expected << QStringLiteral("L%1").arg(i);
    expected << "张三" << "李四" << "℃" << "℃" << "℃" << "℃" << "℃" << "℃";
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(word.bookmarkText(QStringLiteral("code_%1").arg(i + 1)), expected.at(i));
    // The rate heading names its unit once, in normal script.
    const QStringList lines = word.documentText(true).split(QLatin1Char('\n'));
    // contains() on the list compares whole lines, so a second unit or a stray character in the
    // heading fails.
    QVERIFY2(lines.contains(QStringLiteral("三、升降温速率（单位：℃/s）")), qPrintable(lines.join('\n')));
}

void tst_ReportWriters::wordRecord()
{
    Tool::TemperatureUnit = QStringLiteral("℉");
    QWaiting waiting;
    setData(waiting, "Word", 3);
    const QString path = m_db->file(QStringLiteral("record.doc"));
    QCOMPARE(waiting.OriginalRecordWord(path), 0);

    WordDocument word;
    QCOMPARE(word.open(path), 0);
    const QVector<QStringList> cells = word.tableCells(0);
    QCOMPARE(cells.size(), 4);
    // Cell 0 is the heading of the set temperature, so the labels start at 1; the fourth well is
    // unused and stays empty.
    QCOMPARE(cells.at(0).mid(1, 4), (QStringList{"A_{1}", "B_{12}", "C_{5}", ""}));
    // Every row starts at its own first cell.
    QCOMPARE(cells.at(1).mid(0, 5), (QStringList{"60.00", "60.10", "59.90", "60.00", ""}));
    QCOMPARE(cells.at(2).mid(0, 5), (QStringList{"72.00", "72.10", "71.90", "72.00", ""}));
    QCOMPARE(cells.at(3).mid(0, 5), (QStringList{"95.00", "94.97", "94.77", "94.87", ""}));
    // A row has 16 cells, the set temperature and 15 wells. Five are checked above, so 11 must be
    // empty.
    for (const QStringList &row : cells.mid(1))
        QCOMPARE(row.mid(5), QStringList(QVector<QString>(11).toList()));

    QCOMPARE(word.bookmarkText("code_1"), QStringLiteral("华东计量") + QString(17, ' '));
    // Padded to 25 columns: 5 latin letters and 20 spaces.
    QCOMPARE(word.bookmarkText("code_3"), QStringLiteral("PCR-A") + QString(20, ' '));
    QCOMPARE(word.bookmarkText("code_8"), QStringLiteral("77.00 "));
    // The rate texts as the runner's analysis gives them in this unit.
    QStringList rates;
    // Taken from the runner and not written out, so the comparison holds in ℉ as well; it checks
    // where the texts land, not how they are calculated.
    QCOMPARE(waiting.RateAnalysisData(rates), 0);
    // Start, end and time of each direction; items 3 and 7 are the rates, which appear in the
    // certificate only.
    const QList<int> shown{0, 1, 2, 4, 5, 6};
    for (int k = 0; k < shown.size(); ++k)
        QCOMPARE(word.bookmarkText(QStringLiteral("code_%1").arg(11 + k)), rates.at(shown.at(k)));
    QCOMPARE(word.bookmarkText("code_17"), QStringLiteral("L0"));
    QCOMPARE(word.bookmarkText("code_36"), QStringLiteral("L19"));
    QCOMPARE(word.bookmarkText("code_37"), QStringLiteral("张三"));
    QCOMPARE(word.bookmarkText("code_44"), QStringLiteral("℉"));

    // Every value reads value-then-unit, the pressure in the unit it was entered in.
    const QStringList lines = word.documentText(true).split(QLatin1Char('\n'));
    // The padding shows in these lines: "77.00" is filled up to 6 columns before the template's
    // own space, and "45" gets four spaces before %RH.
    const QStringList expected{
        QStringLiteral("环境温度：77.00  ℉　相对湿度：45    %RH　大气压：1013  mbar"),
        QStringLiteral("升温：起始温度 %1 ℉，终止温度 %2 ℉，时间 %3 s").arg(rates.at(0), rates.at(1), rates.at(2)),
        QStringLiteral("降温：起始温度 %1 ℉，终止温度 %2 ℉，时间 %3 s").arg(rates.at(4), rates.at(5), rates.at(6)),
    };
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + lines.join('\n')));
}

void tst_ReportWriters::pdfLeavesNoDocument()
{
    QWaiting waiting;
    setData(waiting, "PDF", 1);
    // A folder of its own keeps the scratch database's files out of the listings below.
    QDir dir(m_db->file(QStringLiteral("pdf")));
    QVERIFY(dir.mkpath("."));
    const QString path = dir.filePath(QStringLiteral("certificate.pdf"));
    QCOMPARE(waiting.CalibrationReportWord(path), 0);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The mark at the start of a PDF, so a document saved under the wrong extension does not pass.
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    // The Word document that the PDF is made from must not stay beside it.
    QCOMPARE(dir.entryList(QDir::Files), QStringList{"certificate.pdf"});

    QWaiting record;
    setData(record, "PDF", 3);
    const QString recordPath = dir.filePath(QStringLiteral("record.pdf"));
    QCOMPARE(record.OriginalRecordWord(recordPath), 0);
    // entryList() sorts by name, which fixes the order of the two.
    QCOMPARE(dir.entryList(QDir::Files), (QStringList{"certificate.pdf", "record.pdf"}));
}

void tst_ReportWriters::missingBookmarkFails()
{
    // The certificate's document in place of the record's: it lacks the
    // record's numbered bookmarks from code_19 on.
    QVERIFY(installTemplate(QStringLiteral("校准证书.dot"), QStringLiteral("原始记录.dot")));
    QWaiting waiting;
    setData(waiting, "Word", 1);
    const QString path = m_db->file(QStringLiteral("record.doc"));
    QCOMPARE(waiting.OriginalRecordWord(path), int(ReportFill::WriterOfficeFailed));
    QVERIFY(!QFile::exists(path));

    // Through the runner: the failure message, no audit entry.
    waiting.OriginalRecord(path);
    QCOMPARE(m_dialogs->texts(), QStringList{"数据导出失败！"});
    QList<Tool::Struct_AuditLog> log;
    Tool::getAuditLog(log, QString(), QString(), QString(), QString());
    QVERIFY(log.isEmpty());
    QVERIFY(!QFile::exists(path));
    // Later tests open the record's template, so the shipped one goes back.
    QVERIFY(installTemplate(QStringLiteral("原始记录.dot"), QStringLiteral("原始记录.dot")));
}

void tst_ReportWriters::missingTemplate()
{
    QFile::remove(besideProgram(QStringLiteral("校准证书.xlt")));
    QWaiting waiting;
    setData(waiting, "Excel", 1);
    const QString path = m_db->file(QStringLiteral("certificate.xls"));
    waiting.CalibrationReport(path);
    // A text of its own, different from the one for a failure after the template was opened.
    QCOMPARE(m_dialogs->texts(), QStringList{"模板打开失败！"});
    QVERIFY(!QFile::exists(path));
    QVERIFY(installTemplate(QStringLiteral("校准证书.xlt"), QStringLiteral("校准证书.xlt")));
}

void tst_ReportWriters::tooManyWells_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("Excel") << "Excel";
    QTest::newRow("Word") << "Word";
}

void tst_ReportWriters::tooManyWells()
{
    QFETCH(QString, format);
    QStringList points;
    // 16 points, one more than the record has columns for; the last four are 2:1 to 2:4.
    for (int w = 0; w < 16; ++w)
        points << QStringLiteral("%1:%2").arg(1 + w / 12).arg(1 + w % 12);
    QWaiting waiting;
    // The samples still have three probes, so the excess comes from the run's points.
    setData(waiting, format, 1, ExportFixtures::reportRun(points.join(',')));
    const QString path = m_db->file(QStringLiteral("record"));
    waiting.OriginalRecord(path);
    QCOMPARE(m_dialogs->texts(), QStringList{"数据导出失败！"});
    QVERIFY(!QFile::exists(path));
}

void tst_ReportWriters::badPointsAreEmptyLabels_data()
{
    // The same two formats apply here.
    tooManyWells_data();
}

void tst_ReportWriters::badPointsAreEmptyLabels()
{
    QFETCH(QString, format);
    QWaiting waiting;
    // The bad point stands between two good ones: B12 must keep the third column and not move up
    // into the gap.
    setData(waiting, format, 1, ExportFixtures::reportRun(QStringLiteral("1:1,7,2:12")));
    const QString path = m_db->file(format == "Excel" ? QStringLiteral("record.xls") : QStringLiteral("record.doc"));
    if (format == "Excel") {
        QCOMPARE(waiting.OriginalRecordExcel(path), 0);
        ExcelDocument excel;
        QCOMPARE(excel.open(path), 0);
        QCOMPARE(excel.cellMarkup(9, 2), QStringLiteral("A_{1}"));
        QCOMPARE(excel.cellText(9, 3), QString());
        QCOMPARE(excel.cellMarkup(9, 4), QStringLiteral("B_{12}"));
    } else {
        QCOMPARE(waiting.OriginalRecordWord(path), 0);
        WordDocument word;
        QCOMPARE(word.open(path), 0);
        QCOMPARE(word.tableCells(0).at(0).mid(1, 4), (QStringList{"A_{1}", "", "B_{12}", ""}));
        // A bad point affects its label alone; the second probe's mean is still printed below it.
        QCOMPARE(word.tableCells(0).at(1).mid(0, 5), (QStringList{"95.00", "95.10", "94.90", "95.00", ""}));
    }
}

// A run whose record was never stored, as the data browser hands it over:
// its name and the probe count its samples show, no placement points.
void tst_ReportWriters::rawDataOfUnfinishedRun()
{
    Tool::Struct_Calibration run;
    run.CalibrationName = QStringLiteral("unfinished");
    run.NumberChannels = QStringLiteral("3");
    QWaiting waiting;
    const QList<Export::SampleRow> rows{{Start, {60.1, 60.2, 60.3}}, {Start.addSecs(1), {60.4, 60.5, 60.6}}};
    // Only the raw samples are passed on; rate, steps and segments are empty, as for a run that
    // was broken off.
    waiting.setExportData(run, "Excel", rows, {}, {}, {}, {});
    const QString path = m_db->file(QStringLiteral("raw.xlsx"));
    QCOMPARE(waiting.CustomExcel(path), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QVERIFY(sheet.ok);
    QCOMPARE(sheet.cell("A2"), QStringLiteral("时间"));
    // Without placement points the columns are numbered from 1 up to the probe count.
    QCOMPARE((QStringList{sheet.cell("B2"), sheet.cell("C2"), sheet.cell("D2")}), (QStringList{"1", "2", "3"}));
    QVERIFY(!sheet.cells.contains("E2"));
    // The title spans the time and the three probes, 1 + 3 = 4 columns.
    QVERIFY(sheet.merges.contains("A1:D1"));
    // The third probe of the second sample, with the two decimals set in init().
    QCOMPARE(sheet.cell("D5"), QStringLiteral("60.60"));
}

void tst_ReportWriters::recordFiguresOnOneLine_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<double>>("sets");   // set temperatures in the unit
    // With 4 decimals, the widest figures each unit gives: 15 wells, and in
    // ℉ three-digit and negative figures.
    QTest::newRow("℃, 4 decimals") << "℃" << QList<double>{60, 95, -20};
    QTest::newRow("℉, 4 decimals") << "℉" << QList<double>{140, 203, -148};
}

// The original record as a PDF, read back laid out as printed: every figure
// of the table is whole on one line, none wraps inside its narrow cell.
void tst_ReportWriters::recordFiguresOnOneLine()
{
    QFETCH(QString, unit);
    QFETCH(QList<double>, sets);
    Tool::TemperatureUnit = unit;
    Tool::TemperatureAccuracy = 4;
    const int wells = ReportFill::RecordWells;
    QStringList points;
    for (int w = 0; w < wells; ++w)
        points << QStringLiteral("%1:%2").arg(1 + w / 12).arg(1 + w % 12);
    Tool::Struct_Calibration run = ExportFixtures::reportRun(points.join(','));
    // The probe count must agree with the 15 values in each sample below.
    run.NumberChannels = QString::number(wells);
    // This run is exported without a rate curve, so the run's own record of one is dropped as
    // well.
    run.Rate.clear();

    QList<Export::SampleRow> rows;
    QList<Export::Segment> segments;
    QList<Export::Step> steps;
    int second = 0;
    for (double t : sets) {
        QVector<double> values;
        // The offsets run from 0.1744 to 0.9178 and point away from zero, so −148 becomes
        // −148.9178 at the last probe and no figure gets shorter than its set temperature.
        for (int p = 0; p < wells; ++p)
            values << t + (t < 0 ? -1 : 1) * (0.1744 + 0.0531 * p);
        Export::Segment segment;
        for (int r = 0; r < 2; ++r)
            segment << Export::SampleRow{Start.addSecs(second++), values};
        segments << segment;
        rows << segment;
        steps << Export::Step{t, 1};
    }
    QWaiting waiting;
    waiting.setExportData(run, "PDF", rows, {}, steps, {}, segments);
    Export::UniformityTable table;
    // The figures come from the runner's own analysis, so a difference in averaging or rounding
    // cannot be mistaken for a wrapped cell.
    QCOMPARE(waiting.UniformityAnalysisData(table), 0);
    QStringList figures;
    for (const Export::UniformityRow &row : table) {
        // Stops at the last well, since the record does not print the spread and the overall mean
        // that follow.
        for (int j = 0; j <= wells; ++j)
            figures << QString::number(row.at(j), 'f', 4);
    }

    const QString path = m_db->file(QStringLiteral("record.pdf"));
    QCOMPARE(waiting.OriginalRecordWord(path), 0);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing tool fails here with a hint
    // and not later as a missing figure.
    QVERIFY2(pdftotext.waitForFinished(60000) && pdftotext.exitCode() == 0,
             "pdftotext (poppler-utils, tools/install-deps.sh) did not read the record");
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // A figure that wraps inside its cell comes out as two pieces on separate lines, and the whole
    // text is then not among the words.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &figure : figures)
        QVERIFY2(words.contains(figure), qPrintable(figure + QStringLiteral(" is not whole on one line in:\n") + text));
}

// The runner reports through message boxes, so these tests need a full application and not just an
// event loop.
QTEST_MAIN(tst_ReportWriters)
#include "tst_reportwriters.moc"
