/*
 * Works out what makes a probe run not real, words it, and writes it to the log and the audit
 * trail when the run starts. An empty note stands for a real run and ends recordStart early.
 */
#include "probe/SimulatedRun.h"

#include "core/Tool.h"
#include "devices/BleBackends.h"
#include "devices/Instruments.h"

#include <QDebug>

namespace SimulatedRun {

bool simulatedStandard(const DeviceParameter &criteria)
{
    // The fake backend alone does not count while another standard is chosen.
    return criteria.Name == QLatin1String(Instruments::Tavro4309A) && BleBackends::fakeSelected();
}

QString note(const DeviceParameter &criteria)
{
    QString text = Tool::trainingMark();
    if (simulatedStandard(criteria))
        text += QStringLiteral("（标准器为内置模拟温度计）");
    return text;
}

void recordStart(const QString &what, const QString &probeFile, const DeviceParameter &criteria)
{
    const QString simulated = note(criteria);
    if (simulated.isEmpty())
        return;
    const QString details = what + QStringLiteral("：") + probeFile + QStringLiteral("。") + simulated;
    qWarning().noquote() << details;
    Tool::SaveAuditLog(Tool::Audit::Calibrate, details);
}

} // namespace SimulatedRun
