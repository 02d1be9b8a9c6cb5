/*
 * Draws audit rows pulled from a callback into a PDF, page by page, and then reads the file back
 * to see that it is whole. The writing function owns the file, writer and painter and keeps the
 * vertical position, while the title function draws the fixed head and can start a page first.
 * Both lay out cells from the same column table, so heads and values stay aligned.
 */
#include "admin/AuditReport.h"

#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace AuditReport {

namespace {

struct Column {
    int left;    // in units of width / 24
    int width;
    const char *head;
    Qt::Alignment alignment;
};

// Offsets and widths add up to 24 units: 0+6, 6+3, 9+6, 15+9. The row loop in write() runs over
// four entries and takes the row's values in this order.
const Column kColumns[] = {
    {0, 6, "操作时间", Qt::AlignCenter},
    {6, 3, "用户名", Qt::AlignCenter},
    {9, 6, "操作类型", Qt::AlignLeft | Qt::AlignVCenter},
    {15, 9, "操作说明", Qt::AlignLeft | Qt::AlignVCenter},
};

const int kTop = 300;
const int kRowHeight = 120;

QFont font(int pointSize, int weight)
{
    QFont f(fontFamily());
    f.setPointSize(pointSize);
    f.setWeight(weight);
    return f;
}

QPen pen(const QColor &colour, int width)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

QString fontFamily()
{
    const QStringList installed = QFontDatabase().families();
    for (const char *family : {"宋体", "SimSun", "Noto Serif CJK SC", "Noto Sans CJK SC"}) {
        const QString name = QString::fromUtf8(family);
        if (installed.contains(name))
            return name;
    }
    // Returned even if not installed; Qt then substitutes another font.
    return QString::fromUtf8("Noto Sans CJK SC");
}

void DrawTitle(QPdfWriter *writer, QPainter *painter, bool newPage, int width)
{
    if (newPage)
        writer->newPage();
    const int unit = width / 24;
    painter->setFont(font(18, 36));
    painter->setPen(pen(Qt::black, 8));
    painter->drawText(QRect(0, 10, width, 100), Qt::AlignCenter, QString::fromUtf8("审计报告"));
    painter->setFont(font(14, 28));
    for (const Column &column : kColumns)
        painter->drawText(QRect(column.left * unit, 160, column.width * unit, 80), Qt::AlignCenter,
                          QString::fromUtf8(column.head));
    painter->setPen(pen(QColor(144, 166, 188), 8));
    painter->drawLine(0, 260, width, 260);
}

bool write(const QString &path, const RowSource &next)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        // The inner scope destroys painter and writer, in that order, before the file under them
        // is closed.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const int width = painter.viewport().width();
        const int height = painter.viewport().height();
        const int unit = width / 24;

        DrawTitle(&writer, &painter, false, width);
        int top = kTop;
        QStringList row;
        // The same list is handed over each time, so the source must replace its contents, not
        // append. With no rows, a page with just the head is written.
        while (next(row)) {
            // With a height of 3250, rows start at 300, 420 and so on to 3060; 3180 + 120 would
            // pass the edge, so the 25th row opens a page.
            if (top + kRowHeight >= height) {
                DrawTitle(&writer, &painter, true, width);
                top = kTop;
            }
            painter.setFont(font(12, 20));
            painter.setPen(pen(Qt::black, 1));
            for (int i = 0; i < 4; ++i) {
                const Column &column = kColumns[i];
                // Clipped to its cell: long text is cut at the edge, never wrapped.
                const QRect cell(column.left * unit, top + 50, column.width * unit, 50);
                // Restoring drops the clip, which would otherwise cut the separator line and the
                // next cells.
                painter.save();
                painter.setClipRect(cell);
                painter.drawText(cell, column.alignment, row.value(i));
                painter.restore();
            }
            painter.setPen(pen(QColor(166, 188, 222), 3));
            painter.drawLine(0, top + kRowHeight, width, top + kRowHeight);
            top += kRowHeight;
        }
        if (!painter.end())
            return false;
    }
    file.close();
    // Buffered bytes may reach the disk only at close, so the error is read after it.
    if (file.error() != QFileDevice::NoError)
        return false;
    return isCompletePdf(path);
}

bool isCompletePdf(const QString &path)
{
    QFile file(path);
    // The minimum size also keeps the seek to 32 bytes before the end from going negative.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64)
        return false;
    if (!file.read(5).startsWith("%PDF-"))
        return false;
    file.seek(file.size() - 32);
    return file.read(32).contains("%%EOF");
}

} // namespace AuditReport
