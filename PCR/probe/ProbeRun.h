#pragma once
// One automatic calibration or verification run as its worker thread carries
// it out: open and set up the acquisition unit, bath and standard, then take
// the remaining set points one by one (drive the bath, wait for stability,
// read the standard and every probe channel, hand the point over). The run
// touches no widget, chart, settings or database; it reports through
// ProbeRunEvents, and everything it needs was copied into its job before
// the thread started.

#include "devices/Device.h"
#include "devices/DeviceParameter.h"
#include "probe/ProbeProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

struct ProbeRunJob {
    ProbeRunKind kind = ProbeRunKind::Calibration;
    quint64 run = 0;                      // the page's run number
    DeviceParameter field;
    DeviceParameter criteria;
    DeviceParameter collection;
    QList<Struct_Channel> probeChannels;  // one per probe, built from the probe file
    Struct_Channel criteriaChannel;       // the standard's sensor
    QList<double> setPoints;
    QList<bool> liquids;                  // change the liquid after the point
    QStringList temperatures;             // standard temperatures of the points done before this run
    int delayMinutes = 0;
    double index = 0.0;
};

class ProbeRunEvents
{
public:
    virtual ~ProbeRunEvents() = default;
    virtual void setPointSent(double setPoint) = 0;
    // One reading of the standard during the stabilisation; span is shown
    // once the window is full (negative before).
    virtual void standardReading(const QDateTime &time, double value, double span) = 0;
    // Point k (from 1) is done: standard temperature with 4 decimals and the
    // channel values as the unit returned them.
    virtual void pointStored(int k, const QString &temperature, const QStringList &values) = 0;
    // Last call; the devices are closed. complete: every set point is done.
    virtual void ended(bool complete, const QString &message) = 0;
};

class ProbeRun
{
public:
    ProbeRun(Collection &unit, Field &bath, Criteria &standard, const ProbeRunJob &job,
             const std::atomic_bool &stop, ProbeRunEvents &events);

    void run();

    // Drives the bath to SetPoint and waits until the standard is stable and
    // the delay has run. False on a failure or a stop request.
    bool setFieldTemp(double SetPoint);

private:
    bool wait20s();
    bool readStandard(double &value);
    bool openStandard();

    Collection &m_unit;
    Field &m_bath;
    Criteria &m_standard;
    const ProbeRunJob m_job;
    const std::atomic_bool &m_stop;
    ProbeRunEvents &m_events;
};
