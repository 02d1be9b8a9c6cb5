// Exports of a day-long run: the raw-data workbook of 24 h at 1 s with 16
// probes (time and memory), and the certificate and original record through
// the office process, first with the process cold and then warm.
#include "Bench.h"
#include "calibration/ExportTypes.h"
#include "calibration/QWaiting.h"
#include "calibration/RawDataWorkbook.h"
#include "core/Tool.h"
#include "office/OfficeProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

const int Probes = 16;
// Seconds in 24 hours, and so the number of rows at one sample per second.
const int Day = 86400;
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

// Rows one second apart from Start, the same on every call. Each probe follows a sine of 35 around
// 60, shifted by 0.3 per probe, plus a ripple below 1: i = 1, c = 0 gives about 60.07 + 0.94. The
// product i * 7919 is an int and stays in range up to about 271,000 rows; half a day needs 43,200.
QList<Export::SampleRow> dayOfSamples(int rows)
{
    QList<Export::SampleRow> samples;
    samples.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        Export::SampleRow row;
        row.Time = Start.addSecs(i);
        row.Values.reserve(Probes);
        for (int c = 0; c < Probes; ++c)
            row.Values << 60 + 35 * std::sin(i * 0.002 + c * 0.3) + 0.001 * ((i * 7919 + c) % 997);
        samples << row;
    }
    return samples;
}

// One "row:column" pair per probe, counted from 1 with twelve columns to a row: 1:1 to 1:12, then
// 2:1 to 2:4 for 16 probes.
QString layout()
{
    QStringList points;
    for (int w = 0; w < Probes; ++w)
        points << QStringLiteral("%1:%2").arg(1 + w / 12).arg(1 + w % 12);
    return points.join(QLatin1Char(','));
}

// Processor time of the process so far (user and system), in nanoseconds.
qint64 cpuNanoseconds()
{
    // RUSAGE_SELF counts all threads of this process but no child processes. The sum is made in
    // microseconds, in 64 bits, and only then scaled, so the result moves in steps of 1000 ns.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
            + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000;
}

// Peak resident memory of the process so far, in MiB.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed.
    return usage.ru_maxrss / 1024.0;
}

} // namespace

PCR_BENCH_SECTION(benchRawWorkbook, "rawworkbook",
                  "raw-data workbook of a 24 h run, 1 s interval, 16 probes (goal < 3 s)")
{
    QTemporaryDir dir;
    // PCR_BENCH_KEEP=1 keeps the workbooks for a look inside.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("PCR_BENCH_KEEP"));
    // Half the day as uniformity samples, half as rate samples: every row of
    // the sheet is written either way, plus both section titles.
    const QList<Export::SampleRow> uniformity = dayOfSamples(Day / 2);
    const QList<Export::SampleRow> rate = dayOfSamples(Day / 2);
    // Taken once the samples exist, so that they are not charged to the writing. Since both
    // readings are peaks, the difference shows only growth beyond the highest level reached
    // before.
    const double before = peakMiB();

    QVector<qint64> times;
    QVector<qint64> cpu;
    qint64 bytes = 0;
    // Each round has a new workbook object and its own file; the samples are shared and only read.
    for (int round = 0; round < 3; ++round) {
        const QString path = dir.filePath(QStringLiteral("raw%1.xls").arg(round));
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = cpuNanoseconds();
        RawDataWorkbook book;
        // The row counts are announced before any row is added and must match the two loops below,
        // 43,200 rows each. A code other than 0 skips the rows and finish().
        int code = book.begin(path, layout(), uniformity.size(), rate.size());
        if (code == 0) {
            book.uniformitySection();
            for (const Export::SampleRow &row : uniformity)
                book.addRow(row.Time, row.Values);
            book.rateSection();
            for (const Export::SampleRow &row : rate)
                book.addRow(row.Time, row.Values);
            code = book.finish();
        }
        times << timer.nsecsElapsed();
        cpu << cpuNanoseconds() - cpuBefore;
        // Covers begin() and finish() alike. The section ends here, so no statistics are made from
        // a failed round.
        if (code != 0) {
            Bench::printValue(QStringLiteral("export code"), code, QString());
            return 1;
        }
        // Overwritten each round; the size printed is that of the last file.
        bytes = QFileInfo(path).size();
    }
    Bench::printStats(QStringLiteral("write 86400 rows x 16 values, wall"), Bench::summarize(times));
    // On a busy machine the processor time is the steadier figure.
    Bench::printStats(QStringLiteral("write 86400 rows x 16 values, processor"), Bench::summarize(cpu));
    if (!dir.autoRemove())
        Bench::printValue(QStringLiteral("kept in ") + dir.path(), 0, QString());
    Bench::printValue(QStringLiteral("file size"), bytes / 1048576.0, QStringLiteral("MiB"));
    Bench::printValue(QStringLiteral("peak memory added by writing"), peakMiB() - before,
                      QStringLiteral("MiB"));
    Bench::printValue(QStringLiteral("peak memory of the process (samples held)"), peakMiB(),
                      QStringLiteral("MiB"));
    return 0;
}

namespace {

// Installing and removing both go through this list, so a name added here is also cleaned up.
const QStringList TemplateNames = {"校准证书.xlt", "原始记录.xlt", "校准证书.dot", "原始记录.dot"};

// The writers open their templates from the program's folder.
bool installTemplates()
{
    for (const QString &name : TemplateNames) {
        const QString target = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
        // QFile::copy() does not overwrite, so a copy left by an earlier run would make it fail.
        QFile::remove(target);
        if (!QFile::copy(QDir(QStringLiteral(PCR_TEMPLATE_DIR)).filePath(name), target))
            return false;
    }
    return true;
}

void removeTemplates()
{
    for (const QString &name : TemplateNames)
        QFile::remove(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
}

// The day-long run as the export runner holds it after the confirmation:
// three uniformity plateaus of an hour each and a heating/cooling cycle.
void dayExport(QWaiting &waiting, const QString &format, int wells)
{
    // The writers differ in the number of wells laid out, 15 or 16; the channel count and the
    // values per row stay at Probes in either case.
    Tool::Struct_Calibration run;
    run.CalibrationName = QStringLiteral("bench");
    run.Company = QStringLiteral("华东计量");
    // Must agree with the one-second spacing of dayOfSamples().
    run.Interval = QStringLiteral("1");
    run.AmbientTemperature = QStringLiteral("25.00");
    run.NumberChannels = QString::number(Probes);
    run.Uniformity = QStringLiteral("U");
    run.Rate = QStringLiteral("R");
    QStringList points;
    for (int w = 0; w < wells; ++w)
        points << QStringLiteral("%1:%2").arg(1 + w / 12).arg(1 + w % 12);
    run.LayoutPoints = points.join(QLatin1Char(','));
    QStringList lin;
    for (int i = 0; i < 28; ++i)
        lin << QString::number(i);
    run.CalibrationLinear = lin.join(QLatin1Char(','));

    QList<Export::SampleRow> uniformity = dayOfSamples(Day / 2);
    QList<Export::Segment> segments;
    QList<Export::Step> steps;
    const double sets[] = {60, 72, 95};
    // The plateaus take their times from rows 0, 10000 and 20000 onwards, 3600 rows each, so the
    // last index is 23599 of 43199. Each row is a copy: its values become the set point plus 0 to
    // 0.06, while the uniformity list keeps its own.
    for (int k = 0; k < 3; ++k) {
        Export::Segment segment;
        for (int i = 0; i < 3600; ++i) {
            Export::SampleRow row = uniformity.at(k * 10000 + i);
            for (int c = 0; c < Probes; ++c)
                row.Values[c] = sets[k] + 0.01 * ((i + c) % 7);
            segment << row;
        }
        segments << segment;
        steps << Export::Step{sets[k], 60};
    }
    QList<Export::SampleRow> rate;
    // Starts one second after the last uniformity sample. The pattern repeats every 600 s, 72
    // times in the half day, with the same value for all probes. Cooling starts at t = 300 from 95
    // and loses 0.5 per second; qMax holds it at 60 from t = 370 on.
    for (int i = 0; i < Day / 2; ++i) {
        const int t = i % 600;
        const double v = t < 200 ? 25 + 0.5 * t : t < 300 ? 95 : qMax(60.0, 95 - 0.5 * (t - 300));
        rate << Export::SampleRow{Start.addSecs(Day / 2 + i), QVector<double>(Probes, v)};
    }
    waiting.setExportData(run, format, uniformity, rate, steps, {{25, 1}, {95, 1}, {60, 1}}, segments);
}

} // namespace

PCR_BENCH_SECTION(benchReportWriters, "reportwriters",
                  "certificate and original record of a 24 h run through the office, cold and warm "
                  "(goals: cold < 8 s, warm < 1.5 s)")
{
    // Comes before the message handler is replaced, so this early return has nothing to restore.
    if (!installTemplates()) {
        Bench::printValue(QStringLiteral("templates missing in " PCR_TEMPLATE_DIR), 0, QString());
        return 1;
    }
    QTemporaryDir dir;
    // The analyses log every table row; the figures should stand alone.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &message) {
            // Only debug messages are dropped; warnings and errors still reach stderr. The lambda
            // captures nothing because Qt takes a plain function pointer here.
            if (type != QtDebugMsg)
                fprintf(stderr, "%s\n", qPrintable(message));
        });
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::TemperatureAccuracy = 2;
    // One row of the table below. The writers share one signature, so a member pointer can select
    // them; the format goes in through dayExport(), which is how CalibrationReportWord serves both
    // .doc and .pdf.
    struct Writer {
        const char *label;
        QString format;
        int wells;
        int (QWaiting::*write)(QString);
        const char *file;
    };
    // The original record holds 15 wells; its run uses the first 15 probes' wells.
    const Writer writers[] = {
        {"certificate .xls", QStringLiteral("Excel"), Probes, &QWaiting::CalibrationReportExcel, "c.xls"},
        {"certificate .doc", QStringLiteral("Word"), Probes, &QWaiting::CalibrationReportWord, "c.doc"},
        {"certificate .pdf", QStringLiteral("PDF"), Probes, &QWaiting::CalibrationReportWord, "c.pdf"},
        {"original record .xls", QStringLiteral("Excel"), 15, &QWaiting::OriginalRecordExcel, "r.xls"},
        {"original record .doc", QStringLiteral("Word"), 15, &QWaiting::OriginalRecordWord, "r.doc"},
    };
    int failures = 0;
    for (const Writer &w : writers) {
        QWaiting waiting;
        // Done once per writer and outside the timer, so the figures do not include building the
        // data.
        dayExport(waiting, w.format, w.wells);
        QVector<qint64> warm;
        // Round 0 stops the office before the clock starts and gives the cold figure; rounds 1 to
        // 3 find it running and give the warm ones.
        for (int round = 0; round < 4; ++round) {
            if (round == 0)
                OfficeProcess::instance().shutdown();
            QElapsedTimer timer;
            timer.start();
            // The round number leads the file name, as in 0c.xls and 1c.xls, so no round writes
            // over another's file.
            const int code = (waiting.*w.write)(dir.filePath(QString::number(round) + w.file));
            const qint64 ns = timer.nsecsElapsed();
            if (code != 0) {
                Bench::printValue(QString::fromUtf8(w.label) + QStringLiteral(" failed, code"), code, QString());
                // Ends this writer's rounds only; the next writer still runs, and warm rounds
                // already measured are still printed.
                ++failures;
                break;
            }
            if (round == 0)
                Bench::printValue(QString::fromUtf8(w.label) + QStringLiteral(", office cold"), ns / 1e6,
                                  QStringLiteral("ms"));
            else
                warm << ns;
        }
        // Empty when round 0 or round 1 failed.
        if (!warm.isEmpty())
            Bench::printStats(QString::fromUtf8(w.label) + QStringLiteral(", office warm"),
                              Bench::summarize(warm));
    }
    // The office is stopped before its templates are deleted, and the message handler found at the
    // start is put back last.
    OfficeProcess::instance().shutdown();
    removeTemplates();
    qInstallMessageHandler(previous);
    return failures ? 1 : 0;
}
