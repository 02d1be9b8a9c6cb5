// The report and raw-data writers of the export runner. The placement of
// every value is planned by ReportFill without an office process; here the
// plan is replayed on the office layer, and any refused request, missing
// bookmark or file not written ends the writer with a failure code, so that
// no export is ever reported as written when it was not.

#include "calibration/QWaiting.h"
#include "calibration/RawDataWorkbook.h"
#include "calibration/ReportFill.h"
#include "office/ExcelDocument.h"
#include "office/WordDocument.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Joined without a separator: the name has to bring its leading slash, as in "/校准证书.xlt".
QString templatePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + name;
}

// Runs the steps in plan order and stops at the first one that fails. What was filled in until
// then stays in the open document; the caller returns without saving it.
bool replay(ExcelDocument &doc, const ReportPlan &plan)
{
    for (const ReportStep &s : plan) {
        switch (s.kind) {
        case ReportStep::InsertRow:
            doc.insertRow(s.row, s.column);
            break;
        case ReportStep::MergeCells:
            doc.mergeCells(s.row, s.column, s.count);
            break;
        case ReportStep::SetCell:
            doc.setCell(s.row, s.column, s.text);
            break;
        case ReportStep::SetSymbolText:
            doc.setSymbolText(s.row, s.column, s.text);
            break;
        case ReportStep::SetSubscriptText:
            doc.setSubscriptText(s.row, s.column, s.text, s.subscript, s.after);
            break;
        // A kind meant for the text document means that plan and document do not match. Skipping
        // it would yield a report with a value missing, so it ends the replay.
        default:
            qWarning() << "report: a text-document step in a workbook plan" << s.kind;
            return false;
        }
        // The calls above hand back no result that is looked at, so the document's own failure
        // state is asked after each step, before another one builds on it.
        if (doc.failed())
            return false;
    }
    return true;
}

// Same contract as the workbook replay, but position is carried by the document: inserting rows,
// typing and moving right name no place and act where the earlier steps left off. Reordering a
// plan therefore puts text in the wrong place.
bool replay(WordDocument &doc, const ReportPlan &plan)
{
    for (const ReportStep &s : plan) {
        switch (s.kind) {
        case ReportStep::GotoBookmark:
            // False means the bookmark was not found. Going on would type the following texts at
            // the previous position.
            if (!doc.gotoBookmark(s.text)) {
                qWarning() << "report: the template has no bookmark" << s.text;
                return false;
            }
            break;
        case ReportStep::InsertRows:
            doc.insertRows(s.count);
            break;
        case ReportStep::TypeText:
            doc.typeText(s.text);
            break;
        case ReportStep::TypeTextWithSubscript:
            doc.typeTextWithSubscript(s.text, s.subscript);
            break;
        case ReportStep::MoveRight:
            doc.moveRight(s.count);
            break;
        case ReportStep::SetBookmarkText:
            // The result has the opposite sense to gotoBookmark: here a true or non-zero value is
            // the failure. One step fills a numbered series, so three values need the bookmarks
            // s.text followed by 1, 2 and 3.
            if (doc.setBookmarkText(s.text, s.values)) {
                qWarning() << "report: the template lacks one of the bookmarks" << s.text << "1 to"
                           << s.values.size();
                return false;
            }
            break;
        default:
            qWarning() << "report: a workbook step in a text-document plan" << s.kind;
            return false;
        }
        if (doc.failed())
            return false;
    }
    return true;
}

// The analyses every report writer starts with; 0, or the writer code that ends it.
int prepare(QWaiting &runner, ReportInput &in)
{
    in.run = runner.run();
    in.unit = Tool::TemperatureUnit;
    in.decimals = Tool::TemperatureAccuracy;
    // A run without a uniformity cycle file is no error: the table stays empty and the rate phase
    // is still prepared.
    if (!in.run.Uniformity.isEmpty()) {
        const int code = runner.UniformityAnalysisData(in.table);
        // One line per export; the analyses themselves log nothing per row.
        qDebug() << "均匀度:" << code << "rows" << in.table.size();
        if (code > 0)
            return Export::WriterUniformityFailed;
    }
    // Eight empty texts, the same shape rateTexts gives for a run without rate rows, so that the
    // Export::RateText positions exist in either case.
    if (in.run.Rate.isEmpty()) {
        for (int i = 0; i < Export::RateTextCount; ++i)
            in.rates << QString();
    } else {
        const int code = runner.RateAnalysisData(in.rates);
        qDebug().noquote() << "升降温:" << code << in.rates.join(QLatin1Char(','));
        // The detailed analysis code ends in the log line above; the caller learns just which of
        // the two analyses failed.
        if (code > 0)
            return Export::WriterRateFailed;
    }
    return Export::WriterOk;
}

// Asked by the two record writers before any analysis or template is touched. A map with exactly
// RecordWells wells still fits.
bool recordFits(const Tool::Struct_Calibration &run)
{
    const int wells = ReportFill::wells(run.LayoutPoints).size();
    if (wells <= ReportFill::RecordWells)
        return true;
    qWarning() << "original record: the placement map has" << wells << "wells, the record holds"
               << ReportFill::RecordWells;
    return false;
}

// The template is opened from the program's directory and the filled result goes to path. Mind the
// two conventions: open() reports success as 0, saveAndClose() as true.
int writeExcel(const QString &templateName, const ReportPlan &plan, const QString &path)
{
    ExcelDocument doc;
    if (doc.open(templatePath(templateName)) != 0)
        return Export::WriterTemplateNotOpened;
    if (!replay(doc, plan))
        return ReportFill::WriterOfficeFailed;
    if (!doc.saveAndClose(path)) {
        qWarning() << "report: the workbook was not written at" << path;
        return ReportFill::WriterOfficeFailed;
    }
    return Export::WriterOk;
}

int writeWord(const QString &templateName, const ReportPlan &plan, const QString &format,
              const QString &path)
{
    WordDocument doc;
    if (doc.open(templatePath(templateName)) != 0)
        return Export::WriterTemplateNotOpened;
    if (!replay(doc, plan))
        return ReportFill::WriterOfficeFailed;
    // Any other format is saved as a document, so a new output kind needs its own branch here.
    if (format == QLatin1String("PDF")) {
        // The PDF is the only output; the filled document is dropped unsaved.
        const int exported = doc.exportPdf(path);
        // Closed before the result is examined, so that a failed PDF export does not leave the
        // document open.
        doc.close();
        if (exported != 0) {
            qWarning() << "report: the PDF was not written at" << path;
            return ReportFill::WriterOfficeFailed;
        }
        return Export::WriterOk;
    }
    if (!doc.saveAndClose(path)) {
        qWarning() << "report: the document was not written at" << path;
        return ReportFill::WriterOfficeFailed;
    }
    return Export::WriterOk;
}

} // namespace

int QWaiting::CalibrationReportExcel(QString Path)
{
    ReportInput in;
    // A non-zero code returns before a plan is made or a template opened, so a failed analysis
    // starts no office work.
    if (const int code = prepare(*this, in))
        return code;
    return writeExcel(QStringLiteral("/校准证书.xlt"), ReportFill::certificateExcel(in), Path);
}

int QWaiting::CalibrationReportWord(QString Path)
{
    ReportInput in;
    if (const int code = prepare(*this, in))
        return code;
    // Serves Word and PDF alike; format() tells writeWord which of the two to produce.
    return writeWord(QStringLiteral("/校准证书.dot"), ReportFill::certificateWord(in), format(), Path);
}

int QWaiting::OriginalRecordExcel(QString Path)
{
    // Comes first, so a map with too many wells is reported as such even when an analysis would
    // fail as well.
    if (!recordFits(run()))
        return ReportFill::WriterTooManyWells;
    ReportInput in;
    if (const int code = prepare(*this, in))
        return code;
    return writeExcel(QStringLiteral("/原始记录.xlt"), ReportFill::recordExcel(in), Path);
}

int QWaiting::OriginalRecordWord(QString Path)
{
    if (!recordFits(run()))
        return ReportFill::WriterTooManyWells;
    ReportInput in;
    if (const int code = prepare(*this, in))
        return code;
    return writeWord(QStringLiteral("/原始记录.dot"), ReportFill::recordWord(in), format(), Path);
}

int QWaiting::CustomExcel(QString Path)
{
    RawDataWorkbook book;
    // The row counts of both phases are handed over before any row is written, so the lists must
    // not change between here and the last addRow.
    const int begun = book.begin(Path, run().LayoutPoints, uniformityRows().size(), rateRows().size(),
                                 run().NumberChannels.toInt());
    if (begun != RawDataWorkbook::Written)
        return begun;
    // Stops at the first refused row and reports it, so that no later rows follow a gap.
    auto rows = [&book](const QList<Export::SampleRow> &samples) {
        for (const Export::SampleRow &row : samples)
            if (!book.addRow(row.Time, row.Values))
                return false;
        return true;
    };
    // An empty phase gets no section. If this section or one of its rows fails, the rate phase is
    // not attempted, and the code from finish() is returned.
    if (!uniformityRows().isEmpty() && (!book.uniformitySection() || !rows(uniformityRows())))
        return book.finish();
    // The result of rows() can be dropped here, since finish() follows in either case and supplies
    // the code returned to Custom.
    if (!rateRows().isEmpty() && book.rateSection())
        rows(rateRows());
    return book.finish();
}
