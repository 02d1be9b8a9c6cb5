/*
 * Turns comma-separated probe lists and one standard sensor's settings into Struct_Channel
 * records, and checks measured values before they are used. The two record builders share
 * wiring(), which reads the wire count from the end of a type or mode text. The functions keep no
 * state; a failed build reports through its error argument and leaves the caller's records as they
 * were.
 */
#include "probe/ProbeChannels.h"

#include <QStringList>

#include <cmath>

namespace ProbeChannels {

namespace {

// A text with neither suffix counts as four-wire, so "ITS90-4W" and a bare "ITS90" give the same
// result.
QString wiring(const QString &text)
{
    if (text.endsWith(QLatin1String("-2W")))
        return QStringLiteral("二线制");
    if (text.endsWith(QLatin1String("-3W")))
        return QStringLiteral("三线制");
    return QStringLiteral("四线制");
}

} // namespace

bool probeRecords(const Tool::Struct_Standardizer &probes, bool resistance, QList<Struct_Channel> &records,
                  QString &error)
{
    const QStringList numbers = probes.ChannelNumbers.split(QLatin1Char(','));
    const QList<QStringList> lists = {
        probes.SensorTypes.split(QLatin1Char(',')), probes.SensorModels.split(QLatin1Char(',')),
        probes.B0_R0.split(QLatin1Char(',')),       probes.B1.split(QLatin1Char(',')),
        probes.B2.split(QLatin1Char(',')),          probes.B3.split(QLatin1Char(',')),
        probes.Gains.split(QLatin1Char(',')),       probes.Offsets.split(QLatin1Char(',')),
    };
    // Splitting an empty string yields one empty item, so the size comparison below would accept
    // empty lists as one channel; this test catches that case.
    if (probes.ChannelNumbers.trimmed().isEmpty()) {
        error = QStringLiteral("通道文件数据不完整！");
        return false;
    }
    for (const QStringList &list : lists) {
        // Surplus items are ignored. Two channel numbers with one gain fail here, which keeps the
        // at(i) calls below in range.
        if (list.size() < numbers.size()) {
            error = QStringLiteral("通道文件数据不完整！");
            return false;
        }
    }
    QList<Struct_Channel> out;
    for (int i = 0; i < numbers.size(); ++i) {
        Struct_Channel c;
        c.Channel = numbers.at(i);
        c.SensorType = QStringLiteral("热敏电阻");
        c.SensorModel = lists[1].at(i);
        c.Wiring = wiring(lists[0].at(i));
        c.Unit = resistance ? QStringLiteral("Ohm") : QStringLiteral("℃");
        c.A = lists[2].at(i);
        c.B = lists[3].at(i);
        c.C = lists[4].at(i);
        c.D = lists[5].at(i);
        c.R0 = QStringLiteral("0");
        c.A4 = QStringLiteral("0");
        c.B4 = QStringLiteral("0");
        c.Gain = lists[6].at(i);
        c.Offset = lists[7].at(i);
        out << c;
    }
    // Assigned only after the loop, so the caller never sees a partly built list.
    records = out;
    return true;
}

Struct_Channel criteriaRecord(const StandardSensor &sensor)
{
    const QString &m = sensor.mode;
    Struct_Channel c;
    // Drops the two-letter prefix: "CH101" becomes "101".
    c.Channel = sensor.channel.mid(2);
    c.SensorType = m.startsWith(QLatin1String("R(T)")) ? QStringLiteral("热敏电阻") : QStringLiteral("铂电阻");
    if (m.startsWith(QLatin1String("ITS90")))
        c.SensorModel = QStringLiteral("ITS90");
    else if (m.startsWith(QLatin1String("PT385")))
        c.SensorModel = QStringLiteral("PT385");
    else
        c.SensorModel = QStringLiteral("R(T)");
    c.Wiring = wiring(m);
    c.Unit = QStringLiteral("℃");
    c.A = sensor.A;
    c.B = sensor.B;
    c.C = sensor.C;
    c.D = sensor.D;
    c.R0 = sensor.R0;
    c.A4 = sensor.A4;
    c.B4 = sensor.B4;
    c.Gain = QStringLiteral("1");
    c.Offset = QStringLiteral("0");
    return c;
}

int firstUnusableValue(const QStringList &values, bool resistance)
{
    for (int i = 0; i < values.size(); ++i) {
        bool ok = false;
        const double value = values.at(i).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || (resistance && value <= 0))
            return i;
    }
    return -1;
}

} // namespace ProbeChannels
