#pragma once
// A probe calibration made under the training scale, or against the built-in
// fake of the Bluetooth LE thermometer, stores coefficients that come from no
// real bath or thermometer. Such a run says so where it starts: in the log
// and in the audit trail. A real run writes neither.

#include "devices/DeviceParameter.h"

#include <QString>

namespace SimulatedRun {

// The standard is the built-in fake thermometer (config.ini
// "Bluetooth/Backend=fake").
bool simulatedStandard(const DeviceParameter &criteria);

// What makes the run not real, as it stands in the audit trail; empty for a
// real run.
QString note(const DeviceParameter &criteria);

// For a run that is not real: the log line and the audit entry of its start,
// `what` being the operation ("开始探头校准" and the like) and `probeFile`
// the probe file's name. Nothing for a real run. GUI thread.
void recordStart(const QString &what, const QString &probeFile, const DeviceParameter &criteria);

} // namespace SimulatedRun
