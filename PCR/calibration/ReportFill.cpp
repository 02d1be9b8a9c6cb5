/*
 * Turns an analysed calibration run into plans, ordered lists of office steps that fill the
 * certificate and the original record in Excel and Word. The small helpers build single steps,
 * certificateRows prepares the texts both certificate versions share, and the public text
 * functions format numbers, wells and linearity items. Step order matters: rows are inserted
 * before they are filled, Excel addresses count on the rows already added, and Word typing depends
 * on where the previous moves left the cursor.
 */
#include "calibration/ReportFill.h"

#include "office/ExcelDocument.h"

#include <QtMath>

namespace {

// Kind has no default value, so the helpers start here; fields that a kind does not use keep their
// defaults.
ReportStep step(ReportStep::Kind kind)
{
    ReportStep s;
    s.kind = kind;
    return s;
}

ReportStep cell(int row, int column, const QString &text)
{
    ReportStep s = step(ReportStep::SetCell);
    s.row = row;
    s.column = column;
    s.text = text;
    return s;
}

ReportStep insertRow(int row, int column)
{
    ReportStep s = step(ReportStep::InsertRow);
    s.row = row;
    s.column = column;
    return s;
}

// Covers count cells to the right from the given one, with columns counted from 1: merge(4, 4, 2)
// joins D4:E4.
ReportStep merge(int row, int column, int count)
{
    ReportStep s = step(ReportStep::MergeCells);
    s.row = row;
    s.column = column;
    s.count = count;
    return s;
}

ReportStep subscriptText(int row, int column, const QString &before, const QString &sub,
                         const QString &after)
{
    ReportStep s = step(ReportStep::SetSubscriptText);
    s.row = row;
    s.column = column;
    s.text = before;
    s.subscript = sub;
    s.after = after;
    return s;
}

ReportStep gotoBookmark(const QString &name)
{
    ReportStep s = step(ReportStep::GotoBookmark);
    s.text = name;
    return s;
}

ReportStep insertRows(int count)
{
    ReportStep s = step(ReportStep::InsertRows);
    s.count = count;
    return s;
}

ReportStep type(const QString &text)
{
    ReportStep s = step(ReportStep::TypeText);
    s.text = text;
    return s;
}

ReportStep move()
{
    ReportStep s = step(ReportStep::MoveRight);
    s.count = 1;
    return s;
}

// The values carry no names of their own, so their order in the list is what ties each text to its
// place.
ReportStep bookmarks(const QString &prefix, const QStringList &values)
{
    ReportStep s = step(ReportStep::SetBookmarkText);
    s.text = prefix;
    s.values = values;
    return s;
}

// The texts of one certificate table row, computed before any office request.
struct CertificateRow {
    QString set, mean, deviation, u, spread;
};

// A table row holds the set temperature, the probe means, their spread and the overall mean. For
// 95, 94.8, 95.0, 0.2, 94.9 and two decimals the texts are set "95.00", mean "94.90", deviation
// "0.10", uncertainty "0.28" and spread "0.20". A row with fewer than three values gives empty
// texts but still counts, so row positions match the table.
QList<CertificateRow> certificateRows(const ReportInput &in)
{
    QList<CertificateRow> rows;
    for (const Export::UniformityRow &r : in.table) {
        CertificateRow c;
        if (r.size() >= 3) {
            const double set = r.first();
            const double mean = r.last();
            c.set = ReportFill::fixed(set, in.decimals);
            c.mean = ReportFill::fixed(mean, in.decimals);
            // Computed from the unrounded values, so it can differ in the last digit from the
            // difference of the two printed texts.
            c.deviation = ReportFill::fixed(set - mean, in.decimals);
            c.u = ReportFill::uncertainty(r, in.decimals);
            c.spread = ReportFill::fixed(r.at(r.size() - 2), in.decimals);
        }
        rows << c;
    }
    return rows;
}

} // namespace

QString ReportFill::padToWidth(const QString &text, int width)
{
    // Counts UTF-16 units: "温度ab" is 2 + 2 + 1 + 1 = 6 wide and gets two spaces for width 8.
    // Full-width punctuation lies outside the ideograph range and counts as 1.
    int w = 0;
    for (const QChar ch : text)
        w += (ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FA5) ? 2 : 1;
    return w < width ? text + QString(width - w, QLatin1Char(' ')) : text;
}

QString ReportFill::fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // -0.001 with two decimals would otherwise read "-0.00" in a certificate.
    if (text.startsWith(QLatin1Char('-'))) {
        bool nonZero = false;
        for (const QChar ch : text)
            nonZero = nonZero || (ch.isDigit() && ch != QLatin1Char('0'));
        if (!nonZero)
            text.remove(0, 1);
    }
    return text;
}

QString ReportFill::uncertainty(const Export::UniformityRow &row, int decimals)
{
    // The set temperature, the spread and the mean are not probes. Rows too short to hold them
    // give a value below 2 as well and end at the next check.
    const int a = row.size() - 3;
    if (a < 2)
        return QString();
    // The mean is taken from the row, not recomputed, so the last value must be the mean of the
    // same probes.
    const double mean = row.last();
    double squares = 0;
    for (int k = 1; k <= a; ++k)
        squares += (row.at(k) - mean) * (row.at(k) - mean);
    // Divides by a - 1, the sample deviation. Probes 94.8 and 95.0 around 94.9 give squares of
    // 0.02, s of about 0.141 and a result of "0.28".
    const double s = qSqrt(squares / (a - 1));
    // Coverage factor 2 on s combined with a second contribution of 0.
    const double u = 2 * qSqrt(s * s + 0.0 * 0.0);
    return fixed(u, decimals);
}

ReportFill::WellLabel ReportFill::wellLabel(const QString &point)
{
    const QStringList parts = point.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return {};
    bool rowOk = false;
    bool columnOk = false;
    // Spaces around either number are accepted, so " 2 : 12 " equals "2:12". "2:0", "a:3" and
    // "1:2:3" give an empty label.
    const int row = parts.at(0).trimmed().toInt(&rowOk);
    const int column = parts.at(1).trimmed().toInt(&columnOk);
    if (!rowOk || !columnOk || row < 1 || column < 1)
        return {};
    return {ExcelDocument::columnName(row), QString::number(column)};
}

QStringList ReportFill::wells(const QString &layoutPoints)
{
    // Splitting an empty map gives one empty item, so callers see at least one well. "1:1,,1:3"
    // gives three, which keeps the third well in its own column.
    return layoutPoints.split(QLatin1Char(','));
}

QStringList ReportFill::linearity(const QString &stored)
{
    QStringList items;
    if (!stored.isEmpty())
        items = stored.split(QLatin1Char(','));
    // Pads but does not cut, so indexes 0 to 27 can be read without a check. The original record
    // uses items 0 to 19, the certificate 20 to 27.
    while (items.size() < 28)
        items << QString();
    return items;
}

ReportPlan ReportFill::certificateExcel(const ReportInput &in)
{
    const QList<CertificateRow> rows = certificateRows(in);
    const int n = rows.size();
    // Rows added to each table. Cells below the first table shift by g and cells below both by 2 *
    // g; an empty table adds none.
    const int g = n > 0 ? n - 1 : 0;
    const QStringList lin = linearity(in.run.CalibrationLinear);
    const QString &u = in.unit;

    ReportPlan plan;
    // The template holds one data row per table: row 4 (D:E merged) and row 8
    // (A:B and C:E merged). Each further row grows both tables.
    for (int k = 0; k < n - 1; ++k) {
        plan << insertRow(4, 1) << merge(4, 4, 2);
        // The insertion at row 4 has just pushed the second table down by one, so its first data
        // row is now 8 + k + 1. An inserted row has no merged cells, so the merges are repeated
        // for it.
        plan << insertRow(9 + k, 1) << merge(9 + k, 1, 2) << merge(9 + k, 3, 3);
    }
    for (int i = 0; i < n; ++i) {
        const CertificateRow &r = rows.at(i);
        // Merged cells are addressed by their leftmost column: 4 for D:E here, and 3 for C:E in
        // the second table.
        plan << cell(4 + i, 1, r.set) << cell(4 + i, 2, r.mean) << cell(4 + i, 3, r.deviation)
             << cell(4 + i, 4, r.u);
        plan << cell(g + 8 + i, 1, r.set) << cell(g + 8 + i, 3, r.spread);
    }
    // With three rows g is 2 and the rates go to rows 15 and 18. value() gives an empty text where
    // the list is too short.
    plan << cell(2 * g + 11, 2, in.rates.value(3)) << cell(2 * g + 14, 2, in.rates.value(7));
    for (int c = 0; c < 4; ++c) {
        plan << cell(2 * g + 18, 2 + c, lin.at(20 + c));
        plan << cell(2 * g + 19, 2 + c, lin.at(24 + c));
    }
    plan << cell(2 * g + 23, 2, in.run.Calibrated) << cell(2 * g + 23, 5, in.run.Checked);

    plan << cell(3, 1, QStringLiteral("设定温度") + u);
    ReportStep symbol = step(ReportStep::SetSymbolText);
    symbol.row = 3;
    symbol.column = 2;
    symbol.text = u;
    plan << symbol;
    plan << subscriptText(3, 3, QStringLiteral("△T"), QStringLiteral("d"), u);
    plan << cell(3, 4, QStringLiteral("不确定度") + u + QStringLiteral("(k=2)"));
    // The second table's heading sits directly above its first data row, g + 8, and so moves with
    // the first table only.
    plan << cell(g + 7, 1, QStringLiteral("设定温度/") + u)
         << cell(g + 7, 3, QStringLiteral("极差/") + u);
    plan << cell(2 * g + 11, 3, u + QStringLiteral("/s")) << cell(2 * g + 14, 3, u + QStringLiteral("/s"));
    return plan;
}

ReportPlan ReportFill::certificateWord(const ReportInput &in)
{
    const QList<CertificateRow> rows = certificateRows(in);
    const int n = rows.size();
    const QStringList lin = linearity(in.run.CalibrationLinear);

    ReportPlan plan;
    // Both tables get their rows before any typing, since the moves below need the cells to exist.
    // One row is already there, so n rows need n - 1 more.
    if (n >= 2) {
        plan << gotoBookmark(QStringLiteral("Form1")) << insertRows(n - 1);
        plan << gotoBookmark(QStringLiteral("Form3")) << insertRows(n - 1);
    }
    // A row's last cell is left by two moves: to the row's end, then into the
    // next row. After the table's last cell nothing follows, so no move.
    plan << gotoBookmark(QStringLiteral("Form2"));
    for (int i = 0; i < n; ++i) {
        const CertificateRow &r = rows.at(i);
        plan << type(r.set) << move() << type(r.mean) << move() << type(r.deviation) << move()
             << type(r.u);
        if (i + 1 < n)
            plan << move() << move();
    }
    plan << gotoBookmark(QStringLiteral("Form4"));
    for (int i = 0; i < n; ++i) {
        const CertificateRow &r = rows.at(i);
        plan << type(r.set) << move() << type(r.spread);
        if (i + 1 < n)
            plan << move() << move();
    }
    // The order is fixed: two rates, eight linearity items, two names and six units, 18 texts in
    // all. Adding or dropping one shifts those after it.
    QStringList texts;
    texts << in.rates.value(3) << in.rates.value(7);
    texts << lin.mid(20, 8);
    texts << in.run.Calibrated << in.run.Checked;
    for (int k = 0; k < 6; ++k)
        texts << in.unit;
    plan << bookmarks(QStringLiteral("code_"), texts);

    // The rate heading's unit, once and in normal script: the heading itself
    // carries "/s" after the bookmark.
    plan << gotoBookmark(QStringLiteral("Form5")) << type(in.unit);
    return plan;
}

ReportPlan ReportFill::recordExcel(const ReportInput &in)
{
    const Tool::Struct_Calibration &run = in.run;
    const QStringList points = wells(run.LayoutPoints);
    const int p = points.size();
    const int n = in.table.size();
    // The one data row of the template remains even for an empty table, so positions below it are
    // based on at least 1.
    const int big = n > 0 ? n : 1;
    const QStringList lin = linearity(run.CalibrationLinear);
    const QString &u = in.unit;

    ReportPlan plan;
    if (!run.Uniformity.isEmpty()) {
        for (int i = 0; i < p; ++i) {
            const WellLabel label = wellLabel(points.at(i));
            // A point that names no well leaves its header cell empty.
            if (label.letters.isEmpty())
                plan << cell(9, 2 + i, QString());
            else
                plan << subscriptText(9, 2 + i, label.letters, label.subscript, QString());
        }
    }
    // Insertions all go to row 10, and the n data rows then fill rows 10 to 9 + n.
    for (int k = 0; k < n - 1; ++k)
        plan << insertRow(10, 10);
    for (int i = 0; i < n; ++i) {
        const Export::UniformityRow &row = in.table.at(i);
        // Column 1 takes the set temperature and the next p columns the probe means. With p probes
        // in the row the loop ends before the spread and the mean, which this sheet does not
        // receive; a shorter row leaves its remaining cells untouched.
        for (int j = 0; j <= p && j < row.size(); ++j)
            plan << cell(10 + i, 1 + j, fixed(row.at(j), in.decimals));
    }

    // A local copy is converted because the input is const.
    QString ambient = run.AmbientTemperature;
    Tool::celsiusToFahrenheit(ambient, 2, false);
    plan << cell(2, 3, run.Company) << cell(2, 9, run.CalibrationDate);
    plan << cell(3, 3, run.PCRDeviceName) << cell(3, 9, run.PCRManufacturer);
    plan << cell(4, 3, run.PCRDeviceModel) << cell(4, 9, run.PCRSerialNumber);
    plan << cell(5, 3, run.PCRCertificateNumber);
    plan << cell(6, 2, ambient) << cell(6, 6, run.AmbientHumidity) << cell(6, 10, run.AmbientPressure);
    // Rates 0 to 2 go to columns 3, 7 and 11, and rates 4 to 6 to the same columns three rows
    // lower. Rates 3 and 7 appear only in the certificate.
    for (int k = 0; k < 3; ++k) {
        plan << cell(big + 12, 3 + 4 * k, in.rates.value(k));
        plan << cell(big + 15, 3 + 4 * k, in.rates.value(4 + k));
    }
    for (int k = 0; k < 10; ++k) {
        plan << cell(big + 19, 2 + k, lin.at(k));
        plan << cell(big + 20, 2 + k, lin.at(10 + k));
    }
    plan << cell(big + 25, 3, run.Calibrated) << cell(big + 25, 8, run.Checked);
    plan << cell(6, 3, u) << cell(9, 1, QStringLiteral("设定温度") + u);
    const QString unitComma = u + QStringLiteral(",");
    // The units stand right of the first and second rate of each row; none is written beside the
    // third.
    plan << cell(big + 12, 4, unitComma) << cell(big + 12, 8, unitComma);
    plan << cell(big + 15, 4, unitComma) << cell(big + 15, 8, unitComma);
    return plan;
}

ReportPlan ReportFill::recordWord(const ReportInput &in)
{
    const Tool::Struct_Calibration &run = in.run;
    const QStringList points = wells(run.LayoutPoints);
    const int p = points.size();
    const int n = in.table.size();
    const QStringList lin = linearity(run.CalibrationLinear);

    ReportPlan plan;
    plan << gotoBookmark(QStringLiteral("Form1"));
    for (int i = 0; i < p; ++i) {
        const WellLabel label = wellLabel(points.at(i));
        if (!label.letters.isEmpty()) {
            ReportStep s = step(ReportStep::TypeTextWithSubscript);
            s.text = label.letters;
            s.subscript = label.subscript;
            plan << s;
        }
        // The move is made even when the point gave no label, so later labels stay above their own
        // columns.
        if (i + 1 < p)
            plan << move();
    }
    plan << gotoBookmark(QStringLiteral("Form2"));
    if (n >= 2)
        plan << insertRows(n - 1);

    // Each row has the set temperature and RecordWells well cells. After the
    // P + 1 cells typed, the moves left over reach the row's last cell, then
    // the row's end, then the first cell of the next row; so every row starts
    // at its own first cell.
    plan << gotoBookmark(QStringLiteral("Form3"));
    for (int i = 0; i < n; ++i) {
        const Export::UniformityRow &row = in.table.at(i);
        for (int j = 0; j <= p; ++j) {
            // A missing value is typed as an empty text, which keeps the number of moves the same
            // for short rows.
            plan << type(j < row.size() ? fixed(row.at(j), in.decimals) : QString());
            if (j < p || i + 1 < n)
                plan << move();
        }
        if (i + 1 < n) {
            // With 13 wells the inner loop makes 14 moves and this one 3. These 17 are what a row
            // of 16 cells needs: 15 to its last cell, one to the row's end and one into the next
            // row. This holds only while p is at most RecordWells.
            for (int k = 0; k < RecordWells - p + 1; ++k)
                plan << move();
        }
    }

    QString ambient = run.AmbientTemperature;
    Tool::celsiusToFahrenheit(ambient, 2, false);
    QStringList texts;
    // Width is counted in display units: twelve ideographs take 24 of the 25 and get one space.
    texts << padToWidth(run.Company, 25) << padToWidth(run.CalibrationDate, 35)
          << padToWidth(run.PCRDeviceName, 25) << padToWidth(run.PCRManufacturer, 35)
          << padToWidth(run.PCRDeviceModel, 25) << padToWidth(run.PCRSerialNumber, 35)
          << padToWidth(run.PCRCertificateNumber, 25) << padToWidth(ambient, 6)
          << padToWidth(run.AmbientHumidity, 6) << padToWidth(run.AmbientPressure, 6);
    // Indexes 3 and 7 are left out here and go to the certificate. With the ten padded texts,
    // twenty linearity items, two names and six units the list has 44 entries, whose order must
    // stay as it is.
    for (int k : {0, 1, 2, 4, 5, 6})
        texts << in.rates.value(k);
    texts << lin.mid(0, 20);
    texts << run.Calibrated << run.Checked;
    for (int k = 0; k < 6; ++k)
        texts << in.unit;
    plan << bookmarks(QStringLiteral("code_"), texts);
    return plan;
}
