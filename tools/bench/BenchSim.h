#pragma once
// The acquisition-unit simulator as a child process (so its CPU and its
// event loop are not the program's), a probe file for its channels and the
// sampling job that reads them.

#include "calibration/CalibrationSampler.h"
#include "core/Tool.h"

#include <QProcess>
#include <QString>

namespace BenchSim {

QString program();
// Starts the simulator on a free TCP port; the port, or 0. `options` are
// added to its command line.
int start(QProcess &sim, const QStringList &options = {});
void stop(QProcess &sim);
Tool::Struct_Standardizer probes(int channels);

// What the sampling sections read: this many channels, this often (seconds).
constexpr int Channels = 16;
constexpr double Interval = 0.3;
// Uniformity samples of the run "bench", all channels of the simulator
// listening on `port`, every Interval for `seconds`, starting now.
SamplingJob samplingJob(int port, int seconds);

} // namespace BenchSim
