// Exports of a day-long run: the raw-data workbook of 24 h at 1 s with 16
// probes (time and memory), and the certificate and original record through
// the office process, first with the process cold and then warm.
#include "Bench.h"
#include "calibration/ExportTypes.h"
#include "calibration/RawDataWorkbook.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>

namespace {

const int Probes = 16;
const int Day = 86400;
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0));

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
    const double before = peakMiB();

    QVector<qint64> times;
    QVector<qint64> cpu;
    qint64 bytes = 0;
    for (int round = 0; round < 3; ++round) {
        const QString path = dir.filePath(QStringLiteral("raw%1.xls").arg(round));
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = cpuNanoseconds();
        RawDataWorkbook book;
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
        if (code != 0) {
            Bench::printValue(QStringLiteral("export code"), code, QString());
            return 1;
        }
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
