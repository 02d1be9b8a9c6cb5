#pragma once
// The analyses behind the certificate and the original record, as plain
// functions: the steps of a cycle file and the rules a rate cycle file must
// meet, the uniformity table of the confirmed segments and the heating and
// cooling rates of the rate phase.
//
// Set temperatures are stored in ℃, samples arrive in the display unit. With
// the unit "℉" the steps are converted to ℉ when they are read and every
// tolerance (stated in ℃ degrees) is scaled by 9/5, so each comparison is
// made in one unit.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ExportAnalysis {

// Tolerances in ℃ degrees.
constexpr double PlateauTolerance = 1.5;   // plateau and segment against the set temperature
constexpr double RateBand = 5;             // rate search bands around the set temperatures
constexpr double RateMinimumSpan = 10;     // least rise and fall of a rate cycle file
// The stability index of the automatic segmentation: the most that the means
// of consecutive rows may differ on a plateau. A typed index is taken in the
// display unit as it stands.
constexpr double StabilityIndex = 0.1;

struct Units {
    bool fahrenheit = false;
    // A set temperature (℃) in the display unit.
    double temperature(double celsius) const;
    // A temperature difference stated in ℃ degrees, in display-unit degrees.
    double difference(double celsiusDegrees) const;
};
Units unitsFor(const QString &unit);

// The steps of a cycle file, set temperatures in the display unit. False when
// StepCount, Temperatures and Times do not have the same number of items.
bool readSteps(const Tool::Struct_CyclicFile &file, const Units &units, QList<Export::Step> &steps);

enum RateStepsCode {
    RateStepsOk = 0,
    RateStepsTooFew = 1,            // fewer than 3 steps
    RateStepsFirstAboveSecond = 2,
    RateStepsThirdAboveSecond = 3,
    RateStepsSpanTooSmall = 4,      // rise or fall under 10 ℃ (exactly 10 passes)
};
// The rules a rate cycle file must meet: low, high, low, in its first three steps.
int checkRateSteps(const QList<Export::Step> &steps, const Units &units);

enum UniformityCode {
    UniformityOk = 0,
    UniformityNoRows = 1,
    UniformityProbeMismatch = 2,    // the first row's value count differs from the probes
    UniformityBadSegment = 3,       // a row of a segment differs, a segment is empty or has no step
};
// One row per segment (segment k belongs to step k), sorted by set
// temperature, then probe means; of rows with the same set temperature only
// the first remains. Out is cleared first.
int uniformityTable(const QList<Export::SampleRow> &rows, const QList<Export::Segment> &segments,
                    const QList<Export::Step> &steps, int probes, Export::UniformityTable &out);

enum RateCode {
    RateOk = 0,
    RateNoHeatingStart = 10,   // no value above T1 + band
    RateNoHeatingEnd = 11,     // none above T2 - band after it
    RateNoCoolingStart = 12,   // none below T2 - band after that
    RateNoCoolingEnd = 13,     // none below T3 + band after that
    RateZeroTime = 14,         // a mean heating or cooling time of 0 s (or less)
    RateMissingSteps = 15,     // the rate cycle file has fewer than 3 steps
};
// The eight rate texts (Export::RateText) appended to out. A run without rate
// rows, or whose first row has another value count, gives eight empty texts
// and RateOk. Temperatures and rates with `decimals`; times in seconds to the
// millisecond, without trailing zeros ("8", "7.999"). The times are those
// between the rows' stored times, which are the moments of the readings:
// after a stall the rows do not stand one interval apart. Each rate is
// (end − start) / time over the texts as printed, so it can be recomputed
// from the original record's figures.
int rateTexts(const QList<Export::SampleRow> &rows, const QList<Export::Step> &steps, int probes,
              int decimals, const Units &units, QStringList &out);

} // namespace ExportAnalysis
