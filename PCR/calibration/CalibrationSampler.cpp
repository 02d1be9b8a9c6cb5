/*
 * Carries out one sampling phase and hands its results to the events object. run() goes in a fixed
 * order: open the unit, load the channels, wait for the start time, then wait, read and report
 * until the reading count is reached. The running flag is only read here; once it turns false the
 * loop ends between readings. After a successful open, each way out closes the unit before
 * finish() reports the end.
 */
#include "calibration/CalibrationSampler.h"

#include "calibration/SamplingSchedule.h"
#include "registers/ProbeCoefficients.h"

#include <QDebug>

CalibrationSampler::CalibrationSampler(Collection &unit, const SamplingJob &job,
                                       const std::atomic_bool &running, SamplingEvents &events)
    : m_unit(unit), m_job(job), m_running(running), m_events(events)
{
}

QList<Struct_Channel> CalibrationSampler::channelRecords(const Tool::Struct_Standardizer &probes,
                                                         const QString &unit)
{
    // The names set the number of records. Coefficients are matched by position, and value(i)
    // gives a default where a list is shorter instead of reading past its end.
    const QStringList names = probes.ChannelNames.split(',');
    const ProbeCoefficients::Lists coefficients = ProbeCoefficients::fromRecord(probes);
    QList<Struct_Channel> records;
    for (int i = 0; i < names.size(); ++i) {
        Struct_Channel ch;
        ch.Channel = names.at(i);
        ch.SensorType = QStringLiteral("热敏电阻");
        ch.SensorModel = QStringLiteral("R(T)");
        ch.Wiring = QStringLiteral("二线制");
        ch.Unit = unit;
        ch.A = coefficients.B0.value(i);
        ch.B = coefficients.B1.value(i);
        ch.C = coefficients.B2.value(i);
        ch.D = coefficients.B3.value(i);
        ch.Gain = QStringLiteral("1");
        ch.Offset = QStringLiteral("0");
        records.append(ch);
    }
    return records;
}

bool CalibrationSampler::SetCollection()
{
    return m_unit.SetChannels(channelRecords(m_job.probes, m_job.unit));
}

bool CalibrationSampler::Collect(QStringList &values)
{
    if (!m_unit.ReadValues(values))
        return false;
    return values.size() == m_job.probes.NumberChannels.toInt();
}

void CalibrationSampler::finish(SamplingEnd end, int readings)
{
    m_events.ended(end, readings);
}

// The probe file's name for the channel at a position, or its number from 1
// when the file names fewer channels.
QString CalibrationSampler::channelName(int position) const
{
    // value() gives an empty text past the last name, so with "A,B" position 2 becomes "3".
    const QString name = m_job.probes.ChannelNames.split(',').value(position).trimmed();
    return name.isEmpty() ? QString::number(position + 1) : name;
}

void CalibrationSampler::run()
{
    const RunClock clock;
    const Tool::Struct_Electrometer &meter = m_job.meter;
    if (!m_unit.Open(meter.SignalMode, meter.IP_COM, meter.Port_BaudRate)) {
        qWarning().noquote() << QStringLiteral("串口打开失败!");
        finish(SamplingEnd::OpenFailed, 0);
        return;
    }
    if (!SetCollection()) {
        m_unit.Close();
        finish(SamplingEnd::SetupFailed, 0);
        return;
    }
    if (!clock.sleepUntil(m_job.start, m_running)) {
        m_unit.Close();
        finish(SamplingEnd::Stopped, 0);
        return;
    }

    qInfo().noquote() << QStringLiteral("开始采集");
    // Due times count from this moment, not from the planned start, so a unit that was slow to
    // open does not begin with a burst of overdue readings.
    const QDateTime start = clock.now();
    m_events.samplingStarted(start);
    const int count = SamplingSchedule::readingCount(m_job.duration, m_job.interval);
    int readings = 0;
    while (readings < count && m_running) {
        // Counted from the start rather than from the previous reading, so one late reply does not
        // push all later readings back.
        const QDateTime due = start.addMSecs(SamplingSchedule::dueMs(readings, m_job.interval));
        if (!clock.sleepUntil(due, m_running))
            break;
        QStringList values;
        if (!Collect(values)) {
            const int refused = m_unit.refusedChannel();
            m_unit.Close();
            // Below 0 no channel is named, and the receiver gets only the end.
            if (refused >= 0) {
                const QString channel = channelName(refused);
                qWarning().noquote() << QStringLiteral("通道%1无有效测量值").arg(channel);
                m_events.channelFailed(channel);
            }
            finish(SamplingEnd::CommFailure, readings);
            return;
        }
        // A reading is of the moment its reply arrived. The request may have
        // been repeated after bad frames; its due time says nothing about
        // when the unit measured.
        const qint64 arrived = m_unit.lastReadingArrival();
        const QDateTime taken = arrived >= 0 ? clock.at(arrived) : clock.now();
        m_events.sample(readings, taken, values);
        ++readings;
    }
    m_unit.Close();
    // The count decides, not the flag: a stop that arrives after the last reading still reports
    // Covered, while 4 of 10 readings report Stopped.
    finish(readings == count ? SamplingEnd::Covered : SamplingEnd::Stopped, readings);
}
