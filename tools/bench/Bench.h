#pragma once
// Small frame for pcr-bench: named sections and the figures they print.

#include <QString>
#include <QTextStream>
#include <QTemporaryDir>
#include <QVector>

#include <functional>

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

// Fills a section's scratch database with `fill` and prints how long that
// took under `label`; false, having said so on `out`, when it failed.
bool timedFill(QTextStream &out, const QString &label, const std::function<bool()> &fill);

// A section's size from the environment: the variable's whole number when
// it is one above 0, else the fallback.
int sizeFromEnvironment(const char *variable, int fallback);

// A PCR.db3 of a section's own: a new folder (in `parent`, or the system's
// temporary folder) made the current one, where the program looks for its
// files, and the database made there with the program's tables, open on the
// default connection. However the section ends, early returns included, the
// connection goes, the previous current folder is put back and the folder is
// deleted with all in it. The section's own database objects must be gone
// before it ends (declare it first).
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &parent = QString());
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    // Whether the database was made; if not, error() says why.
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    // isOpen(); if not, says why on `out`, indented as a section's lines.
    bool ready(QTextStream &out) const;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString file() const { return filePath(QStringLiteral("PCR.db3")); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_error;
    bool m_open = false;
};

} // namespace Bench

#define PCR_BENCH_SECTION(function, name, summary)                                          \
    static int function();                                                                 \
    static const bool function##Registered = Bench::registerSection(name, summary, function); \
    static int function()
