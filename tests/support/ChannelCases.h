/*
 * Builds a table of test rows, each pairing a filled Struct_Channel with the exact command lines
 * expected for it, in order. addRows() starts from channel(), changes single fields where a case
 * needs it, and ends the expected list with scale() for the default gain and offset. The caller is
 * a _data function: addRows() adds the columns itself, and the test fetches them as "channel" and
 * "lines".
 */
#pragma once
// The 1586A channel configurations and the lines each must produce (after
// "*RST" and "RATE FAST", without line ends). Shared by the protocol test and
// the end-to-end test against the simulator's record.

#include "devices/Device.h"

#include <QStringList>
#include <QTest>

// Needed for addColumn and QFETCH, which carry the struct by its meta type.
Q_DECLARE_METATYPE(Struct_Channel)

namespace ChannelCases {

// Fills in values that differ from each other, so an expected line shows which field went where.
// They are strings and reappear unchanged in the commands: "3.9083E-03" is not reformatted.
// Junction fields are not set here; thermocouple rows add them.
inline Struct_Channel channel(const QString &number, const QString &type, const QString &model,
                              const QString &wiring = QString(), const QString &unit = QStringLiteral("℃"))
{
    Struct_Channel c;
    c.Channel = number;
    c.SensorType = type;
    c.SensorModel = model;
    c.Wiring = wiring;
    c.Unit = unit;
    c.A = "3.9083E-03";
    c.B = "-5.775E-07";
    c.C = "-4.183E-12";
    c.D = "1.5E-15";
    c.R0 = "25.5";
    c.A4 = "-1.2E-04";
    c.B4 = "2.1E-05";
    c.Gain = "1";
    c.Offset = "0";
    return c;
}

// These three lines close each expected list. The values 1 and 0 match channel()'s Gain and
// Offset, so a row that changes those has to spell the lines out itself, as the last one does.
inline QStringList scale(const QString &ch)
{
    return {"CALC:SCAL:STAT ON,(@" + ch + ")", "CALC:SCAL:GAIN 1,(@" + ch + ")",
            "CALC:SCAL:OFFS 0,(@" + ch + ")"};
}

// Columns: channel (Struct_Channel), lines (QStringList).
// With wireOnly, one row per sensor type (each costs seconds on the wire).
inline void addRows(bool wireOnly)
{
    QTest::addColumn<Struct_Channel>("channel");
    QTest::addColumn<QStringList>("lines");
    const QString on = QStringLiteral("ROUT:CHAN:STAT ON,(@101)");

    // Four wires select FRTD. The row covers R0 in the RTPW line, A to D in the HIGH line, and A4
    // with B4 in the LOW line.
    Struct_Channel c = channel("101", "铂电阻", "ITS90", "四线制");
    QTest::newRow("PRT ITS90 4-wire") << c << (QStringList{"UNIT:TEMP C", on, "TEMP:FRTD:TYPE SPRT,(@101)",
        "TEMP:FRTD:SPRT:RTPW 25.5,(@101)",
        "TEMP:FRTD:SPRT:COEF:HIGH 3.9083E-03,-5.775E-07,-4.183E-12,1.5E-15,(@101)",
        "TEMP:FRTD:SPRT:COEF:LOW -1.2E-04,2.1E-05,(@101)"} + scale("101"));

    // Type K expects no COEF line, unlike S, R and POLY further down.
    c = channel("101", "热电偶", "K");
    c.JunctionType = "内部补偿";
    QTest::newRow("TC K internal") << c << (QStringList{"UNIT:TEMP C", on, "TEMP:TC:TYPE K,(@101)",
        "TEMP:TC:RJUN:TYPE INT,(@101)"} + scale("101"));

    // With "Ohm" the UNIT:TEMP line is absent and CALC:RES ON follows the coefficients instead.
    c = channel("101", "热敏电阻", "R(T)", "四线制", "Ohm");
    QTest::newRow("thermistor R(T) 4-wire ohm") << c << (QStringList{on, "TEMP:FTH:TYPE RPOL,(@101)",
        "TEMP:FTH:RPOL:COEF 3.9083E-03,-5.775E-07,-4.183E-12,1.5E-15,(@101)",
        "TEMP:FTH:CALC:RES ON,(@101)"} + scale("101"));

    c = channel("101", "直流电压", "10V", QString(), "℉");
    QTest::newRow("DC volt 10V, F") << c << (QStringList{"UNIT:TEMP F", on, "VOLT:RANG 10,(@101)"} + scale("101"));
    QTest::newRow("AC volt auto") << channel("101", "交流电压", "自动")
        << (QStringList{"UNIT:TEMP C", on, "VOLT:AC:RANG:AUTO ON,(@101)"} + scale("101"));
    // Current ranges are expected in amperes with an exponent: 100μA becomes 1e-04 and 10mA
    // becomes 1e-02. Voltage ranges are plain numbers, such as 10 or 0.1.
    QTest::newRow("DC current 100uA") << channel("101", "直流电流", "100μA")
        << (QStringList{"UNIT:TEMP C", on, "CURR:RANG 1e-04,(@101)"} + scale("101"));
    QTest::newRow("AC current 10mA") << channel("101", "交流电流", "10mA")
        << (QStringList{"UNIT:TEMP C", on, "CURR:AC:RANG 1e-02,(@101)"} + scale("101"));
    QTest::newRow("resistance 4-wire 1MΩ") << channel("101", "电阻", "1MΩ", "四线制")
        << (QStringList{"UNIT:TEMP C", on, "FRES:RANG 1e+06,(@101)"} + scale("101"));
    QTest::newRow("frequency") << channel("101", "频率", QString())
        << (QStringList{"UNIT:TEMP C", on, "CONF:FREQ(@101)"} + scale("101"));
    // The nine rows above are the short set. Rows added below this point are left out when
    // wireOnly is set.
    if (wireOnly)
        return;

    // Thermocouples.
    c = channel("102", "热电偶", "S");
    // A fixed junction needs two lines, the type FIX and then the temperature, taken as written:
    // "0.01".
    c.JunctionType = "固定冷端";
    c.JunctionTemp = "0.01";
    QTest::newRow("TC S fixed junction") << c << (QStringList{"UNIT:TEMP C", "ROUT:CHAN:STAT ON,(@102)",
        "TEMP:TC:TYPE S,(@102)", "TEMP:TC:S:COEF 3.9083E-03,-5.775E-07,-4.183E-12,1.5E-15,(@102)",
        "TEMP:TC:RJUN:TYPE FIX,(@102)", "TEMP:TC:RJUN 0.01,(@102)"} + scale("102"));
    // channel() returns a new struct, so the fixed junction of the previous row does not carry
    // over.
    c = channel("101", "热电偶", "R");
    c.JunctionType = "外部补偿";
    QTest::newRow("TC R external") << c << (QStringList{"UNIT:TEMP C", on, "TEMP:TC:TYPE R,(@101)",
        "TEMP:TC:R:COEF 3.9083E-03,-5.775E-07,-4.183E-12,1.5E-15,(@101)",
        "TEMP:TC:RJUN:TYPE EXT,(@101)"} + scale("101"));
    // POLY takes seven values, A to D followed by R0, A4 and B4, where S and R take four. A
    // junction type that is not recognised adds no RJUN line.
    c = channel("101", "热电偶", "POLY");
    c.JunctionType = "其他";
    QTest::newRow("TC POLY, unknown junction") << c << (QStringList{"UNIT:TEMP C", on, "TEMP:TC:TYPE POLY,(@101)",
        "TEMP:TC:POLY:COEF 3.9083E-03,-5.775E-07,-4.183E-12,1.5E-15,25.5,-1.2E-04,2.1E-05,(@101)"} + scale("101"));
    // The junction is set to fixed on purpose: on channel 001 it must be ignored, and the text
    // "not used" would show up in the lines if it were not.
    c = channel("001", "热电偶", "T");
    c.JunctionType = "固定冷端";
    c.JunctionTemp = "not used";
    QTest::newRow("TC on 001: no junction") << c << (QStringList{"UNIT:TEMP C", "ROUT:CHAN:STAT ON,(@001)",
        "TEMP:TC:TYPE T,(@001)"} + scale("001"));

    // Thermistors.
    QTest::newRow("thermistor 2.252k 2-wire") << channel("101", "热敏电阻", "2.252kΩ", "二线制")
        << (QStringList{"UNIT:TEMP C", on, "TEMP:THER:TYPE R2K2,(@101)"} + scale("101"));
    QTest::newRow("thermistor 5k 4-wire") << channel("101", "热敏电阻", "5kΩ", "四线制")
        << (QStringList{"UNIT:TEMP C", on, "TEMP:FTH:TYPE R5K,(@101)"} + scale("101"));
    QTest::newRow("thermistor 10k 3-wire: no prefix") << channel("101", "热敏电阻", "10kΩ", "三线制")
        << (QStringList{"UNIT:TEMP C", on, "TYPE R10K,(@101)"} + scale("101"));
    // An unknown model drops the TYPE line only; channel, unit and scaling lines remain.
    QTest::newRow("thermistor unknown model") << channel("101", "热敏电阻", "50kΩ", "二线制")
        << (QStringList{"UNIT:TEMP C", on} + scale("101"));

    // Platinum thermometers.
    QTest::newRow("PT385 2-wire") << channel("101", "铂电阻", "PT385", "二线制")
        << (QStringList{"UNIT:TEMP C", on, "TEMP:RTD:TYPE A385,(@101)", "TEMP:RTD:A385:RZER 25.5,(@101)"} + scale("101"));
    QTest::newRow("PT392 3-wire") << channel("101", "铂电阻", "PT392", "三线制")
        << (QStringList{"UNIT:TEMP C", on, "TEMP:TRTD:TYPE A392,(@101)", "TEMP:TRTD:A392:RZER 25.5,(@101)"} + scale("101"));
    // CVD is sent as ABC with three coefficients, so D is left out. "Ohm" again removes the unit
    // line, but here no CALC:RES line takes its place.
    QTest::newRow("CVD 4-wire, ohm") << channel("101", "铂电阻", "CVD", "四线制", "Ohm")
        << (QStringList{on, "TEMP:FRTD:TYPE ABC,(@101)", "TEMP:FRTD:ABC:RZER 25.5,(@101)",
            "TEMP:FRTD:ABC:COEF 3.9083E-03,-5.775E-07,-4.183E-12,(@101)"} + scale("101"));
    QTest::newRow("PRT unknown model") << channel("101", "铂电阻", "PT1000", "四线制")
        << (QStringList{"UNIT:TEMP C", on, "TEMP:FRTD:TYPE ,(@101)"} + scale("101"));

    // Ranges.
    QTest::newRow("DC volt 100mV") << channel("101", "直流电压", "100mV")
        << (QStringList{"UNIT:TEMP C", on, "VOLT:RANG 0.1,(@101)"} + scale("101"));
    // 200V is not a known range, so no VOLT line is expected.
    QTest::newRow("DC volt unknown range") << channel("101", "直流电压", "200V")
        << (QStringList{"UNIT:TEMP C", on} + scale("101"));
    // Resistance ranges keep the exponent form even for small values: 100Ω gives 1e+02, and two
    // wires give RES instead of FRES.
    QTest::newRow("resistance 2-wire 100Ω") << channel("101", "电阻", "100Ω", "二线制")
        << (QStringList{"UNIT:TEMP C", on, "RES:RANG 1e+02,(@101)"} + scale("101"));
    QTest::newRow("resistance auto, no wiring") << channel("101", "电阻", "自动")
        << (QStringList{"UNIT:TEMP C", on, ":AUTO ON,(@101)"} + scale("101"));
    QTest::newRow("unknown sensor type") << channel("101", "湿度", "x")
        << (QStringList{"UNIT:TEMP C", on} + scale("101"));

    // Unit "K" yields no UNIT:TEMP line, just as "Ohm" does. Gain and offset differ from the
    // defaults to show that the channel's own values are sent, with sign and digits unchanged.
    c = channel("101", "直流电压", "1V", QString(), "K");
    c.Gain = "1.0002";
    c.Offset = "-0.015";
    QTest::newRow("no unit line, gain and offset") << c << QStringList{on, "VOLT:RANG 1,(@101)",
        "CALC:SCAL:STAT ON,(@101)", "CALC:SCAL:GAIN 1.0002,(@101)", "CALC:SCAL:OFFS -0.015,(@101)"};
}

} // namespace ChannelCases
