#pragma once
// The audit report as PDF: A4 at 300 dpi, a head on every page and one line
// per audit entry, drawn with QPainter on QPdfWriter. No widgets.

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPdfWriter;

namespace AuditReport {

// The report's Chinese font: "宋体" where it is installed, else the Noto CJK
// serif (fonts-noto-cjk), else the Noto CJK sans.
QString fontFamily();

// Draws the page head; with `newPage` it first starts a new page.
void DrawTitle(QPdfWriter *writer, QPainter *painter, bool newPage, int width);

// Gives the next row (time, operator, type, details), or false at the end.
using RowSource = std::function<bool(QStringList &row)>;

// Writes the rows drawn from `next` (one at a time, so that no list of them
// need be held) to `path` and checks the file afterwards: it must exist and
// be a complete PDF. False on any failure.
bool write(const QString &path, const RowSource &next);

// Whether `path` holds a complete PDF (its header and its end marker).
bool isCompletePdf(const QString &path);

} // namespace AuditReport
