#pragma once
// The shapes that travel between the data browser, the step segmentation,
// the export runner with its analyses, and the report writers. Plain values,
// no widgets, so every stage can be tested and measured on its own.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Export {

// Export kinds handed from the data browser to the runner.
enum Kind {
    KindCertificate = 0,
    KindOriginalRecord = 1,
    KindRawData = 2,
};

// One stored sample: its time and one value per probe, in probe order, in
// the display unit (℃ or ℉, as the unit setting says).
struct SampleRow {
    QDateTime Time;
    QVector<double> Values;
};

// One step of a cycle file. The runner hands steps over with the set
// temperature already in the display unit, so that every comparison with
// the samples is made in one unit; Minutes is the hold time.
struct Step {
    double Temperature = 0;
    double Minutes = 0;
};

// The rows of one step's plateau, in time order.
using Segment = QList<SampleRow>;

// One row of the uniformity table, a + 3 numbers for a probes:
// [set temperature, mean of probe 1, ..., mean of probe a, spread, overall mean].
using UniformityRow = QVector<double>;
// Rows sorted by set temperature, one per distinct set temperature.
using UniformityTable = QList<UniformityRow>;

inline double setTemperature(const UniformityRow &row) { return row.value(0); }
inline int probeCount(const UniformityRow &row) { return qMax(0, row.size() - 3); }
inline double probeMean(const UniformityRow &row, int probe) { return row.value(1 + probe); }
inline double spread(const UniformityRow &row) { return row.value(row.size() - 2); }
inline double overallMean(const UniformityRow &row) { return row.value(row.size() - 1); }

// Positions in the eight rate texts (all empty when the run has no rate phase).
enum RateText {
    HeatingStart = 0,
    HeatingEnd = 1,
    HeatingTime = 2,   // whole seconds
    HeatingRate = 3,   // display unit per second
    CoolingStart = 4,
    CoolingEnd = 5,
    CoolingTime = 6,
    CoolingRate = 7,
    RateTextCount = 8,
};

// Results of the four certificate and original-record writers.
enum WriterCode {
    WriterOk = 0,
    WriterUniformityFailed = 1,   // the uniformity analysis returned non-zero
    WriterRateFailed = 2,         // the rate analysis returned non-zero
    WriterTemplateNotOpened = 3,
};

// Results of the raw-data workbook writer.
enum RawDataCode {
    RawDataOk = 0,
    RawDataSheetFailed = 1,
    RawDataSaveFailed = 2,
};

} // namespace Export
