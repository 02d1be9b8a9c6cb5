#pragma once
// Records made up for the tests and the benchmark, as the registers keep
// them.

#include "core/Tool.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace SyntheticRecords {

// B0 (or R0), B1, B2 and B3 of one channel.
using Coefficients = std::array<QString, 4>;

// A probe file of `channels` thermistor channels CH101, CH102, … (numbers
// 101, 102, …), each of sensor type "热敏电阻-2W" and model "R(T)", parameter
// 0, gain 1 and offset 0, with the coefficients `coefficients` gives for the
// channel's index (from 0); dated 2024-01-01 08:00:00.
inline Tool::Struct_Standardizer probeFile(const QString &number, const QString &name, int channels,
                                           const std::function<Coefficients(int channel)> &coefficients)
{
    QStringList names, numbers, types, models, zeros, ones;
    std::array<QStringList, 4> b;
    for (int i = 0; i < channels; ++i) {
        names << QStringLiteral("CH%1").arg(101 + i);
        numbers << QString::number(101 + i);
        types << QStringLiteral("热敏电阻-2W");
        models << QStringLiteral("R(T)");
        zeros << QStringLiteral("0");
        ones << QStringLiteral("1");
        const Coefficients c = coefficients(i);
        for (size_t k = 0; k < b.size(); ++k)
            b[k] << c[k];
    }
    Tool::Struct_Standardizer s;
    s.Number = number;
    s.Name = name;
    s.NumberChannels = QString::number(channels);
    s.TimeDate = QStringLiteral("2024-01-01 08:00:00");
    s.ChannelNames = names.join(',');
    s.ChannelNumbers = numbers.join(',');
    s.SensorTypes = types.join(',');
    s.SensorModels = models.join(',');
    s.Parameters = zeros.join(',');
    s.Gains = ones.join(',');
    s.Offsets = zeros.join(',');
    s.B0_R0 = b[0].join(',');
    s.B1 = b[1].join(',');
    s.B2 = b[2].join(',');
    s.B3 = b[3].join(',');
    return s;
}

} // namespace SyntheticRecords
