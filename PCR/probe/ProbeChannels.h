#pragma once
// Channel records sent to the acquisition unit (one per probe, from the
// probe file) and to the standard (from the standard's sensor settings).

#include "core/Tool.h"
#include "devices/Device.h"

#include <QList>
#include <QString>

namespace ProbeChannels {

// One record per item of ChannelNumbers. False (and error set) when the
// probe file has no channels or one of its lists holds fewer items than
// ChannelNumbers: a channel must never be configured from a neighbour's or
// from a made-up value.
bool probeRecords(const Tool::Struct_Standardizer &probes, bool resistance, QList<Struct_Channel> &records,
                  QString &error);

// The standard's sensor as the page or the settings describe it.
struct StandardSensor {
    QString channel;   // "CH101"
    QString mode;      // "ITS90-4W"
    QString R0, A4, B4, A, B, C, D;
};
Struct_Channel criteriaRecord(const StandardSensor &sensor);

// Probe values as the acquisition unit returned them for one point: each
// must be a number, and a resistance must be above zero (the fit takes its
// logarithm). The index of the first value that cannot be stored, -1 when
// all can.
int firstUnusableValue(const QStringList &values, bool resistance);

} // namespace ProbeChannels
