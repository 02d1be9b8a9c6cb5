// Section "sampling": the calibration sampler with the real driver, reading
// 16 channels from the simulator (a child process, so its CPU is not ours)
// every 0.3 s for a stretch of real time, each sample stored in a scratch
// PCR.db3 on this (GUI) thread as the page does.
// PCR_BENCH_SAMPLING_SECONDS sets the real time (default 600);
// PCR_SIM_4306A names the simulator program.

#include "Bench.h"
#include "BenchSim.h"
#include "RunOnWorker.h"

#include "calibration/CalibrationSampler.h"
#include "devices/Collection4306A.h"
#include "calibration/SamplingSchedule.h"
#include "core/Tool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>

namespace {

using BenchSim::Channels;
using BenchSim::Interval;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
           + usage.ru_stime.tv_usec / 1e6;
}

// Records when each reading was due and taken; hands the sample to the GUI
// thread to be stored, as the page does.
class Recorder : public SamplingEvents
{
public:
    explicit Recorder(const SamplingJob &job) : m_job(job) {}

    void samplingStarted(const QDateTime &start) override { m_start = start; }
    void sample(int index, const QDateTime &time, const QStringList &values) override
    {
        const qint64 due = SamplingSchedule::dueMs(index, m_job.interval);
        errors.append(qint64(m_start.msecsTo(time) - due) * 1000000);
        reads.append(time.msecsTo(QDateTime::currentDateTime()) * 1000000);
        ++readings;
        const Tool::Struct_CalibrationData row{m_job.name, m_job.model,
                                              time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                                              values.join(',')};
        QMetaObject::invokeMethod(qApp, [this, row] {
            QElapsedTimer timer;
            timer.start();
            if (!Tool::addCalibrationData(row))
                ++storeFailures;
            stores.append(timer.nsecsElapsed());
        }, Qt::QueuedConnection);
    }
    void ended(SamplingEnd e, int) override { end = e; }

    QVector<qint64> errors;   // taken − due, nanoseconds (millisecond resolution)
    QVector<qint64> reads;    // one reading's exchange with the unit
    QVector<qint64> stores;   // one sample's insert, on the GUI thread
    std::atomic_int readings{0};
    int storeFailures = 0;    // GUI thread only
    SamplingEnd end = SamplingEnd::Stopped;

private:
    const SamplingJob &m_job;
    QDateTime m_start;
};

} // namespace

PCR_BENCH_SECTION(benchSampling, "sampling",
                  "16 channels from the simulator every 0.3 s: schedule error, drift, lost readings, CPU")
{
    QTextStream out(stdout);
    const int seconds = Bench::sizeFromEnvironment("PCR_BENCH_SAMPLING_SECONDS", 600);

    Bench::ScratchDatabase scratch;
    if (!scratch.ready(out))
        return 1;
    QProcess sim;
    const int port = BenchSim::start(sim);
    if (port == 0) {
        out << "  cannot start the simulator " << BenchSim::program() << "\n";
        return 1;
    }

    const SamplingJob job = BenchSim::samplingJob(port, seconds);

    out << QStringLiteral("  %1 s of real time, %2 channels, interval %3 s\n").arg(seconds).arg(Channels).arg(Interval);
    out.flush();
    Collection4306A unit;
    Recorder recorder(job);
    std::atomic_bool running{true};
    double workerCpu = 0;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    runOnWorker([&] {
        CalibrationSampler(unit, job, running, recorder).run();
        workerCpu = cpuSeconds(RUSAGE_THREAD);
    });
    QCoreApplication::sendPostedEvents();
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const double elapsed = wall.nsecsElapsed() / 1e9;

    BenchSim::stop(sim);

    const int expected = SamplingSchedule::readingCount(job.duration, Interval);
    const int lost = expected - recorder.readings;
    Bench::printValue(QStringLiteral("readings expected"), expected, QString());
    Bench::printValue(QStringLiteral("readings taken"), recorder.readings, QString());
    Bench::printValue(QStringLiteral("lost readings"), lost, QString());
    Bench::printValue(QStringLiteral("samples not stored"), recorder.storeFailures, QString());
    Bench::printStats(QStringLiteral("schedule error (taken - due)"), Bench::summarize(recorder.errors));
    if (!recorder.errors.isEmpty()) {
        const auto worst = std::max_element(recorder.errors.cbegin(), recorder.errors.cend());
        Bench::printValue(QStringLiteral("latest reading (index)"), double(worst - recorder.errors.cbegin()), QString());
    }
    Bench::printStats(QStringLiteral("reading time (request to values)"), Bench::summarize(recorder.reads));
    Bench::printStats(QStringLiteral("sample insert on the GUI thread"), Bench::summarize(recorder.stores));
    const double drift = recorder.errors.isEmpty() ? 0 : recorder.errors.last() / 1e6;
    Bench::printValue(QStringLiteral("drift at the end (last reading)"), drift, QStringLiteral("ms"));
    Bench::printValue(QStringLiteral("CPU of the program while sampling"), cpu, QStringLiteral("s"));
    Bench::printValue(QStringLiteral("  of one core"), 100.0 * cpu / elapsed, QStringLiteral("%"));
    Bench::printValue(QStringLiteral("CPU of the sampling worker"), workerCpu, QStringLiteral("s"));
    return lost == 0 && recorder.end == SamplingEnd::Covered && recorder.storeFailures == 0 ? 0 : 1;
}
