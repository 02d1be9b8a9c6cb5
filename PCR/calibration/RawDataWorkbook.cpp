/*
 * Writes the samples of a calibration run into an xlsx workbook with libxlsxwriter. begin checks
 * the size, reserves a partial file beside the target and writes the title and header rows.
 * Section titles and sample rows then follow from top to bottom at m_row, and finish closes the
 * workbook and renames the partial file into place. A failed write sets m_failed, which makes
 * later rows refuse and finish return NotWritten. discard brings the object back to holding no
 * workbook and no partial file.
 */
#include "calibration/RawDataWorkbook.h"

#include "calibration/ReportFill.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

lxw_format *baseFormat(lxw_workbook *book, double size, uint8_t align)
{
    lxw_format *f = workbook_add_format(book);
    if (!f)
        return nullptr;
    format_set_font_size(f, size);
    format_set_font_name(f, "宋体");
    // Horizontal and vertical alignment are separate properties of a format, so the second call
    // adds to the first instead of replacing it.
    format_set_align(f, align);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(f, LXW_BORDER_THIN);
    return f;
}

// A new, empty file beside path to write the workbook into, made with the
// mode every file the user saves gets (the umask applies); empty on failure.
QString reservePartial(const QString &path)
{
    // The partial file shares the target's folder because rename() cannot move a file across file
    // systems.
    const QDir dir = QFileInfo(path).absoluteDir();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = dir.filePath(
            QStringLiteral(".raw-%1.xlsx").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        QFile file(name);
        // NewOnly makes the open fail when the name exists, so another export's partial file is
        // not overwritten; that case draws a new random name, up to 100 times. The file is closed
        // on return but stays on disk to hold the name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!file.exists())
            return QString();   // not a name taken: the folder refuses
    }
    return QString();
}

} // namespace

RawDataWorkbook::RawDataWorkbook() = default;

RawDataWorkbook::~RawDataWorkbook()
{
    discard();
}

QString RawDataWorkbook::wellLabel(const QString &point)
{
    const ReportFill::WellLabel label = ReportFill::wellLabel(point);
    return label.letters + label.subscript;
}

QStringList RawDataWorkbook::headers(const QString &layoutPoints, int probes)
{
    QStringList labels;
    if (layoutPoints.isEmpty() && probes > 0) {
        for (int i = 1; i <= probes; ++i)
            labels << QString::number(i);
        return labels;
    }
    // An empty map still yields one empty item and so one empty label. The width is therefore at
    // least 1, which the title needs: libxlsxwriter refuses to merge a single cell.
    for (const QString &point : ReportFill::wells(layoutPoints))
        labels << wellLabel(point);
    return labels;
}

int RawDataWorkbook::begin(const QString &path, const QString &layoutPoints, qint64 uniformityRows,
                           qint64 rateRows, int probes)
{
    // Drops a workbook still in progress, so the object can be started again.
    discard();
    m_failed = false;
    const QStringList labels = headers(layoutPoints, probes);
    m_width = labels.size();

    // Title and header; the uniformity title and its rows (or an empty row 3);
    // then an empty row, the rate title and its rows.
    const qint64 next = uniformityRows > 0 ? 4 + uniformityRows : 3;
    // Counts rows from 1. With 10 uniformity and 20 rate rows, next is 14, the empty row; the rate
    // title is row 15 and its samples end at row 35, which is 14 + 1 + 20. Without rate rows the
    // table ends just above next.
    const qint64 rows = rateRows > 0 ? next + 1 + rateRows : next - 1;
    // Columns: the time and one per well.
    if (rows > MaxRows || m_width + 1 > LXW_COL_MAX) {
        qWarning() << "raw-data workbook: the run needs" << rows << "rows and" << m_width + 1
                   << "columns, more than a worksheet holds";
        return NotWritten;
    }

    // Written beside the chosen file and renamed over it once complete, so a
    // failed export never leaves a truncated workbook under the chosen name.
    m_path = path;
    m_partial = reservePartial(path);
    if (m_partial.isEmpty()) {
        qWarning() << "raw-data workbook: no file can be created beside" << path;
        return NotSaved;
    }
    lxw_workbook_options options = {};
    // In this mode a row is flushed once a later one is started and cannot be changed afterwards.
    // Rows must be written in ascending order, which is why row 0 is finished before row 1 is
    // touched and m_row only grows.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(QFile::encodeName(m_partial).constData(), &options);
    if (!m_book) {
        QFile::remove(m_partial);
        return NotSaved;
    }
    m_sheet = workbook_add_worksheet(m_book, "原始数据");
    m_base = baseFormat(m_book, 12, LXW_ALIGN_LEFT);
    lxw_format *titleFormat = baseFormat(m_book, 16, LXW_ALIGN_CENTER);
    lxw_format *header = baseFormat(m_book, 14, LXW_ALIGN_CENTER);
    // The workbook owns its sheet and formats, so discard releases whatever was created before the
    // failing call.
    if (!m_sheet || !m_base || !titleFormat || !header) {
        discard();
        return SheetNotAdded;
    }

    bool ok = worksheet_set_row(m_sheet, 0, 28, nullptr) == LXW_NO_ERROR;
    ok = ok && worksheet_merge_range(m_sheet, 0, 0, 0, lxw_col_t(m_width), "原始数据", titleFormat)
                   == LXW_NO_ERROR;
    ok = ok && worksheet_set_column(m_sheet, 0, 0, 28, nullptr) == LXW_NO_ERROR;
    ok = ok && worksheet_set_row(m_sheet, 1, 20, nullptr) == LXW_NO_ERROR;
    ok = ok && worksheet_set_column(m_sheet, 1, lxw_col_t(m_width), 16, nullptr) == LXW_NO_ERROR;
    ok = ok && worksheet_write_string(m_sheet, 1, 0, "时间", header) == LXW_NO_ERROR;
    for (int i = 0; ok && i < labels.size(); ++i)
        ok = worksheet_write_string(m_sheet, 1, lxw_col_t(i + 1), labels.at(i).toUtf8().constData(), header)
             == LXW_NO_ERROR;
    if (!ok) {
        discard();
        return NotWritten;
    }
    m_row = 2;
    return Written;
}

bool RawDataWorkbook::title(const QString &text)
{
    // m_row counts from 0, so MaxRows itself is the first row past the sheet. A refusal is
    // remembered in m_failed and reported by finish even if the caller ignores the result.
    if (m_failed || !m_sheet || m_row >= MaxRows) {
        m_failed = true;
        return false;
    }
    const bool ok = worksheet_merge_range(m_sheet, m_row, 0, m_row, lxw_col_t(m_width),
                                          text.toUtf8().constData(), m_base)
                    == LXW_NO_ERROR;
    m_failed = !ok;
    ++m_row;
    return ok;
}

bool RawDataWorkbook::uniformitySection()
{
    return title(QStringLiteral("均匀度校准"));
}

bool RawDataWorkbook::rateSection()
{
    // The row is skipped even without a uniformity section: the title then lands in row index 3
    // and index 2 stays empty, as begin counted.
    ++m_row;
    return title(QStringLiteral("升降温速率校准"));
}

// Writes only the time in column 0. addRow advances m_row after the last value, so the values land
// in the same row.
bool RawDataWorkbook::startRow(const QDateTime &time)
{
    if (m_failed || !m_sheet || m_row >= MaxRows) {
        m_failed = true;
        return false;
    }
    const QByteArray text = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    m_failed = worksheet_write_string(m_sheet, m_row, 0, text.constData(), m_base) != LXW_NO_ERROR;
    return !m_failed;
}

bool RawDataWorkbook::addValue(int column, double value)
{
    // Stored as text, so the cell keeps its two decimals: 95 reads "95.00".
    const QByteArray text = QByteArray::number(value, 'f', 2);
    m_failed = worksheet_write_string(m_sheet, m_row, lxw_col_t(column), text.constData(), m_base)
               != LXW_NO_ERROR;
    return !m_failed;
}

int RawDataWorkbook::finish()
{
    // No workbook is open when begin failed or finish has already run.
    if (!m_book)
        return NotSaved;
    if (m_failed) {
        discard();
        return NotWritten;
    }
    const lxw_error saved = workbook_close(m_book);
    // workbook_close frees the workbook even when saving fails. The pointers are cleared before
    // the result is looked at, or discard would free it a second time.
    m_book = nullptr;
    m_sheet = nullptr;
    m_base = nullptr;
    if (saved != LXW_NO_ERROR) {
        qWarning() << "raw-data workbook: saving failed:" << lxw_strerror(saved);
        QFile::remove(m_partial);
        return NotSaved;
    }
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(m_partial).constData(), QFile::encodeName(m_path).constData()) != 0) {
        qWarning() << "raw-data workbook: cannot put the file in place at" << m_path;
        QFile::remove(m_partial);
        return NotSaved;
    }
    // The file now lives under the chosen name, so discard must have no partial name left to
    // remove.
    m_partial.clear();
    return Written;
}

void RawDataWorkbook::discard()
{
    if (m_book) {
        // Frees the workbook without writing it.
        lxw_workbook_free(m_book);
        m_book = nullptr;
    }
    m_sheet = nullptr;
    m_base = nullptr;
    if (!m_partial.isEmpty()) {
        QFile::remove(m_partial);
        m_partial.clear();
    }
}
