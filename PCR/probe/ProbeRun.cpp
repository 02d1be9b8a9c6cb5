/*
 * Drives one calibration or verification run: it opens and configures the three devices, then for
 * each remaining set point waits for a stable bath and reads the standard and the probes. run() is
 * the entry point, and a step that fails ends the run with a message. Finished points and readings
 * go out through the events object as they occur, and ended() is called once, after the devices
 * are closed. The stop flag is polled between waiting periods, so a stop takes effect at the next
 * check.
 */
#include "probe/ProbeRun.h"

#include "core/Tool.h"
#include "probe/ProbeChannels.h"
#include "probe/StabilityWindow.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

constexpr int PeriodMs = 1000;
// 20 periods of 1000 ms make one 20 s reading interval; the short period lets a stop be noticed
// without waiting out the interval.
constexpr int PeriodsPerReading = 20;

} // namespace

ProbeRun::ProbeRun(Collection &unit, Field &bath, Criteria &standard, const ProbeRunJob &job,
                   const std::atomic_bool &stop, ProbeRunEvents &events)
    : m_unit(unit), m_bath(bath), m_standard(standard), m_job(job), m_stop(stop), m_events(events)
{
}

bool ProbeRun::wait20s()
{
    for (int i = 0; i < PeriodsPerReading; ++i) {
        Tool::Delay(PeriodMs);
        if (m_stop)
            return false;
    }
    return true;
}

// A standard that keeps its last value (the Bluetooth LE thermometer) refuses
// it itself once it has grown old, so every reading here is a fresh one.
bool ProbeRun::readStandard(double &value)
{
    return m_standard.ReadTemperature(value) && std::isfinite(value);
}

// Returns true once the bath has been stable and the extra delay has passed. False covers a
// refused set point, a failed reading and a stop alike; run() tells the stop apart by the flag.
bool ProbeRun::setFieldTemp(double SetPoint)
{
    if (!m_bath.SetTemperature(SetPoint))
        return false;
    m_events.setPointSent(SetPoint);
    qDebug() << "稳定指标：" << m_job.index;

    // A new window for each set point, so that readings taken at the previous temperature cannot
    // count towards stability.
    StabilityWindow window;
    auto takeReading = [&]() {
        if (!wait20s())
            return false;
        double value = 0;
        // The flag is tested again after the reading, since a stop may arrive while the standard
        // is answering.
        if (!readStandard(value) || m_stop)
            return false;
        window.add(value);
        // A span of -1 tells the receiver that the window is not yet full.
        m_events.standardReading(QDateTime::currentDateTime(), value, window.full() ? window.span() : -1.0);
        return true;
    };

    for (;;) {
        if (!takeReading())
            return false;
        if (window.stable(m_job.index))
            break;
    }
    qDebug() << "稳定延迟时间：" << m_job.delayMinutes;
    // Three readings of 20 s make a minute, so a delay of 10 minutes takes 30 readings. They are
    // still reported, but stability is not tested again.
    for (int i = 0; i < 3 * m_job.delayMinutes; ++i) {
        if (!takeReading())
            return false;
    }
    return true;
}

// A Bluetooth standard gets up to six attempts, the first at once and five more after a pause
// each; other modes get one.
bool ProbeRun::openStandard()
{
    const DeviceParameter &p = m_job.criteria;
    if (m_standard.Open(p.Mode, p.IP, p.Port))
        return true;
    if (p.Mode != Device::modeBluetooth())
        return false;
    // The Bluetooth LE driver makes one connection step per call. The time
    // between the calls is the thermometer's to answer: training does not
    // shorten it.
    for (int i = 0; i < 5; ++i) {
        Tool::DelayForAnswer(1000);
        if (m_standard.Open(p.Mode, p.IP, p.Port))
            return true;
    }
    return false;
}

void ProbeRun::run()
{
    const bool calibration = m_job.kind == ProbeRunKind::Calibration;
    QString message;
    QStringList temperatures = m_job.temperatures;
    int done = temperatures.size();
    const int total = m_job.setPoints.size();

    // The first failing step sets the message and skips those after it. All three devices are
    // opened before any is configured.
    if (!m_unit.Open(m_job.collection.Mode, m_job.collection.IP, m_job.collection.Port))
        message = QStringLiteral("采集设备打开失败!");
    else if (!m_bath.Open(m_job.field.Mode, m_job.field.IP, m_job.field.Port))
        message = QStringLiteral("温场设备打开失败!");
    else if (!openStandard())
        message = QStringLiteral("温度标准打开失败!");
    else if (!m_bath.Init())
        message = QStringLiteral("温场设备设置失败!");
    else if (m_job.probeChannels.isEmpty() || !m_unit.SetChannels(m_job.probeChannels))
        message = QStringLiteral("采集设备设置失败!");
    else if (!m_standard.SetChannel(m_job.criteriaChannel))
        message = QStringLiteral("标准器设置失败!");

    if (message.isEmpty()) {
        // Resumes after the points already in the job: with 2 temperatures given, the first k is
        // 3.
        for (int k = done + 1; k <= total && k <= ProbeMaxPoints; ++k) {
            if (!setFieldTemp(m_job.setPoints.at(k - 1))) {
                message = QStringLiteral("温场设备设置失败!");
                break;
            }
            double t = 0;
            if (!readStandard(t)) {
                message = QStringLiteral("标准温度获取失败!");
                break;
            }
            QStringList values;
            // The count must match the channels, because the values are matched to probes by
            // position and a bad index is looked up in probeChannels below.
            if (!m_unit.ReadValues(values) || values.size() != m_job.probeChannels.size()) {
                message = calibration ? QStringLiteral("采集器阻值获取失败!") : QStringLiteral("采集器温度获取失败!");
                break;
            }
            // Refused here, not by the fit at the end: the points before it
            // stay good, and the run can go on once the probe is seen to.
            const int bad = ProbeChannels::firstUnusableValue(values, calibration);
            if (bad >= 0) {
                message = QCoreApplication::translate("Thermistor", "通道%1读数无效：%2")
                              .arg(m_job.probeChannels.at(bad).Channel, values.at(bad));
                qWarning().noquote() << "通道" << m_job.probeChannels.at(bad).Channel << "读数无效:" << values.at(bad);
                break;
            }
            const QString text = QString::number(t, 'f', 4);
            temperatures << text;
            // Advanced only after both readings have passed their checks, so a failed point is
            // measured again when the run is continued.
            done = k;
            m_events.pointStored(k, text, values);
            qDebug() << "标准温度 = " << temperatures;
            qDebug() << (calibration ? "电阻值   = " : "通道温度 = ") << values;
            // Pausing for a liquid change ends the run as incomplete, with the point already
            // reported; a later run given the stored temperatures goes on at the next one. After
            // the last point there is nothing to change for.
            if (m_job.liquids.value(k - 1) && k < total) {
                message = QStringLiteral("请更换液体!");
                break;
            }
        }
    }

    // Reached after success and failure alike, so no device stays open when ended() is reported.
    m_unit.Close();
    m_bath.Close();
    m_standard.Close();

    const bool complete = message.isEmpty() && done >= total;
    // A stop makes the waits return false, which run() first records as a bath failure; the stop
    // message replaces it here. A run that finished all its points stays complete even if the flag
    // is set.
    if (!complete && m_stop)
        message = QStringLiteral("手动终止!");
    else if (!complete && message.isEmpty())
        message = QStringLiteral("手动终止!");
    m_events.ended(complete, message);
}
