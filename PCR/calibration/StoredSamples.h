#pragma once
// Reading stored samples (CalibrationData rows) back: their time text, their
// comma-joined values, the curves of a whole run for the data browser and
// the rows of one phase inside an export range. A day of 1 s samples with 16
// probes is 1.4 million values, so the texts are read by hand rather than
// through the general date and number parsers.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

namespace StoredSamples {

// Stored sample times, "yyyy-MM-dd hh:mm:ss.zzz" in local time. Remembers
// the local offset of the last minute read, so a run costs one time-zone
// lookup per minute instead of one per sample.
class TimeReader
{
public:
    // Milliseconds since the epoch; false for a text that is not such a time.
    bool read(const QString &text, qint64 &msecs);
    // The same time as a date-time that prints as the stored text and
    // converts to the epoch without a time-zone lookup.
    QDateTime dateTime(qint64 msecs) const;

private:
    qint64 m_minuteKey = -1;
    qint64 m_minuteBase = 0;   // epoch milliseconds at the start of that minute
    int m_offset = 0;          // its offset from UTC in seconds
};

// Splits Data at "," and reads every value as a double; a text that is not
// a number reads as 0, as the rest of the program reads numbers. Returns the
// number of values. `valid`, when given, tells which values were numbers.
int readValues(const QString &data, QVector<double> &values, QVector<bool> *valid = nullptr);

// A stored (℃) value in the display unit: unchanged in ℃; in ℉ converted and
// rounded to `decimals`, as the unit conversion of the settings writes it.
double toDisplay(double celsius, bool fahrenheit, int decimals);

// The curves of a run as the data browser plots them: one point list per
// value of the first sample (later values beyond that count are dropped),
// x in epoch milliseconds, y in the display unit. Samples whose time cannot
// be read are left out.
struct Curves {
    QVector<QVector<QPointF>> points;
    double lowest = 0;
    double highest = 0;
    QDateTime first;
    QDateTime last;
    bool isEmpty() const { return points.isEmpty(); }
};
Curves runCurves(const QList<Tool::Struct_CalibrationData> &samples, bool fahrenheit, int decimals);

// The rows of one phase with from <= time <= to, in the order given (time
// order). A sample whose value count differs from `probes` or whose time
// cannot be read is skipped; reading stops at the first sample after `to`.
// Values are in the display unit, in ℉ converted without rounding.
QList<Export::SampleRow> rowsInRange(const QList<Tool::Struct_CalibrationData> &samples, int probes,
                                     bool fahrenheit, const QDateTime &from, const QDateTime &to);

} // namespace StoredSamples
