#pragma once
// Re-calibration date and calibration state of a PCR instrument, derived from
// its last calibration date and its cycle in months. Never stored.

#include <QDateTime>
#include <QString>

namespace Recalibration {

enum State { Uncalibrated = 0, Calibrated = 1, Expired = 2 };

// The cycle text as whole months; anything that is not a whole number
// (empty, "12.5", "abc") counts as 0.
int cycleMonths(const QString &cycle);

// Last calibration ("yyyy-MM-dd hh:mm:ss") plus the cycle in calendar months;
// a day the target month lacks becomes its last day. Invalid when the date
// is empty or unreadable.
QDateTime dueDate(const QString &calibrationDate, const QString &cycle);

// Uncalibrated for an empty date; Calibrated while now is strictly before the
// due date; Expired otherwise, also for a date that cannot be read.
State state(const QString &calibrationDate, const QString &cycle, const QDateTime &now);

} // namespace Recalibration
