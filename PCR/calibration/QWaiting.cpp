/*
 * Takes one export of a calibration run from the cycle-file check to the written file. StartExport
 * runs the steps that may need the user, and a step that fails or is cancelled clears m_ok, which
 * makes the later ones drop out. A single-shot timer then calls the writer for the stored kind, if
 * m_ok still holds, and closes the dialog in either case. The steps, rows and segments gathered on
 * the way are members, which the analysis methods read when a report writer calls them. Nothing
 * here sets m_ok back to true, so one object serves one export.
 */
#include "calibration/QWaiting.h"
#include "ui_QWaiting.h"

#include "calibration/DataExportConfirm.h"
#include "calibration/ExportAnalysis.h"
#include "calibration/StoredSamples.h"
#include "widgets/Dialogs.h"

#include <QDebug>
#include <QFileInfo>
#include <QTimer>

namespace {

// Read from the setting at each call and not kept: steps, samples and rate rules share one unit as
// long as the setting does not change during an export.
ExportAnalysis::Units displayUnits()
{
    return ExportAnalysis::unitsFor(Tool::TemperatureUnit);
}

// The suffix of the file an export writes: the raw data is always an xlsx
// workbook; a report follows the format. Empty for a format no writer knows.
QString exportSuffix(int kind, const QString &format)
{
    // Decided before the format is looked at, so a raw export passes with any format text. The
    // comparisons below are case-sensitive: "Word" gives doc, "word" falls through to the empty
    // suffix.
    if (kind == Export::KindRawData)
        return QStringLiteral("xlsx");
    if (format == QLatin1String("Word"))
        return QStringLiteral("doc");
    if (format == QLatin1String("Excel"))
        return QStringLiteral("xls");
    if (format == QLatin1String("PDF"))
        return QStringLiteral("pdf");
    return QString();
}

// A name that ends in the export's own suffix keeps it (a raw workbook may
// also be named .xls; it is still an xlsx workbook); any other name gets the
// suffix, so a dot typed inside a name ("证书 2026.12.18") stays part of it.
QString withSuffix(const QString &name, const QString &suffix)
{
    QStringList own{suffix};
    if (suffix == QLatin1String("xlsx"))
        own << QStringLiteral("xls");
    // The part after the last dot: "证书 2026.12.18" gives "18", so a PDF export completes the name
    // to "证书 2026.12.18.pdf", while "run.XLS" stays as typed for raw data.
    const QString typed = QFileInfo(name).suffix();
    if (own.contains(typed, Qt::CaseInsensitive))
        return name;
    // A trailing dot is reused: "run." becomes "run.pdf", not "run..pdf".
    return name.endsWith(QLatin1Char('.')) ? name + suffix : name + QLatin1Char('.') + suffix;
}

} // namespace

QWaiting::QWaiting(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_QWaiting),
      m_infoTitle(tr("提示")),
      m_warningTitle(tr("警告"))
{
    ui->setupUi(this);
}

QWaiting::~QWaiting()
{
    delete ui;
}

void QWaiting::StartExport(int Kind, QString Format, Tool::Struct_Calibration Run, QDateTime From, QDateTime To)
{
    m_kind = Kind;
    m_format = Format;
    m_run = Run;
    // Raw data skips both the cycle-file check and the segment confirmation, which serve the
    // analyses of a report.
    const bool report = Kind == Export::KindCertificate || Kind == Export::KindOriginalRecord;
    const QString suffix = exportSuffix(Kind, Format);

    if (suffix.isEmpty()) {
        // A format the writers do not know would otherwise end without a word.
        Dialogs::information(nullptr, m_warningTitle, tr("导出格式设置错误！"));
        m_ok = false;
    } else if (report && !CheckCyclicFile()) {
        m_ok = false;
    }

    if (m_ok) {
        QueryCalibrationData(From, To);
        // Without uniformity rows there is nothing to divide into segments; m_segments stays as it
        // was, and a run with a rate phase alone goes straight on to the file name.
        if (report && !m_uniformityRows.isEmpty()) {
            DataExportConfirm confirm;
            confirm.SetData(m_run, Tool::TemperatureUnit, m_uniformityRows, m_uniformitySteps);
            confirm.open();
            if (confirm.exec() == QDialog::Accepted)
                m_segments = confirm.segments();
            else
                m_ok = false;
        }
    }

    if (m_ok) {
        const QString filter = tr("Config Files (*.%1)").arg(suffix);
        const QString name = Dialogs::getSaveFileName(this, tr("保存文件"), QString(), filter);
        if (name.isEmpty()) {
            m_ok = false;
        } else {
            m_path = withSuffix(name, suffix);
            // The dialog asked about the name as typed; a file under the
            // completed name is not replaced without a word.
            if (m_path != name && QFileInfo::exists(m_path)
                && Dialogs::question(this, m_infoTitle,
                                     tr("文件“%1”已存在，是否替换？").arg(QFileInfo(m_path).fileName()))
                       != QMessageBox::Yes)
                m_ok = false;
        }
    }

    // Started after a refusal or a cancel too: the caller has yet to enter exec(), and the slot's
    // close() is what ends it. Starting it before the dialogs above would let their event loops
    // fire it while the user is still choosing.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &QWaiting::BackupTimer_slots);
    m_timer->setSingleShot(true);
    m_timer->start(500);
}

void QWaiting::BackupTimer_slots()
{
    // The writer runs to its end inside this slot, result message included, so the busy dialog
    // stays up until then.
    if (m_ok) {
        if (m_kind == Export::KindCertificate)
            CalibrationReport(m_path);
        else if (m_kind == Export::KindOriginalRecord)
            OriginalRecord(m_path);
        else
            Custom(m_path);
    }
    close();
}

// Shows its own message before it returns false, so callers just pass the failure on. If several
// files share the name, the first one returned is used.
bool QWaiting::loadSteps(const QString &name, QList<Export::Step> &steps)
{
    QList<Tool::Struct_CyclicFile> files;
    Tool::queryCyclicFile(files,
                          QStringLiteral("SELECT Number, Name, StepCount, TimeDate, Steps, Temperatures, Times "
                                         "FROM CyclicFile WHERE Name = ?"),
                          {name});
    if (files.isEmpty()) {
        Dialogs::information(nullptr, m_warningTitle, tr("未查找到循环文件！"));
        return false;
    }
    if (!ExportAnalysis::readSteps(files.first(), displayUnits(), steps)) {
        Dialogs::information(nullptr, m_warningTitle, tr("循环文件异常！"));
        return false;
    }
    return true;
}

bool QWaiting::CheckCyclicFile()
{
    // Cleared first, so that a phase whose cycle file name is empty ends with no steps instead of
    // those of an earlier check.
    m_rateSteps.clear();
    m_uniformitySteps.clear();
    if (!m_run.Uniformity.isEmpty() && !loadSteps(m_run.Uniformity, m_uniformitySteps))
        return false;
    if (m_run.Rate.isEmpty())
        return true;
    if (!loadSteps(m_run.Rate, m_rateSteps))
        return false;

    // The limits follow the display unit. In ℃, steps of 50, 95, 50 pass; 90, 95, 50 are in the
    // right order but rise by just 5, less than the required 10.
    switch (ExportAnalysis::checkRateSteps(m_rateSteps, displayUnits())) {
    case ExportAnalysis::RateStepsOk:
        return true;
    case ExportAnalysis::RateStepsTooFew:
        Dialogs::information(nullptr, m_warningTitle, tr("升降温循环文件步骤不能小于3步！"));
        return false;
    case ExportAnalysis::RateStepsFirstAboveSecond:
        Dialogs::information(nullptr, m_warningTitle, tr("升降温循环文件步骤1温度需要小于步骤2温度！"));
        return false;
    case ExportAnalysis::RateStepsThirdAboveSecond:
        Dialogs::information(nullptr, m_warningTitle, tr("升降温循环文件步骤3温度需要小于步骤2温度！"));
        return false;
    // Takes the remaining code, RateStepsSpanTooSmall.
    default:
        Dialogs::information(nullptr, m_warningTitle, tr("升降温循环文件的升降温温差需要大于十度！"));
        return false;
    }
}

void QWaiting::loadRows(const char *model, const QDateTime &from, const QDateTime &to,
                        QList<Export::SampleRow> &rows)
{
    // In time order whatever order the store keeps them in: reading stops at
    // the first sample after the range. Name and phase are known already.
    QList<Tool::Struct_CalibrationData> samples;
    // The two empty literals keep Time and Data in the third and fourth columns. The rowid gives
    // samples with equal times a fixed order.
    Tool::queryCalibrationData(samples,
                               QStringLiteral("SELECT '', '', Time, Data FROM CalibrationData "
                                              "WHERE Name = ? AND Model = ? ORDER BY Time, rowid"),
                               {m_run.CalibrationName, QString::fromUtf8(model)});
    // A channel count that is not a number becomes 0 here, as toInt() reports no error by itself.
    rows = StoredSamples::rowsInRange(samples, m_run.NumberChannels.toInt(), displayUnits().fahrenheit, from, to);
}

// Relies on m_kind and m_run being set already: they decide which phases are loaded.
void QWaiting::QueryCalibrationData(QDateTime From, QDateTime To)
{
    m_rateRows.clear();
    m_uniformityRows.clear();
    // The raw data needs no cycle file: it takes whatever samples the run has,
    // also of a run whose record was never written.
    const bool raw = m_kind == Export::KindRawData;
    // For a report, a phase without a cycle file name keeps its empty row list even if samples of
    // it are stored.
    if (raw || !m_run.Uniformity.isEmpty())
        loadRows(Tool::ModelUniformity, From, To, m_uniformityRows);
    if (raw || !m_run.Rate.isEmpty())
        loadRows(Tool::ModelRate, From, To, m_rateRows);
}

// Needs the rows, the steps and the confirmed segments in place. Segment k is compared with step
// k, so neither list may be reordered or thinned out on its own.
int QWaiting::UniformityAnalysisData(Export::UniformityTable &Out)
{
    return ExportAnalysis::uniformityTable(m_uniformityRows, m_segments, m_uniformitySteps,
                                           m_run.NumberChannels.toInt(), Out);
}

// The texts are appended, so Out should come in empty for the Export::RateText positions to hold.
// Unlike the uniformity table this needs no confirmed segments: the rate phase is searched by
// temperature bands.
int QWaiting::RateAnalysisData(QStringList &Out)
{
    return ExportAnalysis::rateTexts(m_rateRows, m_rateSteps, m_run.NumberChannels.toInt(),
                                     Tool::TemperatureAccuracy, displayUnits(), Out);
}

void QWaiting::reportWriterResult(int code, Tool::Audit::Code auditCode, const QString &what)
{
    // Zero is success. Codes without a case of their own get the general text, and the number
    // itself goes to the log.
    if (code > 0) {
        qDebug().noquote() << (auditCode == Tool::Audit::ExportCertificate
                                   ? QStringLiteral("校准报告导出错误码为：")
                                   : QStringLiteral("校准记录导出错误码为："))
                           << code;
        QString text;
        switch (code) {
        case Export::WriterUniformityFailed:
            text = tr("均匀度数据获取失败！");
            break;
        case Export::WriterRateFailed:
            text = tr("升降温速率获取失败！");
            break;
        case Export::WriterTemplateNotOpened:
            text = tr("模板打开失败！");
            break;
        default:
            text = tr("数据导出失败！");
            break;
        }
        Dialogs::information(nullptr, m_warningTitle, text);
        return;
    }
    // Reached after success alone, so a failed export leaves no audit entry from here.
    Tool::SaveAuditLog(auditCode, what + m_run.CalibrationName);
    qDebug().noquote() << (auditCode == Tool::Audit::ExportCertificate ? QStringLiteral("校准报告导出路径为:")
                                                                       : QStringLiteral("校准记录导出路径为:"))
                       << m_path;
    Dialogs::warning(this, m_infoTitle, tr("数据导出成功！"));
}

void QWaiting::CalibrationReport(QString Path)
{
    // Kept because reportWriterResult logs m_path; a direct call without StartExport then logs the
    // right file as well.
    m_path = Path;
    // Word and PDF share the Word writer, which looks at the format again to decide how the filled
    // document is put out.
    const int code = m_format == QLatin1String("Excel") ? CalibrationReportExcel(Path) : CalibrationReportWord(Path);
    reportWriterResult(code, Tool::Audit::ExportCertificate, QStringLiteral("校准报告导出："));
}

void QWaiting::OriginalRecord(QString Path)
{
    m_path = Path;
    const int code = m_format == QLatin1String("Excel") ? OriginalRecordExcel(Path) : OriginalRecordWord(Path);
    reportWriterResult(code, Tool::Audit::ExportRecord, QStringLiteral("校准记录导出："));
}

void QWaiting::Custom(QString Path)
{
    const int code = CustomExcel(Path);
    // Both raw-data failures, sheet and save, get the same message; the log tells them apart by
    // code.
    if (code >= 1) {
        qDebug().noquote() << QStringLiteral("原始数据导出错误码为：") << code;
        Dialogs::information(nullptr, m_warningTitle, tr("数据导出失败！"));
        return;
    }
    Tool::SaveAuditLog(Tool::Audit::ExportRawData, QStringLiteral("原始数据导出：") + m_run.CalibrationName);
    qDebug().noquote() << QStringLiteral("原始数据导出路径为:") << Path;
    Dialogs::warning(this, m_infoTitle, tr("数据导出成功！"));
}

void QWaiting::setExportData(const Tool::Struct_Calibration &Run, const QString &Format,
                             const QList<Export::SampleRow> &UniformityRows,
                             const QList<Export::SampleRow> &RateRows,
                             const QList<Export::Step> &UniformitySteps,
                             const QList<Export::Step> &RateSteps,
                             const QList<Export::Segment> &Segments)
{
    // Leaves m_ok, m_kind and m_path alone. The steps do not pass through readSteps here, so their
    // temperatures must already be in the display unit.
    m_run = Run;
    m_format = Format;
    m_uniformityRows = UniformityRows;
    m_rateRows = RateRows;
    m_uniformitySteps = UniformitySteps;
    m_rateSteps = RateSteps;
    m_segments = Segments;
}
