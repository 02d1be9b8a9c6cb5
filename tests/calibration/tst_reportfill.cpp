// Where the certificate and the original record put each value, computed
// without an office process: cells of the Excel templates, the typing path
// through the Word tables, and the numbered bookmarks.

#include "calibration/ReportFill.h"
#include "core/Tool.h"
#include "ExportFixtures.h"

#include <QtTest>

namespace {

using Cells = QMap<QPair<int, int>, QString>;

// The texts that a plan's SetCell steps leave in each (row, column).
Cells cellsOf(const ReportPlan &plan)
{
    Cells cells;
    for (const ReportStep &s : plan)
        if (s.kind == ReportStep::SetCell)
            cells[qMakePair(s.row, s.column)] = s.text;
    return cells;
}

// Keeps the order of the plan, so a test can pick a step by its index, such as the second label or
// the fourth row insert.
QList<ReportStep> stepsOf(const ReportPlan &plan, ReportStep::Kind kind)
{
    QList<ReportStep> steps;
    for (const ReportStep &s : plan)
        if (s.kind == kind)
            steps << s;
    return steps;
}

// Replays the Word steps on a model of the template's tables with the moves
// the office layer defines: moving right from a cell reaches the next cell,
// from the row's last cell the row's end, and from there the first cell of
// the next row. Typed texts are kept per (table, row, cell).
struct WordTables {
    // A bookmark left out of this map counts as running text: typing there is not checked, and
    // value() gives it a width of 0, so a move right goes straight to a new row.
    QMap<QString, int> columns;                 // bookmark -> cells per row
    // An entry appears as soon as something is typed, even an empty text, so the number of keys is
    // the number of cells typed into.
    QMap<QString, QMap<QPair<int, int>, QString>> typed;
    QString table;
    // Counted from the cell the bookmark stands in, not from the top of the table, so headings
    // above it have no row here.
    int row = 0;
    // Runs from 0 to the table's width; the value equal to the width is the row's end, behind the
    // last cell.
    int cell = 0;
    // Stays set once raised, so one check after the replay covers the whole plan.
    bool error = false;
    QStringList bookmarkTexts;

    // Nothing is cleared at the start, so each plan needs a fresh object. Typing fills the current
    // cell without leaving it; only the two move steps change the position. Row inserts are
    // ignored and the model has no bottom edge, so the tests check the insert counts separately.
    void replay(const ReportPlan &plan)
    {
        for (const ReportStep &s : plan) {
            switch (s.kind) {
            case ReportStep::GotoBookmark:
                table = s.text;
                row = cell = 0;
                break;
            case ReportStep::TypeText:
            case ReportStep::TypeTextWithSubscript:
                // Typing at a row's end would land outside the table; a
                // bookmark without columns stands in running text.
                if (columns.contains(table) && cell >= columns.value(table))
                    error = true;
                // Appends, so two texts typed without a move between them run together in one cell
                // and fail the comparison. The subscript is joined on: "B" and "12" are kept as
                // "B12".
                typed[table][qMakePair(row, cell)] += s.text + s.subscript;
                break;
            case ReportStep::MoveRight:
                // In a table of 4 cells, a move from cell 3 leads to 4, the row's end, and the
                // next one to cell 0 of the following row. Getting from the last cell of one row
                // to the next row thus takes two moves, not one.
                if (cell < columns.value(table)) {
                    ++cell;
                } else {
                    ++row;
                    cell = 0;
                }
                break;
            case ReportStep::SetBookmarkText:
                bookmarkTexts = s.values;
                break;
            default:
                break;
            }
        }
    }
};

// A table row holds the set temperature, three probe means, the spread and the overall mean. The
// means t + 0.1, t − 0.1 and t have s = 0.1, so the uncertainty 2s prints as 0.20; the overall
// mean equals t, so the deviation is 0.00. The spread 0.5 + i does not fit the means on purpose of
// telling rows apart: it shows up only if it is copied from the table and not recalculated.
ReportInput sampleInput(int rows)
{
    ReportInput in;
    in.run = ExportFixtures::reportRun();
    in.unit = QStringLiteral("℃");
    in.decimals = 2;
    const double sets[] = {60, 72, 95};
    for (int i = 0; i < rows; ++i) {
        const double t = sets[i % 3];
        in.table << Export::UniformityRow{t, t + 0.1, t - 0.1, t, 0.5 + i, t};
    }
    // R0 to R2 are start, end and time of the heating and R3 its rate; R4 to R7 are the same for
    // the cooling. The record shows the first three of each group, the certificate the fourth.
    for (int i = 0; i < 8; ++i)
        in.rates << QStringLiteral("R%1").arg(i);
    return in;
}

} // namespace

// The tests inspect the returned steps as plain data. Row numbers expected of a cell are those
// after all inserts have been made, since that is how the plans address the cells they fill.
class tst_ReportFill : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void padToWidth_data();
    void padToWidth();
    void uncertainty_data();
    void uncertainty();
    void deviation();
    void wellLabel_data();
    void wellLabel();
    void linearityIsAlwaysComplete_data();
    void linearityIsAlwaysComplete();
    void excelCertificateRows_data();
    void excelCertificateRows();
    void excelCertificateTableValues();
    void excelRecordRows_data();
    void excelRecordRows();
    void excelRecordLabelsAndAmbient();
    void excelRecordWithoutUniformityHasNoLabels();
    void wordCertificateTables();
    void wordCertificateBookmarks();
    void wordRecordRowsDoNotDrift_data();
    void wordRecordRowsDoNotDrift();
    void wordRecordBookmarks();
    void shortLinearityAndBadPoints();
};

void tst_ReportFill::cleanup()
{
    // A failing QCOMPARE returns from its test at once, so a test that switches to ℉ could not be
    // sure to switch back itself. This runs after it in either case, and after each data row too.
    Tool::TemperatureUnit = QStringLiteral("℃");
}

void tst_ReportFill::padToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("spaces");
    // An ideograph takes two columns: 4 × 2 = 8, and 25 − 8 leaves 17 spaces.
    QTest::newRow("four ideographs to 25") << QStringLiteral("华东计量") << 25 << 17;
    // Text wider than the field is not cut.
    QTest::newRow("30 latin to 25 unchanged") << QString(30, QLatin1Char('x')) << 25 << 0;
    QTest::newRow("exactly wide enough") << QStringLiteral("abcdef") << 6 << 0;
    // 1 + 2 + 2 + 1 = 6 columns, so 4 spaces fill up to 10.
    QTest::newRow("mixed") << QStringLiteral("A公司1") << 10 << 4;
    QTest::newRow("full-width punctuation counts 1") << QStringLiteral("（）") << 4 << 2;
    QTest::newRow("empty") << QString() << 6 << 6;
}

void tst_ReportFill::padToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, spaces);
    QCOMPARE(ReportFill::padToWidth(text, width), text + QString(spaces, QLatin1Char(' ')));
}

void tst_ReportFill::uncertainty_data()
{
    QTest::addColumn<Export::UniformityRow>("row");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // The deviation is the one of a sample, divided by n − 1: sqrt((0.01 + 0.01 + 0) / 2) = 0.1,
    // and k = 2 makes it 0.20. The spread and the overall mean at the end of the row must not be
    // counted as probes.
    QTest::newRow("95.1 94.9 95.0") << Export::UniformityRow{95, 95.1, 94.9, 95.0, 0.2, 95.0} << 2
                                    << QStringLiteral("0.20");
    QTest::newRow("one decimal") << Export::UniformityRow{95, 95.1, 94.9, 95.0, 0.2, 95.0} << 1
                                 << QStringLiteral("0.2");
    // Two probes that agree: s is 0 and is printed as a figure, unlike the next case, where there
    // is no s.
    QTest::newRow("equal means") << Export::UniformityRow{60, 60, 60, 0, 60} << 2 << QStringLiteral("0.00");
    // With a single probe n − 1 is 0, so the result is an empty text and not 0.00, which would
    // claim a perfect agreement.
    QTest::newRow("one probe has no deviation") << Export::UniformityRow{60, 60.1, 0, 60.1} << 2 << QString();
}

void tst_ReportFill::uncertainty()
{
    QFETCH(Export::UniformityRow, row);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(ReportFill::uncertainty(row, decimals), expected);
}

void tst_ReportFill::deviation()
{
    ReportInput in = sampleInput(0);
    // The three means average 94.87, the last item. Against the set 95.00 the certificate has to
    // print 0.13 without a minus, in the first data row.
    in.table << Export::UniformityRow{95.00, 94.8, 94.9, 94.91, 0.3, 94.87};
    const Cells cells = cellsOf(ReportFill::certificateExcel(in));
    QCOMPARE(cells.value(qMakePair(4, 3)), QStringLiteral("0.13"));
    // Rounds to zero at two decimals, and the sign has to go with it: printf-style formatting
    // alone would give "-0.00". The next value is still -0.01 after rounding and keeps its sign.
    QCOMPARE(ReportFill::fixed(-0.001, 2), QStringLiteral("0.00"));
    QCOMPARE(ReportFill::fixed(-0.01, 2), QStringLiteral("-0.01"));
}

void tst_ReportFill::wellLabel_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("subscript");
    // The number before the colon becomes the letters, the one after it the subscript.
    QTest::newRow("1:1") << "1:1" << "A" << "1";
    QTest::newRow("2:12") << "2:12" << "B" << "12";
    QTest::newRow("2:5") << "2:5" << "B" << "5";
    // Past Z the letters go on as spreadsheet columns do: 26 is Z, 27 is AA.
    QTest::newRow("27:3") << "27:3" << "AA" << "3";
    // A point that cannot be read gives two empty parts, never half a label; the cases from here
    // on each break the form in another way.
    QTest::newRow("no colon") << "5" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("letters") << "a:b" << "" << "";
    QTest::newRow("three parts") << "1:2:3" << "" << "";
    // Rows count from 1, so 0 has no letter.
    QTest::newRow("zero row") << "0:3" << "" << "";
}

void tst_ReportFill::wellLabel()
{
    QFETCH(QString, point);
    QFETCH(QString, letters);
    QFETCH(QString, subscript);
    const ReportFill::WellLabel label = ReportFill::wellLabel(point);
    QCOMPARE(label.letters, letters);
    QCOMPARE(label.subscript, subscript);
}

void tst_ReportFill::linearityIsAlwaysComplete_data()
{
    // The record uses items 0 to 19 and the certificate 20 to 27. Padding a short list to 28 lets
    // both index it without looking at its length, while a longer list keeps its extra items.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("filled");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("five items") << QStringLiteral("a,b,c,d,e") << 5;
    QTest::newRow("thirty items") << QStringList(QVector<QString>(30, QStringLiteral("x")).toList()).join(',') << 30;
}

void tst_ReportFill::linearityIsAlwaysComplete()
{
    QFETCH(QString, stored);
    QFETCH(int, filled);
    const QStringList items = ReportFill::linearity(stored);
    QCOMPARE(items.size(), qMax(28, filled));
    for (int i = filled; i < items.size(); ++i)
        QVERIFY(items.at(i).isEmpty());
}

void tst_ReportFill::excelCertificateRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("heating");
    QTest::addColumn<int>("cooling");
    QTest::addColumn<int>("linear");
    QTest::addColumn<int>("names");
    // The template already has one data row in each table, so no row and one row leave everything
    // below in the same place.
    QTest::newRow("none") << 0 << 11 << 14 << 18 << 23;
    QTest::newRow("one") << 1 << 11 << 14 << 18 << 23;
    // Two more rows in each of the two tables above push these lines down by 2 × 2 = 4: 11 becomes
    // 15 and 23 becomes 27.
    QTest::newRow("three") << 3 << 15 << 18 << 22 << 27;
}

void tst_ReportFill::excelCertificateRows()
{
    QFETCH(int, rows);
    QFETCH(int, heating);
    QFETCH(int, cooling);
    QFETCH(int, linear);
    QFETCH(int, names);
    const ReportPlan plan = ReportFill::certificateExcel(sampleInput(rows));
    const Cells cells = cellsOf(plan);
    // Rows added to one table; without the lower bound an empty table would give −1.
    const int g = qMax(rows - 1, 0);

    QCOMPARE(stepsOf(plan, ReportStep::InsertRow).size(), 2 * g);
    QCOMPARE(stepsOf(plan, ReportStep::MergeCells).size(), 3 * g);
    QCOMPARE(cells.value(qMakePair(heating, 2)), QStringLiteral("R3"));
    QCOMPARE(cells.value(qMakePair(heating, 3)), QStringLiteral("℃/s"));
    QCOMPARE(cells.value(qMakePair(cooling, 2)), QStringLiteral("R7"));
    QCOMPARE(cells.value(qMakePair(cooling, 3)), QStringLiteral("℃/s"));
    for (int c = 0; c < 4; ++c) {
        // Items 20 to 23 fill the first line and 24 to 27 the second.
        QCOMPARE(cells.value(qMakePair(linear, 2 + c)), QStringLiteral("L%1").arg(20 + c));
        QCOMPARE(cells.value(qMakePair(linear + 1, 2 + c)), QStringLiteral("L%1").arg(24 + c));
    }
    QCOMPARE(cells.value(qMakePair(names, 2)), QStringLiteral("张三"));
    QCOMPARE(cells.value(qMakePair(names, 5)), QStringLiteral("李四"));
    // This heading lies below the first table only, so it moves by g and not by 2g: with three
    // rows from 7 to 9. The first table's heading in row 3 has nothing above it that grows.
    QCOMPARE(cells.value(qMakePair(g + 7, 1)), QStringLiteral("设定温度/℃"));
    QCOMPARE(cells.value(qMakePair(g + 7, 3)), QStringLiteral("极差/℃"));
    QCOMPARE(cells.value(qMakePair(3, 1)), QStringLiteral("设定温度℃"));
    QCOMPARE(cells.value(qMakePair(3, 4)), QStringLiteral("不确定度℃(k=2)"));

    const QList<ReportStep> symbol = stepsOf(plan, ReportStep::SetSymbolText);
    QCOMPARE(symbol.size(), 1);
    QCOMPARE(symbol.first().text, QStringLiteral("℃"));
    const QList<ReportStep> sub = stepsOf(plan, ReportStep::SetSubscriptText);
    QCOMPARE(sub.size(), 1);
    // The unit follows the subscript in normal script, so it travels in a part of its own, after.
    QCOMPARE(sub.first().text + "|" + sub.first().subscript + "|" + sub.first().after,
             QStringLiteral("△T|d|℃"));
}

void tst_ReportFill::excelCertificateTableValues()
{
    const ReportPlan plan = ReportFill::certificateExcel(sampleInput(3));
    const Cells cells = cellsOf(plan);
    // Rows grow both tables: each insert of the first table is followed by
    // one in the second, below the first table's new end.
    const QList<ReportStep> inserts = stepsOf(plan, ReportStep::InsertRow);
    // The second table's data row starts at 8. The first insert at row 4 pushes it to 9, where the
    // second table's own insert then goes; the first table's next insert pushes it to 10, the
    // place of the fourth insert and of the table's final first row.
    QCOMPARE(inserts.at(0).row, 4);
    QCOMPARE(inserts.at(1).row, 9);
    QCOMPARE(inserts.at(3).row, 10);
    const QStringList sets = {"60.00", "72.00", "95.00"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(cells.value(qMakePair(4 + i, 1)), sets.at(i));
        QCOMPARE(cells.value(qMakePair(4 + i, 2)), sets.at(i));
        QCOMPARE(cells.value(qMakePair(4 + i, 3)), QStringLiteral("0.00"));
        QCOMPARE(cells.value(qMakePair(4 + i, 4)), QStringLiteral("0.20"));
        QCOMPARE(cells.value(qMakePair(10 + i, 1)), sets.at(i));
        QCOMPARE(cells.value(qMakePair(10 + i, 3)), QString::number(0.5 + i, 'f', 2));
    }
}

void tst_ReportFill::excelRecordRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("heating");
    QTest::addColumn<int>("cooling");
    QTest::addColumn<int>("linear");
    QTest::addColumn<int>("names");
    // The record has one table that grows, so the lines below it move by rows − 1, half of what
    // they do in the certificate: for three rows 13 becomes 15.
    QTest::newRow("none") << 0 << 13 << 16 << 20 << 26;
    QTest::newRow("one") << 1 << 13 << 16 << 20 << 26;
    QTest::newRow("three") << 3 << 15 << 18 << 22 << 28;
}

void tst_ReportFill::excelRecordRows()
{
    QFETCH(int, rows);
    QFETCH(int, heating);
    QFETCH(int, cooling);
    QFETCH(int, linear);
    QFETCH(int, names);
    const ReportPlan plan = ReportFill::recordExcel(sampleInput(rows));
    const Cells cells = cellsOf(plan);

    const QList<ReportStep> inserts = stepsOf(plan, ReportStep::InsertRow);
    QCOMPARE(inserts.size(), qMax(rows - 1, 0));
    for (const ReportStep &s : inserts)
        QCOMPARE(s.row, 10);
    // Start, end and time stand in columns 3, 7 and 11. The rates R3 and R7 are skipped, hence the
    // step from R2 to R4.
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(cells.value(qMakePair(heating, 3 + 4 * k)), QStringLiteral("R%1").arg(k));
        QCOMPARE(cells.value(qMakePair(cooling, 3 + 4 * k)), QStringLiteral("R%1").arg(4 + k));
    }
    // The unit and the comma behind the start and end temperature share a cell; the time in column
    // 11 gets no temperature unit.
    for (int c : {4, 8}) {
        QCOMPARE(cells.value(qMakePair(heating, c)), QStringLiteral("℃,"));
        QCOMPARE(cells.value(qMakePair(cooling, c)), QStringLiteral("℃,"));
    }
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(cells.value(qMakePair(linear, 2 + k)), QStringLiteral("L%1").arg(k));
        QCOMPARE(cells.value(qMakePair(linear + 1, 2 + k)), QStringLiteral("L%1").arg(10 + k));
    }
    QCOMPARE(cells.value(qMakePair(names, 3)), QStringLiteral("张三"));
    QCOMPARE(cells.value(qMakePair(names, 8)), QStringLiteral("李四"));
    // Set temperature, then one mean per well; the spread and the overall mean
    // have no column.
    const ReportInput in = sampleInput(rows);
    // sampleInput gives the same values for the same count, so this second input can stand for the
    // one the plan was made from.
    for (int i = 0; i < rows; ++i) {
        const Export::UniformityRow &row = in.table.at(i);
        for (int j = 0; j <= 3; ++j)
            QCOMPARE(cells.value(qMakePair(10 + i, 1 + j)), QString::number(row.at(j), 'f', 2));
        // Column 5 would be the next one if the spread were written too. contains() is needed, as
        // value() would also accept a cell set to an empty text.
        QVERIFY(!cells.contains(qMakePair(10 + i, 5)));
    }
}

void tst_ReportFill::excelRecordLabelsAndAmbient()
{
    Tool::TemperatureUnit = QStringLiteral("℉");
    ReportInput in = sampleInput(1);
    in.unit = Tool::TemperatureUnit;
    const ReportPlan plan = ReportFill::recordExcel(in);
    const Cells cells = cellsOf(plan);
    // The run holds 25 ℃, and 25 × 1.8 + 32 = 77.
    QCOMPARE(cells.value(qMakePair(6, 2)), QStringLiteral("77.00"));
    QCOMPARE(cells.value(qMakePair(6, 3)), QStringLiteral("℉"));
    QCOMPARE(cells.value(qMakePair(9, 1)), QStringLiteral("设定温度℉"));
    QCOMPARE(cells.value(qMakePair(2, 3)), QStringLiteral("华东计量"));
    QCOMPARE(cells.value(qMakePair(5, 3)), QStringLiteral("C-1"));

    const QList<ReportStep> labels = stepsOf(plan, ReportStep::SetSubscriptText);
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.at(0).row, 9);
    QCOMPARE(labels.at(0).column, 2);
    QCOMPARE(labels.at(0).text + labels.at(0).subscript, QStringLiteral("A1"));
    QCOMPARE(labels.at(0).subscript, QStringLiteral("1"));
    QCOMPARE(labels.at(1).column, 3);
    QCOMPARE(labels.at(1).text, QStringLiteral("B"));
    QCOMPARE(labels.at(1).subscript, QStringLiteral("12"));
    // Unlike the certificate's deviation heading, a well label has no text behind its subscript.
    QVERIFY(labels.at(1).after.isEmpty());
}

void tst_ReportFill::excelRecordWithoutUniformityHasNoLabels()
{
    ReportInput in = sampleInput(0);
    // The placement points stay in the run, so it is the lack of uniformity data that suppresses
    // the labels.
    in.run.Uniformity.clear();
    QVERIFY(stepsOf(ReportFill::recordExcel(in), ReportStep::SetSubscriptText).isEmpty());
}

void tst_ReportFill::wordCertificateTables()
{
    for (int rows : {1, 3}) {
        const ReportPlan plan = ReportFill::certificateWord(sampleInput(rows));
        const QList<ReportStep> inserts = stepsOf(plan, ReportStep::InsertRows);
        // The template's one data row is enough for a single set temperature; otherwise each of
        // the two tables gets one step that adds all missing rows at once.
        QCOMPARE(inserts.size(), rows >= 2 ? 2 : 0);
        for (const ReportStep &s : inserts)
            QCOMPARE(s.count, rows - 1);

        WordTables word;
        word.columns = {{QStringLiteral("Form2"), 4}, {QStringLiteral("Form4"), 2}};
        word.replay(plan);
        QVERIFY(!word.error);
        const QStringList sets = {"60.00", "72.00", "95.00"};
        for (int i = 0; i < rows; ++i) {
            const auto &t2 = word.typed.value(QStringLiteral("Form2"));
            QCOMPARE(t2.value(qMakePair(i, 0)), sets.at(i));
            QCOMPARE(t2.value(qMakePair(i, 1)), sets.at(i));
            QCOMPARE(t2.value(qMakePair(i, 2)), QStringLiteral("0.00"));
            QCOMPARE(t2.value(qMakePair(i, 3)), QStringLiteral("0.20"));
            const auto &t4 = word.typed.value(QStringLiteral("Form4"));
            QCOMPARE(t4.value(qMakePair(i, 0)), sets.at(i));
            QCOMPARE(t4.value(qMakePair(i, 1)), QString::number(0.5 + i, 'f', 2));
        }
        // Counts the cells typed into, so a stray text outside the expected rows is found as well.
        QCOMPARE(word.typed.value(QStringLiteral("Form2")).size(), 4 * rows);
    }
}

void tst_ReportFill::wordCertificateBookmarks()
{
    const ReportPlan plan = ReportFill::certificateWord(sampleInput(1));
    const QList<ReportStep> marks = stepsOf(plan, ReportStep::SetBookmarkText);
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().text, QStringLiteral("code_"));
    // The order is the numbering: value 0 goes to code_1. There are 2 rates, 8 linearity values, 2
    // names and 6 units, 18 in all.
    QStringList expected{"R3", "R7"};
    for (int i = 20; i < 28; ++i)
        expected << QStringLiteral("L%1").arg(i);
    expected << "张三" << "李四";
    for (int i = 0; i < 6; ++i)
        expected << "℃";
    QCOMPARE(marks.first().values, expected);

    // The rate heading gets the unit once, typed in normal script at Form5.
    const ReportStep &before = plan.at(plan.size() - 2);
    QCOMPARE(before.kind, ReportStep::GotoBookmark);
    QCOMPARE(before.text, QStringLiteral("Form5"));
    QCOMPARE(plan.last().kind, ReportStep::TypeText);
    QCOMPARE(plan.last().text, QStringLiteral("℃"));
}

void tst_ReportFill::wordRecordRowsDoNotDrift_data()
{
    QTest::addColumn<int>("wells");
    // A full row has 16 cells. With 3 wells the last value stands in cell 3, and it takes 13 moves
    // to the row's end and one more to the next row; with 15 wells it takes two. Moving by the
    // wells in use and not by the table's width would shift every later row.
    QTest::addColumn<int>("rows");
    QTest::newRow("3 wells, 1 row") << 3 << 1;
    QTest::newRow("3 wells, 3 rows") << 3 << 3;
    QTest::newRow("15 wells, 3 rows") << 15 << 3;
    QTest::newRow("1 well, 4 rows") << 1 << 4;
}

void tst_ReportFill::wordRecordRowsDoNotDrift()
{
    QFETCH(int, wells);
    QFETCH(int, rows);
    ReportInput in = sampleInput(0);
    QStringList points;
    for (int w = 0; w < wells; ++w)
        points << QStringLiteral("%1:%2").arg(1 + w / 12).arg(1 + w % 12);
    in.run.LayoutPoints = points.join(QLatin1Char(','));
    for (int i = 0; i < rows; ++i) {
        Export::UniformityRow row{double(10 * (i + 1))};
        // Gives each cell a value of its own, such as 20.03 for the third well of the second row,
        // so a value in the wrong cell cannot pass.
        for (int w = 0; w < wells; ++w)
            row << 10 * (i + 1) + (w + 1) / 100.0;
        // Spread and overall mean complete the row, though the record does not type them.
        row << 0.1 << 10 * (i + 1);
        in.table << row;
    }
    const ReportPlan plan = ReportFill::recordWord(in);
    QCOMPARE(stepsOf(plan, ReportStep::InsertRows).size(), rows >= 2 ? 1 : 0);

    WordTables word;
    // Form1 starts at the first well's label, so its row is one cell shorter than that of Form3,
    // which starts at the set temperature.
    word.columns = {{QStringLiteral("Form1"), ReportFill::RecordWells},
                    {QStringLiteral("Form3"), 1 + ReportFill::RecordWells}};
    word.replay(plan);
    QVERIFY(!word.error);
    const auto &table = word.typed.value(QStringLiteral("Form3"));
    QCOMPARE(table.size(), rows * (wells + 1));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j <= wells; ++j)
            QCOMPARE(table.value(qMakePair(i, j)), ReportFill::fixed(in.table.at(i).at(j), 2));
    const auto &labels = word.typed.value(QStringLiteral("Form1"));
    QCOMPARE(labels.size(), wells);
    QCOMPARE(labels.value(qMakePair(0, 0)), QStringLiteral("A1"));
}

void tst_ReportFill::wordRecordBookmarks()
{
    Tool::TemperatureUnit = QStringLiteral("℉");
    ReportInput in = sampleInput(1);
    in.unit = Tool::TemperatureUnit;
    const ReportPlan plan = ReportFill::recordWord(in);
    const QList<ReportStep> marks = stepsOf(plan, ReportStep::SetBookmarkText);
    QCOMPARE(marks.size(), 1);
    const QStringList v = marks.first().values;
    // 10 header fields, 6 rate figures, 20 linearity values, 2 names and 6 units.
    QCOMPARE(v.size(), 44);
    QCOMPARE(v.at(0), QStringLiteral("华东计量") + QString(17, ' '));
    QCOMPARE(v.at(1).size(), 35);
    // The short figures are padded to 6 columns, so the text that follows keeps its place.
    QCOMPARE(v.at(7), QStringLiteral("77.00 "));
    QCOMPARE(v.at(8), QStringLiteral("45    "));
    QCOMPARE(v.mid(10, 6), (QStringList{"R0", "R1", "R2", "R4", "R5", "R6"}));
    QCOMPARE(v.at(16), QStringLiteral("L0"));
    QCOMPARE(v.at(35), QStringLiteral("L19"));
    QCOMPARE(v.at(36), QStringLiteral("张三"));
    QCOMPARE(v.at(37), QStringLiteral("李四"));
    QCOMPARE(v.mid(38), QStringList(QVector<QString>(6, QStringLiteral("℉")).toList()));

    const QList<ReportStep> labels = stepsOf(plan, ReportStep::TypeTextWithSubscript);
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.at(1).text, QStringLiteral("B"));
    QCOMPARE(labels.at(1).subscript, QStringLiteral("12"));
}

void tst_ReportFill::shortLinearityAndBadPoints()
{
    ReportInput in = sampleInput(1);
    // Three values fill the start of the record's lines, but none reaches item 20, where the
    // certificate begins.
    in.run.CalibrationLinear = QStringLiteral("a,b,c");
    in.run.LayoutPoints = QStringLiteral("1:1,7,,x:y");

    const Cells cert = cellsOf(ReportFill::certificateExcel(in));
    // The cell must be set to an empty text; left out of the plan, it would keep whatever the
    // template holds.
    QCOMPARE(cert.value(qMakePair(18, 2), QStringLiteral("<none>")), QString());
    QCOMPARE(cert.value(qMakePair(19, 5), QStringLiteral("<none>")), QString());

    const ReportPlan record = ReportFill::recordExcel(in);
    const Cells cells = cellsOf(record);
    QCOMPARE(cells.value(qMakePair(20, 2)), QStringLiteral("a"));
    QCOMPARE(cells.value(qMakePair(20, 5), QStringLiteral("<none>")), QString());
    const QList<ReportStep> labels = stepsOf(record, ReportStep::SetSubscriptText);
    // Just the first of the four points gives a label. The other three header cells are cleared,
    // and their columns stay reserved.
    QCOMPARE(labels.size(), 1);
    for (int column = 3; column <= 5; ++column)
        QCOMPARE(cells.value(qMakePair(9, column), QStringLiteral("<none>")), QString());

    // In the Word table the bad points' cells are passed over, not typed in.
    WordTables word;
    word.columns = {{QStringLiteral("Form1"), ReportFill::RecordWells},
                    {QStringLiteral("Form3"), 1 + ReportFill::RecordWells}};
    word.replay(ReportFill::recordWord(in));
    QVERIFY(!word.error);
    // Even an empty text typed into a cell would add a key, so this shows that nothing was typed
    // there.
    QCOMPARE(word.typed.value(QStringLiteral("Form1")).keys(), (QList<QPair<int, int>>{qMakePair(0, 0)}));

    const QList<ReportStep> marks = stepsOf(ReportFill::recordWord(in), ReportStep::SetBookmarkText);
    QCOMPARE(marks.first().values.size(), 44);
    // Linearity starts at index 16, so the third value is at 18 and the padding begins at 19.
    QCOMPARE(marks.first().values.at(18), QStringLiteral("c"));
    QVERIFY(marks.first().values.at(19).isEmpty());
}

// No GUI application is needed, since the plans are built and replayed in memory.
QTEST_GUILESS_MAIN(tst_ReportFill)
#include "tst_reportfill.moc"
