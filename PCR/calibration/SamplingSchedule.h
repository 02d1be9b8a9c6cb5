#pragma once
// Timing of one sampling phase: how many readings a duration takes, when each
// one is due, and the clock that keeps the schedule.

#include <QDateTime>
#include <QTime>

#include <atomic>

namespace SamplingSchedule {

// One reading at the start, then one per interval until the duration is
// covered: floor(seconds / interval) + 1. A null duration gives one reading.
int readingCount(const QTime &duration, double intervalSeconds);

// When reading index is due, in milliseconds after the start of sampling.
// Computed from the index, never accumulated, so read times cannot drift.
qint64 dueMs(int index, double intervalSeconds);

} // namespace SamplingSchedule

// Run time: the wall clock at construction advanced by a monotonic timer, so
// that a clock adjustment during a run moves no reading. The training seam
// Tool::waitScale() compresses run time: one run millisecond lasts `scale`
// real milliseconds, and a compressed clock starts no earlier than the last
// time an earlier one handed out, so that phases and runs never overlap.
// A scale of 0 makes run time stand still except in sleepUntil, which moves
// it on at once: a test then sees every reading at exactly its due time,
// however busy the machine is.
class RunClock
{
public:
    RunClock();
    explicit RunClock(double scale);

    QDateTime now() const;
    // Run time of a moment given in nanoseconds of the steady clock, the
    // clock on which the drivers note when a reply arrived
    // (DeviceLink::arrivalNow). A virtual clock has no real moments: it
    // answers its own now().
    QDateTime at(qint64 steadyNs) const;
    // Sleeps until run time reaches `until`, in slices of at most 100 ms real
    // time so that a stop request (running turning false) ends the wait
    // within a tenth of a second; the last slice ends on the due time, so
    // the slices cost no precision, and a worker waiting between readings
    // wakes ten times a second, not a hundred. True when the time was
    // reached, false when stopped first.
    bool sleepUntil(const QDateTime &until, const std::atomic_bool &running) const;

private:
    double runMs() const;
    bool compressed() const;
    QDateTime handOut(qint64 runMs) const;

    QDateTime m_origin;
    qint64 m_steadyOriginNs = 0;   // the steady clock at m_origin
    double m_scale;
    bool m_virtual;
    mutable double m_virtualMs = 0;   // run time of a virtual clock
};
