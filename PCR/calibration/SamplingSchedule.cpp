#include "calibration/SamplingSchedule.h"

#include "core/Tool.h"

#include <QtMath>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
// A day of run time in under nine seconds: the fastest a schedule runs.
constexpr double MinScale = 1e-4;
// The longest a waiting worker sleeps before it looks at its stop flag.
constexpr double StopSliceMs = 100.0;

// The latest time a compressed clock has handed out, in ms since the epoch.
std::atomic<qint64> g_compressedReachedMs{0};

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}

namespace SamplingSchedule {

int readingCount(const QTime &duration, double intervalSeconds)
{
    if (intervalSeconds <= 0)
        return 1;
    const int seconds = duration.isValid() ? duration.msecsSinceStartOfDay() / 1000 : 0;
    // The tolerance keeps 3 s / 0.3 s at 10 steps despite binary fractions.
    const double steps = seconds / intervalSeconds + 1e-9;
    return int(std::floor(steps)) + 1;
}

qint64 dueMs(int index, double intervalSeconds)
{
    return qint64(std::llround(double(index) * intervalSeconds * 1000.0));
}

} // namespace SamplingSchedule

RunClock::RunClock() : RunClock(Tool::waitScale()) {}

RunClock::RunClock(double scale)
    : m_origin(QDateTime::currentDateTime()), m_steadyOriginNs(steadyNowNs()), m_scale(std::max(scale, MinScale)),
      m_virtual(scale <= 0)
{
    // Compressed run time runs ahead of the wall clock. A later compressed
    // clock (the second phase of a run, the next run) starts where run time
    // last stood, not among the earlier phase's times.
    if (compressed()) {
        const qint64 reached = g_compressedReachedMs.load();
        if (reached > m_origin.toMSecsSinceEpoch())
            m_origin = QDateTime::fromMSecsSinceEpoch(reached);
    }
}

bool RunClock::compressed() const
{
    return !m_virtual && m_scale < 1.0;
}

QDateTime RunClock::handOut(qint64 runMs) const
{
    const QDateTime time = m_origin.addMSecs(runMs);
    if (compressed()) {
        const qint64 ms = time.toMSecsSinceEpoch();
        qint64 reached = g_compressedReachedMs.load();
        while (reached < ms && !g_compressedReachedMs.compare_exchange_weak(reached, ms)) {
        }
    }
    return time;
}

double RunClock::runMs() const
{
    if (m_virtual)
        return m_virtualMs;
    return double(steadyNowNs() - m_steadyOriginNs) / 1e6 / m_scale;
}

QDateTime RunClock::now() const
{
    return handOut(qint64(runMs()));
}

QDateTime RunClock::at(qint64 steadyNs) const
{
    if (m_virtual)
        return now();
    const double realMs = double(steadyNs - m_steadyOriginNs) / 1e6;
    return handOut(qint64(std::floor(realMs / m_scale)));
}

bool RunClock::sleepUntil(const QDateTime &until, const std::atomic_bool &running) const
{
    const double target = double(m_origin.msecsTo(until));
    if (m_virtual) {
        if (target <= m_virtualMs)
            return true;
        if (!running)
            return false;
        m_virtualMs = target;
        return true;
    }
    for (;;) {
        const double realLeftMs = (target - runMs()) * m_scale;
        if (realLeftMs <= 0)
            return true;
        if (!running)
            return false;
        const double sliceMs = std::min(realLeftMs, StopSliceMs);
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(sliceMs * 1000.0) + 1));
    }
}
