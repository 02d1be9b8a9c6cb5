#pragma once
// Cutting the uniformity samples of a run into one segment per step of its
// cycle file: the automatic plateau detection that proposes a start and an
// end time per step, and the checks that turn start and end markers into
// segments. Rows and steps in one unit (see ExportAnalysis.h).

#include "calibration/ExportTypes.h"

#include <QDateTime>
#include <QList>

namespace StepSegmentation {

// Fewer rows than this (or as many) are not searched at all.
constexpr int MinimumRows = 6;
// Row means in the stability window.
constexpr int WindowSize = 5;

enum AutoResult {
    AutoTooFewRows,   // nothing to do, nothing to say
    AutoFound,        // one start and one end per step
    AutoFailed,       // a step's plateau or its end was not found
};

// Plateau detection. For each step in turn, scanning on from the previous
// step's start: the first row whose first probe lies within `tolerance` of
// the set temperature while the means of the last five rows each differ from
// the next by less than `index`. The step starts five rows before that row
// and ends the hold time (less 30 s) later. A hold time or interval for which
// that end is not after the start's row (0 min, 0 s, negative) finds nothing.
AutoResult autoSegment(double index, const QList<Export::SampleRow> &rows, const QList<Export::Step> &steps,
                       int probes, double interval, double tolerance,
                       QList<QDateTime> &starts, QList<QDateTime> &ends);

enum CutCode {
    CutOk = 0,
    CutIncomplete,       // not two markers per step
    CutNotIncreasing,    // a marker earlier than the one before it
    CutNoMarkers,        // no steps, so no markers
    CutBeforeFirstRow,   // first marker before the first row
    CutAfterLastRow,     // last marker after the last row
    CutNoData,           // a step's markers enclose no row
    CutMismatch,         // a segment's first row is off its set temperature by more than `tolerance`
};

// Markers alternate start, end, step by step. Segment k holds the rows with
// start < time <= end. `segments` is filled only on CutOk.
int cutSegments(const QList<QDateTime> &markers, const QList<Export::SampleRow> &rows,
                const QList<Export::Step> &steps, double tolerance, QList<Export::Segment> &segments);

} // namespace StepSegmentation
