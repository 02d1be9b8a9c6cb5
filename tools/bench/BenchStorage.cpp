// Section "storage": the calibration sampler with the real driver reading 16
// channels from the simulator every 0.3 s while the GUI thread, which stores
// the samples, is held up: blocked for 5 s and for 20 s, blocked for 20 s
// while a request is out to a simulator that answers 250 ms late, the
// database held by another program for 20 s (once with nothing else going
// on, once while register pages are opened every 2 s), and a 2 GB database
// backed up during the run. Each case: readings lost, samples not stored at
// the end, the longest reading delay (stored time after due time), the
// largest stored-time error (stored time against the moment the simulator
// sent that reading's answer, which it logs), the longest gap between
// consecutive readings, audit entries lost, and the longest time the GUI
// thread did not come round to its events. While the database is held: the
// share of the lock's time the GUI thread was away from its events (a timer
// ticking every few ms; every gap between ticks of 20 ms or more counts,
// beyond the tick), beside the same share in as long a time before the
// disturbance (what the machine itself costs), and, where pages are opened,
// the longest stall that opening each page caused.
// PCR_BENCH_STORAGE_SECONDS sets the real time of each run (default 60); the
// disturbance starts a third of the way in. PCR_BENCH_STORAGE_GB sets the
// size of the backed-up database (default 2). PCR_BENCH_STORAGE_AUDIT=0 writes
// no audit entries during the disturbance.

#include "Bench.h"
#include "BenchSim.h"
#include "RunOnWorker.h"

#include "admin/AuditLog.h"
#include "calibration/CalibrationSampler.h"
#include "calibration/SamplingSchedule.h"
#include "core/Backup.h"
#include "core/SampleStore.h"
#include "core/Tool.h"
#include "devices/Collection4306A.h"
#include "protocols/Protocol4306A.h"
#include "registers/Electrometer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

using BenchSim::Channels;
using BenchSim::Interval;

enum class Disturbance { GuiBlocked5, GuiBlocked20, GuiBlocked20InFlight, Locked20, Locked20Pages, Backup };

// How often the GUI thread's ticker looks whether the thread comes round to
// its events, and the gap between ticks from which on the thread was away
// from them: below it, on a busy machine, it only waited for a core.
constexpr int TickMs = 5;
constexpr qint64 StallMs = 20;
// A page opened while the database is held: what the user sees it cost.
constexpr qint64 PageOpenGoalMs = 300;
// The share of a long lock the window may lose to the database.
constexpr double BlockedShareGoal = 0.05;
// After a page is opened, stalls within this long count as its own (work it
// leaves for later, a read again when the database is free).
constexpr qint64 PageOpenWindowMs = 1000;

// A register page as the main window opens it: made, shown and its first
// events served, then closed again.
struct PageToOpen {
    const char *name;
    std::function<QWidget *()> make;
};

const PageToOpen PagesToOpen[] = {
    {"测温仪器管理", [] { return static_cast<QWidget *>(new Electrometer); }},
    {"审计日志", [] { return static_cast<QWidget *>(new AuditLog); }},
};

class Recorder : public SamplingEvents
{
public:
    explicit Recorder(const SamplingJob &job) : m_job(job) {}

    void samplingStarted(const QDateTime &start) override { m_start = start; }
    void sample(int index, const QDateTime &time, const QStringList &values) override
    {
        const qint64 delay = m_start.msecsTo(time) - SamplingSchedule::dueMs(index, m_job.interval);
        maxDelayMs = std::max<qint64>(maxDelayMs, delay);
        ++readings;
        {
            QMutexLocker lock(&m_mutex);
            stored.append({values.join(','), time.toMSecsSinceEpoch()});
        }
        const Tool::Struct_CalibrationData row{m_job.name, m_job.model,
                                              time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                                              values.join(',')};
        // Handed to the GUI thread and stored there, as the page does.
        QMetaObject::invokeMethod(qApp, [row] { SampleStore::instance().addSample(row); }, Qt::QueuedConnection);
    }
    void ended(SamplingEnd e, int) override { end = e; }

    std::atomic<qint64> maxDelayMs{0};
    std::atomic_int readings{0};
    std::atomic<SamplingEnd> end{SamplingEnd::Stopped};
    // Values and stored time of every reading; read after the worker ended.
    QList<QPair<QString, qint64>> stored;

private:
    QMutex m_mutex;
    const SamplingJob &m_job;
    QDateTime m_start;
};

// Another program holding the database for ms milliseconds: no one else
// reads or writes meanwhile. `from` and `to` get the moments (on `clock`)
// the lock was taken and given back.
void holdLock(const QString &file, int ms, const QElapsedTimer &clock, std::atomic<qint64> &from,
              std::atomic<qint64> &to)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 60000);
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            from = clock.elapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            to = clock.elapsed();
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// When the simulator sent each reading, by the values it sent (as the driver
// writes them), from its "sent <ms since epoch> <hex>" lines.
QHash<QString, qint64> sentReadings(const QByteArray &log)
{
    QHash<QString, qint64> sent;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() != 3 || words.at(0) != "sent")
            continue;
        QByteArray data;
        if (!Protocol4306A::parseReadReply(QByteArray::fromHex(words.at(2)), 1, 4 * Channels, data))
            continue;
        QStringList values;
        for (int j = 0; j < Channels; ++j)
            values << QString::number(double(Protocol4306A::floatFromBytes(data.constData() + 4 * j)), 'f', 6);
        sent.insert(values.join(','), words.at(1).toLongLong());
    }
    return sent;
}

qint64 auditEntries()
{
    QSqlQuery query;
    if (query.exec(QStringLiteral("SELECT count(*) FROM AuditLog")) && query.next())
        return query.value(0).toLongLong();
    return -1;
}

bool fill(QSqlDatabase db, int gigabytes)
{
    QSqlQuery query(db);
    // 1 MB rows of another run; the copy has to go through all of them.
    return query.exec(QStringLiteral("INSERT INTO CalibrationData (Name, Model, Time, Data) "
                                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                     "SELECT 'filler', 'm', 't', randomblob(1048576) FROM n")
                          .arg(gigabytes * 1024));
}

int runCase(Disturbance what, const QString &label, int seconds, int gigabytes, bool writeAudit,
            QTextStream &out)
{
    // Beside the current folder rather than in the temporary one, which may
    // be memory: the backup case makes gigabytes.
    Bench::ScratchDatabase scratch(QDir::currentPath());
    if (!scratch.ready(out))
        return 1;
    const QString file = scratch.file();
    if (what == Disturbance::Backup) {
        QElapsedTimer made;
        made.start();
        if (!fill(QSqlDatabase::database(), gigabytes)) {
            out << "  cannot fill the database\n";
            return 1;
        }
        Bench::printValue(QStringLiteral("%1: database made").arg(label), made.elapsed() / 1000.0,
                          QStringLiteral("s"));
    }
    QProcess sim;
    QStringList simOptions{QStringLiteral("--log-replies")};
    if (what == Disturbance::GuiBlocked20InFlight)
        simOptions << QStringLiteral("--fault") << QStringLiteral("late") << QStringLiteral("--late-ms")
                   << QStringLiteral("250");
    const int port = BenchSim::start(sim, simOptions);
    if (port == 0) {
        out << "  cannot start the simulator " << BenchSim::program() << "\n";
        return 1;
    }

    const SamplingJob job = BenchSim::samplingJob(port, seconds);

    Collection4306A unit;
    // Requests handed over to the link, so that a block can start while one
    // is out.
    std::atomic_int requests{0};
    QObject::connect(&unit.link(), &DeviceLink::Write_signals, &unit.link(), [&requests] { ++requests; },
                     Qt::DirectConnection);
    Recorder recorder(job);
    std::atomic_bool running{true};
    std::thread locker;
    QElapsedTimer backupTime;
    bool backupOk = false;
    QString backupError;
    qint64 backupMs = -1;
    const int disturbAtMs = seconds * 1000 / 3;
    // Audit entries written during the disturbance, as a user working on
    // meanwhile would: one every 5 s.
    const qint64 auditBefore = auditEntries();
    int auditWritten = 0;
    QTimer audit;
    QObject::connect(&audit, &QTimer::timeout, qApp, [&] {
        Tool::SaveAuditLog(Tool::Audit::ManualBackup, QStringLiteral("bench"));
        ++auditWritten;
    });
    if (writeAudit)
        QTimer::singleShot(disturbAtMs, qApp, [&] { audit.start(5000); });
    QTimer::singleShot(disturbAtMs + 25000, qApp, [&] { audit.stop(); });
    // The longest the GUI thread is away from its events; the blocked cases
    // show their block here, the others should show none. While another
    // program holds the database, every gap between ticks beyond the tick is
    // time the window was frozen.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> lockFrom{-1};
    std::atomic<qint64> lockTo{-1};
    qint64 lastTick = 0;
    qint64 longestStallMs = 0;
    qint64 blockedInLockMs = 0;
    const qint64 baselineFrom = std::max(0, disturbAtMs - 20000);
    qint64 blockedBeforeMs = 0;
    // Per page: the longest stall while it was being opened; -1 never opened.
    std::vector<qint64> pageStallMs(std::size(PagesToOpen), -1);
    int openedPage = -1;
    qint64 openEnd = -1;   // -1 while a page is being opened
    const auto tick = [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - lastTick;
        lastTick = now;
        longestStallMs = std::max(longestStallMs, gap);
        const qint64 blocked = gap >= StallMs ? gap - TickMs : 0;
        if (lockFrom >= 0 && now > lockFrom && (lockTo < 0 || now - gap < lockTo))
            blockedInLockMs += blocked;
        if (now > baselineFrom && now - gap < disturbAtMs)
            blockedBeforeMs += blocked;
        if (openedPage >= 0 && (openEnd < 0 || now - openEnd <= PageOpenWindowMs))
            pageStallMs[size_t(openedPage)] = std::max(pageStallMs[size_t(openedPage)], gap);
    };
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, qApp, tick);
    ticker.start(TickMs);
    // A user opening registers while the database is held: a page opened
    // every 2 s of the lock, the pages in turn.
    QTimer pageOpen;
    int opens = 0;
    QObject::connect(&pageOpen, &QTimer::timeout, qApp, [&] {
        tick();   // what came before the open is not the page's
        openedPage = opens++ % int(std::size(PagesToOpen));
        openEnd = -1;
        std::unique_ptr<QWidget> page(PagesToOpen[openedPage].make());
        page->show();
        QCoreApplication::processEvents();
        tick();
        openEnd = clock.elapsed();
        page.reset();
    });
    if (what == Disturbance::Locked20Pages) {
        QTimer::singleShot(disturbAtMs + 1000, qApp, [&] { pageOpen.start(2000); });
        QTimer::singleShot(disturbAtMs + 19000, qApp, [&] { pageOpen.stop(); });
    }
    QTimer::singleShot(disturbAtMs, qApp, [&] {
        switch (what) {
        case Disturbance::GuiBlocked5:
            QThread::msleep(5000);
            break;
        case Disturbance::GuiBlocked20:
            QThread::msleep(20000);
            break;
        case Disturbance::GuiBlocked20InFlight: {
            // From the moment the next request is handed over: its answer
            // is still on its way when the block starts.
            // A sampler that sends nothing more leaves the wait after a
            // few intervals, and the case goes on with the block.
            const int before = requests;
            QDeadlineTimer deadline(qint64(10 * Interval * 1000));
            while (requests == before && !deadline.hasExpired())
                QThread::msleep(1);
            QThread::msleep(20000);
            break;
        }
        case Disturbance::Locked20:
        case Disturbance::Locked20Pages:
            locker = std::thread(holdLock, file, 20000, std::cref(clock), std::ref(lockFrom), std::ref(lockTo));
            break;
        case Disturbance::Backup:
            backupTime.start();
            Backup::start(scratch.filePath(QStringLiteral("backup_PCR.db3")), qApp, [&](bool ok, const QString &error) {
                backupOk = ok;
                backupError = error;
                backupMs = backupTime.elapsed();
            });
            break;
        }
    });

    runOnWorker([&] { CalibrationSampler(unit, job, running, recorder).run(); });
    ticker.stop();
    audit.stop();
    pageOpen.stop();
    if (locker.joinable())
        locker.join();
    // The kept samples go in as soon as the database takes them again.
    QElapsedTimer drain;
    drain.start();
    while ((SampleStore::instance().pending() > 0 || Backup::running()) && drain.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents();

    qint64 stored = -1;
    {
        QSqlQuery query;
        if (query.exec(QStringLiteral("SELECT count(*) FROM CalibrationData WHERE Name = 'bench'")) && query.next())
            stored = query.value(0).toLongLong();
    }
    const qint64 auditLost = auditBefore < 0 ? -1 : auditBefore + auditWritten - auditEntries();
    while (sim.waitForReadyRead(200)) {
    }
    const QHash<QString, qint64> sent = sentReadings(sim.readAllStandardOutput());
    qint64 maxArrivalErrorMs = 0;
    int unmatched = 0;
    for (const auto &reading : qAsConst(recorder.stored)) {
        const auto at = sent.constFind(reading.first);
        if (at == sent.constEnd()) {
            ++unmatched;
            continue;
        }
        maxArrivalErrorMs = std::max(maxArrivalErrorMs, qAbs(reading.second - at.value()));
    }
    BenchSim::stop(sim);
    qint64 longestGapMs = 0;
    for (int i = 1; i < recorder.stored.size(); ++i)
        longestGapMs = std::max(longestGapMs, recorder.stored.at(i).second - recorder.stored.at(i - 1).second);

    const int expected = SamplingSchedule::readingCount(job.duration, Interval);
    const int lost = expected - recorder.readings;
    const qint64 notStored = recorder.readings - stored;
    Bench::printValue(QStringLiteral("%1: readings expected").arg(label), expected, QString());
    Bench::printValue(QStringLiteral("%1: lost readings").arg(label), lost, QString());
    Bench::printValue(QStringLiteral("%1: samples not stored at the end").arg(label), double(notStored), QString());
    Bench::printValue(QStringLiteral("%1: longest reading delay").arg(label), double(recorder.maxDelayMs),
                      QStringLiteral("ms"));
    Bench::printValue(QStringLiteral("%1: largest stored-time error against the reply").arg(label),
                      double(maxArrivalErrorMs), QStringLiteral("ms"));
    if (unmatched > 0)
        Bench::printValue(QStringLiteral("%1: readings the simulator did not send").arg(label), unmatched, QString());
    Bench::printValue(QStringLiteral("%1: longest gap between readings").arg(label), double(longestGapMs),
                      QStringLiteral("ms"));
    Bench::printValue(QStringLiteral("%1: audit entries lost").arg(label), double(auditLost), QString());
    Bench::printValue(QStringLiteral("%1: longest GUI-thread stall").arg(label), double(longestStallMs),
                      QStringLiteral("ms"));
    double blockedShare = 0;
    if (lockFrom >= 0) {
        const qint64 lockMs = lockTo - lockFrom;
        blockedShare = lockMs > 0 ? double(blockedInLockMs) / double(lockMs) : 0;
        Bench::printValue(QStringLiteral("%1: GUI thread blocked during the lock").arg(label), 100 * blockedShare,
                          QStringLiteral("%"));
        const qint64 beforeMs = disturbAtMs - baselineFrom;
        if (beforeMs > 0)
            Bench::printValue(QStringLiteral("%1: GUI thread blocked as long before it").arg(label),
                              100.0 * double(blockedBeforeMs) / double(beforeMs), QStringLiteral("%"));
    }
    bool pagesOk = true;
    for (size_t i = 0; i < pageStallMs.size(); ++i) {
        if (pageStallMs[i] < 0)
            continue;
        Bench::printValue(QStringLiteral("%1: longest stall opening %2").arg(label, QString::fromUtf8(PagesToOpen[i].name)),
                          double(pageStallMs[i]), QStringLiteral("ms"));
        pagesOk = pagesOk && pageStallMs[i] <= PageOpenGoalMs;
    }
    if (what == Disturbance::Backup) {
        Bench::printValue(QStringLiteral("%1: backup took").arg(label), backupMs / 1000.0, QStringLiteral("s"));
        if (!backupOk)
            out << "  backup failed: " << backupError << "\n";
    }
    out.flush();
    // Goals: every reading at its reply's time and on schedule, whatever the
    // window or another program does; a held database costs the window a
    // small share of the lock, and a page opened under it one short wait.
    const QList<QPair<bool, const char *>> goals{
        {lost == 0 && notStored == 0 && unmatched == 0 && auditLost == 0, "nothing lost"},
        {recorder.end == SamplingEnd::Covered, "the run covered"},
        {what != Disturbance::Backup || backupOk, "the backup made"},
        {maxArrivalErrorMs < 50, "stored time within 50 ms of the reply"},
        {longestGapMs < qint64(Interval * 1000) + 50, "no gap between readings beyond the interval + 50 ms"},
        {what != Disturbance::Locked20 || (lockFrom >= 0 && blockedShare <= BlockedShareGoal),
         "the GUI thread blocked for at most 5 % of the lock"},
        {pagesOk, "a page opened under the lock stalls the GUI thread at most 300 ms"},
    };
    bool ok = true;
    for (const auto &goal : goals) {
        if (!goal.first)
            out << "  " << label << ": goal missed: " << goal.second << "\n";
        ok = ok && goal.first;
    }
    out.flush();
    return ok ? 0 : 1;
}

} // namespace

PCR_BENCH_SECTION(benchStorage, "storage",
                  "16 channels every 0.3 s with the GUI thread blocked, the database held, a large backup")
{
    QTextStream out(stdout);
    const int seconds = Bench::sizeFromEnvironment("PCR_BENCH_STORAGE_SECONDS", 60);
    const int gigabytes = Bench::sizeFromEnvironment("PCR_BENCH_STORAGE_GB", 2);
    const bool writeAudit = qEnvironmentVariable("PCR_BENCH_STORAGE_AUDIT") != QLatin1String("0");
    out << QStringLiteral("  %1 s of real time per case, %2 channels, interval %3 s%4\n")
               .arg(seconds)
               .arg(Channels)
               .arg(Interval)
               .arg(writeAudit ? QStringLiteral(", an audit entry every 5 s of the disturbance")
                               : QStringLiteral(", no audit entries"));
    out.flush();
    int failures = 0;
    failures += runCase(Disturbance::GuiBlocked5, QStringLiteral("GUI blocked 5 s"), seconds, gigabytes,
                        writeAudit, out);
    failures += runCase(Disturbance::GuiBlocked20, QStringLiteral("GUI blocked 20 s"), seconds, gigabytes,
                        writeAudit, out);
    failures += runCase(Disturbance::GuiBlocked20InFlight, QStringLiteral("GUI blocked 20 s, reply in flight"),
                        seconds, gigabytes, writeAudit, out);
    failures += runCase(Disturbance::Locked20, QStringLiteral("database held 20 s"), seconds, gigabytes,
                        writeAudit, out);
    failures += runCase(Disturbance::Locked20Pages, QStringLiteral("database held 20 s, pages opened"), seconds,
                        gigabytes, writeAudit, out);
    failures += runCase(Disturbance::Backup, QStringLiteral("%1 GB backup").arg(gigabytes), seconds, gigabytes,
                        writeAudit, out);
    return failures;
}
