#pragma once
// The audit report as PDF: A4 at 300 dpi, a head on every page and one line
// per audit entry, drawn with QPainter on QPdfWriter. No widgets.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QPdfWriter;

namespace AuditReport {

// The report's Chinese font: "宋体" where it is installed, else the Noto CJK
// serif (fonts-noto-cjk), else the Noto CJK sans.
QString fontFamily();

// Draws the page head; with `newPage` it first starts a new page.
void DrawTitle(QPdfWriter *writer, QPainter *painter, bool newPage, int width);

// Writes the rows (time, operator, type, details) to `path` and checks the
// file afterwards: it must exist and be a complete PDF. False on any failure.
bool write(const QString &path, const QList<QStringList> &rows);

// Whether `path` holds a complete PDF (its header and its end marker).
bool isCompletePdf(const QString &path);

} // namespace AuditReport
