#pragma once
// Small frame for pcr-bench: named sections and the figures they print.

#include <QString>
#include <QVector>

namespace Bench {

// A section prints its own figures and returns 0, or non-zero on failure.
using Run = int (*)();

// Called by PCR_BENCH_SECTION before main; sections run in name order.
bool registerSection(const char *name, const char *summary, Run run);

struct Stats {
    int count = 0;
    double median = 0;   // milliseconds
    double p95 = 0;
    double max = 0;
    double mean = 0;
};
Stats summarize(QVector<qint64> nanoseconds);

// One figure line: label, then median, 95th percentile, max and mean.
void printStats(const QString &label, const Stats &stats);
// One figure line with a single value.
void printValue(const QString &label, double value, const QString &unit);

} // namespace Bench

#define PCR_BENCH_SECTION(function, name, summary)                                          \
    static int function();                                                                 \
    static const bool function##Registered = Bench::registerSection(name, summary, function); \
    static int function()
