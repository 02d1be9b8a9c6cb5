/*
 * Turns a calibration date text and a cycle text into a due date and compares it with a time the
 * caller supplies.
 */
#include "registers/Recalibration.h"

namespace Recalibration {

int cycleMonths(const QString &cycle)
{
    bool ok = false;
    const int months = cycle.trimmed().toInt(&ok, 10);
    return ok ? months : 0;
}

// For "2024-01-31 08:00:00" and cycle "1" the result is 2024-02-29 08:00:00.
QDateTime dueDate(const QString &calibrationDate, const QString &cycle)
{
    QDateTime date = QDateTime::fromString(calibrationDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!date.isValid())
        date = QDateTime::fromString(calibrationDate, QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!date.isValid())
        return QDateTime();
    // QDate::addMonths clamps to the last day of a shorter month.
    return date.addMonths(cycleMonths(cycle));
}

State state(const QString &calibrationDate, const QString &cycle, const QDateTime &now)
{
    if (calibrationDate.isEmpty())
        return Uncalibrated;
    const QDateTime due = dueDate(calibrationDate, cycle);
    // With cycle "0" or an unreadable one the due date is the calibration time itself, so from
    // that moment on the state is Expired.
    if (due.isValid() && now < due)
        return Calibrated;
    return Expired;
}

} // namespace Recalibration
