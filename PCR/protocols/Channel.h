#pragma once
// The configuration of one instrument channel, shared by the drivers and the
// wire codecs that turn it into commands.

#include <QString>

// One channel's configuration, sixteen texts in this order. The pages fill it
// with texts; each driver converts what it needs.
struct Struct_Channel {
    QString Channel;       // channel number as the instrument addresses it
    QString SensorType;    // "热电偶", "热敏电阻", "铂电阻", "直流电压", ...
    QString SensorModel;   // thermocouple/thermistor/PRT type, or a range
    QString Wiring;        // "二线制", "三线制", "四线制"
    QString Unit;          // "℃", "℉", or "Ohm" for resistance output
    QString JunctionType;  // "内部补偿", "外部补偿", "固定冷端"
    QString JunctionTemp;
    QString A;             // acquisition unit: probe coefficients B0..B3
    QString B;
    QString C;
    QString D;
    QString R0;            // R0, or Rtpw of an ITS-90 thermometer
    QString A4;
    QString B4;
    QString Gain;          // "1" when unused
    QString Offset;        // "0" when unused
};
