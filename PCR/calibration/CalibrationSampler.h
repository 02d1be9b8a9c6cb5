#pragma once
// One phase of a calibration run, as the worker thread carries it out: open
// the acquisition unit, load the probe file's channels, wait for the start
// time, then read every channel once per interval until the duration is
// covered or the run is stopped. The sampler touches no widget, chart or
// database; it reports through SamplingEvents.

#include "devices/Device.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>

#include <atomic>

// Everything one phase needs, copied when the phase starts: the worker never
// reads the page's members, so a late result always belongs to its own run.
struct SamplingJob {
    quint64 run = 0;                   // the page's run number
    QString name;                      // CalibrationName of the run
    QString model;                     // phase tag of its samples
    double interval = 1.0;             // seconds
    QTime duration;                    // null counts as 0
    QDateTime start;                   // sampling never begins before this
    Tool::Struct_Electrometer meter;   // connection settings
    Tool::Struct_Standardizer probes;  // channels and coefficients
    QString unit;                      // temperature-unit setting
};

enum class SamplingEnd {
    OpenFailed,    // the acquisition unit did not open
    SetupFailed,   // the channels could not be loaded
    Covered,       // the duration is covered
    Stopped,       // the running flag turned false
    CommFailure,   // a reading failed or had the wrong number of values
};

class SamplingEvents
{
public:
    virtual ~SamplingEvents() = default;
    // Sampling begins now; reading i is asked for at start + i × interval,
    // or as soon after as the link allows.
    virtual void samplingStarted(const QDateTime &start) = 0;
    // Reading index; time is the moment its reply arrived (the moment of the
    // reading, whatever held the request up); values in ℃ as the unit
    // reports them.
    virtual void sample(int index, const QDateTime &time, const QStringList &values) = 0;
    // Just before ended(CommFailure) when the unit answered but a channel
    // gave no valid value in any attempt (an open probe): the channel's name
    // in the probe file. Not called when the link failed.
    virtual void channelFailed(const QString &channel) { Q_UNUSED(channel) }
    // Called once, last; the acquisition unit has been closed.
    virtual void ended(SamplingEnd end, int readings) = 0;
};

class CalibrationSampler
{
public:
    CalibrationSampler(Collection &unit, const SamplingJob &job, const std::atomic_bool &running,
                       SamplingEvents &events);

    void run();

    // Builds one channel record per probe and sends them to the unit.
    bool SetCollection();
    // One reading; false when it failed or has the wrong number of values.
    bool Collect(QStringList &values);

    static QList<Struct_Channel> channelRecords(const Tool::Struct_Standardizer &probes,
                                                const QString &unit);

private:
    void finish(SamplingEnd end, int readings);
    QString channelName(int position) const;

    Collection &m_unit;
    const SamplingJob m_job;
    const std::atomic_bool &m_running;
    SamplingEvents &m_events;
};
