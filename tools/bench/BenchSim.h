#pragma once
// The acquisition-unit simulator as a child process (so its CPU and its
// event loop are not the program's), and a probe file for its channels.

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

} // namespace BenchSim
