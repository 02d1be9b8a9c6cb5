/*
 * Turns a channel record into SCPI lines and takes the instrument's replies apart. channelLines
 * lets a Builder collect the commands together with the texts that must be numbers, checks those,
 * adds the channel suffix, checks the finished lines and only then hands them out, so the caller
 * gets all lines or none. The tables map the page's texts to SCPI words, and commands are made by
 * plain joining, so blanks and commas inside the table texts matter.
 */
#include "protocols/Fluke1586AProtocol.h"

#include <cmath>

namespace Fluke1586A {
namespace {

struct Choice {
    const char *key;
    const char *text;
};

// The key must match exactly. No match gives null, which text() turns into an empty text and
// range() takes as a reason to add no command.
template <size_t N>
const char *lookup(const Choice (&table)[N], const QString &key)
{
    for (const Choice &c : table)
        if (key == QString::fromUtf8(c.key))
            return c.text;
    return nullptr;
}

const Choice Rates[] = {{"快速", "FAST"}, {"中速", "MED"}, {"慢速", "SLOW"}};

// The suffix is joined straight onto the prefix: "1V" gives "VOLT:RANG 1," and "自动" gives
// "VOLT:RANG:AUTO ON,". That is why the numbers start with a blank and the automatic entry does
// not.
const Choice VoltageRanges[] = {{"100mV", " 0.1,"}, {"1V", " 1,"}, {"10V", " 10,"}, {"50V", " 50,"},
                                {"100V", " 100,"}, {"150V", " 150,"}, {"自动", ":AUTO ON,"}};
const Choice CurrentRanges[] = {{"100μA", " 1e-04,"}, {"1mA", " 1e-03,"}, {"10mA", " 1e-02,"},
                                {"100mA", " 1e-01,"}, {"自动", ":AUTO ON,"}};
const Choice ResistanceRanges[] = {{"100Ω", " 1e+02,"}, {"1kΩ", " 1e+03,"}, {"10kΩ", " 1e+04,"},
                                   {"100kΩ", " 1e+05,"}, {"1MΩ", " 1e+06,"}, {"10MΩ", " 1e+07,"},
                                   {"自动", ":AUTO ON,"}};

const Choice ThermistorTypes[] = {{"2.252kΩ", "R2K2"}, {"5kΩ", "R5K"}, {"10kΩ", "R10K"}, {"R(T)", "RPOL"}};
const Choice ThermistorPrefixes[] = {{"二线制", "TEMP:THER:"}, {"四线制", "TEMP:FTH:"}};
const Choice RtdPrefixes[] = {{"二线制", "TEMP:RTD:"}, {"三线制", "TEMP:TRTD:"}, {"四线制", "TEMP:FRTD:"}};
const Choice RtdTypes[] = {{"PT385", "A385"}, {"PT392", "A392"}, {"CVD", "ABC"}, {"ITS90", "SPRT"}};
const Choice ResistancePrefixes[] = {{"二线制", "RES:RANG"}, {"四线制", "FRES:RANG"}};
const Choice Junctions[] = {{"内部补偿", "INT"}, {"外部补偿", "EXT"}, {"固定冷端", "FIX"}};

bool isNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Commands of one channel as they are built, and the record texts that must
// be numbers for them to mean anything.
struct Builder {
    // A reference, so the record must outlive the builder.
    const Struct_Channel &ch;
    QStringList commands;
    QStringList numbers;

    void add(const QString &command) { commands << command; }
    // prefix + each value followed by ","; the values must be numbers
    void addValues(const QString &prefix, const QStringList &values)
    {
        // Gain "1" gives "CALC:SCAL:GAIN 1,"; the last comma separates the values from the
        // "(@101)" added later. The texts go out as typed, which is why they are also kept in
        // numbers for the check.
        QString command = prefix;
        for (const QString &v : values)
            command += v + ',';
        numbers += values;
        add(command);
    }

    void thermocouple()
    {
        const QString p = QStringLiteral("TEMP:TC:");
        add(p + "TYPE " + ch.SensorModel + ',');
        // Types S and R send four coefficients under their own letter. POLY needs seven and
        // borrows R0, A4 and B4 for the last three; other types send none.
        if (ch.SensorModel == "S" || ch.SensorModel == "R")
            addValues(p + ch.SensorModel + ":COEF ", {ch.A, ch.B, ch.C, ch.D});
        else if (ch.SensorModel == "POLY")
            addValues(p + "POLY:COEF ", {ch.A, ch.B, ch.C, ch.D, ch.R0, ch.A4, ch.B4});
        if (ch.Channel == "001")
            return;   // the internal reference channel has no junction of its own
        // A junction text that is not in the table leaves the junction commands out; the type
        // command above still goes out.
        const QString junction = text(lookup(Junctions, ch.JunctionType));
        if (junction.isEmpty())
            return;
        add("TEMP:TC:RJUN:TYPE " + junction + ',');
        if (junction == "FIX")
            addValues(QStringLiteral("TEMP:TC:RJUN "), {ch.JunctionTemp});
    }

    void thermistor()
    {
        const QString p = text(lookup(ThermistorPrefixes, ch.Wiring));
        const QString type = text(lookup(ThermistorTypes, ch.SensorModel));
        if (!type.isEmpty())
            add(p + "TYPE " + type + ',');
        if (type == "RPOL")
            addValues(p + "RPOL:COEF ", {ch.A, ch.B, ch.C, ch.D});
        // "Ohm" produces no unit line in channelLines, so resistance output is requested here.
        if (ch.Unit == "Ohm")
            add(p + "CALC:RES ON,");
    }

    void platinum()
    {
        // For "四线制" and "ITS90" the lines start with "TEMP:FRTD:TYPE SPRT,", then R0 goes out as
        // RTPW, A to D as the HIGH set and A4, B4 as the LOW set. "PT385" sends only its type and
        // R0.
        const QString p = text(lookup(RtdPrefixes, ch.Wiring));
        const QString w = text(lookup(RtdTypes, ch.SensorModel));
        add(p + "TYPE " + w + ',');
        if (w == "A385" || w == "A392" || w == "ABC")
            addValues(p + w + ":RZER ", {ch.R0});
        if (w == "ABC")
            addValues(p + w + ":COEF ", {ch.A, ch.B, ch.C});
        if (w == "SPRT") {
            addValues(p + w + ":RTPW ", {ch.R0});
            addValues(p + w + ":COEF:HIGH ", {ch.A, ch.B, ch.C, ch.D});
            addValues(p + w + ":COEF:LOW ", {ch.A4, ch.B4});
        }
    }

    template <size_t N>
    void range(const QString &prefix, const Choice (&ranges)[N])
    {
        // A range that is not in the table adds no command and does not make channelLines fail.
        const char *suffix = lookup(ranges, ch.SensorModel);
        if (suffix)
            add(prefix + text(suffix));
    }

    // Adds the commands for the quantity measured. An unknown sensor type adds nothing, so the
    // channel gets just its state and scaling lines. "CONF:FREQ" has no trailing comma because the
    // channel list is its only argument.
    void sensor()
    {
        const QString &type = ch.SensorType;
        if (type == "热电偶") thermocouple();
        else if (type == "热敏电阻") thermistor();
        else if (type == "铂电阻") platinum();
        else if (type == "直流电压") range(QStringLiteral("VOLT:RANG"), VoltageRanges);
        else if (type == "交流电压") range(QStringLiteral("VOLT:AC:RANG"), VoltageRanges);
        else if (type == "直流电流") range(QStringLiteral("CURR:RANG"), CurrentRanges);
        else if (type == "交流电流") range(QStringLiteral("CURR:AC:RANG"), CurrentRanges);
        else if (type == "电阻") range(text(lookup(ResistancePrefixes, ch.Wiring)), ResistanceRanges);
        else if (type == "频率") add(QStringLiteral("CONF:FREQ"));
    }
};

} // namespace

// An unfinished line stays in the buffer for the next call: "1.5\r\n2." yields the reply "1.5\r\n"
// and leaves "2.".
void frameLines(QByteArray &buffer, QList<QByteArray> &replies)
{
    int end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        replies.append(buffer.left(end + 1));
        buffer.remove(0, end + 1);
    }
}

QString replyText(const QByteArray &reply)
{
    QString text = QString::fromUtf8(reply);
    text.remove('\r');
    text.remove('\n');
    return text;
}

QString rateLine(const QString &speed)
{
    return "RATE " + text(lookup(Rates, speed));
}

bool channelLines(const Struct_Channel &channel, QStringList &lines)
{
    // Cleared first, so a failed call does not leave lines of an earlier channel in the caller's
    // list.
    lines.clear();
    QStringList out;
    // The unit line goes directly into out, not through the builder, because it takes no channel
    // suffix.
    if (channel.Unit == "℉")
        out << QStringLiteral("UNIT:TEMP F");
    else if (channel.Unit == "℃")
        out << QStringLiteral("UNIT:TEMP C");

    Builder b{channel, {}, {}};
    b.add(QStringLiteral("ROUT:CHAN:STAT ON,"));
    b.sensor();
    b.add(QStringLiteral("CALC:SCAL:STAT ON,"));
    b.addValues(QStringLiteral("CALC:SCAL:GAIN "), {channel.Gain});
    b.addValues(QStringLiteral("CALC:SCAL:OFFS "), {channel.Offset});
    // Only texts passed through addValues are checked, so an unused coefficient may be empty, but
    // an empty Gain or Offset refuses the whole record.
    for (const QString &number : qAsConst(b.numbers))
        if (!isNumber(number))
            return false;
    // For channel "101" the first command becomes "ROUT:CHAN:STAT ON,(@101)".
    for (const QString &command : qAsConst(b.commands))
        out << command + "(@" + channel.Channel + ')';
    // A line break or ";" inside a text would smuggle in a command of its own.
    for (const QString &line : qAsConst(out))
        if (line.contains('\r') || line.contains('\n') || line.contains(';'))
            return false;
    lines = out;
    return true;
}

bool parseReading(const QString &reply, double &value)
{
    // Empty parts are kept so that "1.5," counts as two values and is refused; "+2.5E+01" is one
    // and gives 25.
    const QStringList parts = reply.split(',', Qt::KeepEmptyParts);
    if (parts.size() != 1)
        return false;
    bool ok = false;
    const double v = parts.first().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// The name may stand anywhere in the reply, but only in capitals.
bool isIdentity(const QString &reply)
{
    return reply.contains(QStringLiteral("FLUKE"));
}

} // namespace Fluke1586A
