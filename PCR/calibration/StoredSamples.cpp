/*
 * Turns stored sample texts into numbers, times and rows. Both runCurves and rowsInRange pass each
 * sample through readValues and a TimeReader of their own, then convert to the display unit; the
 * first rounds for plotting, the second does not. TimeReader keeps state between calls: dateTime
 * uses the UTC offset left by the last successful read, so it has to be called before another time
 * is read. Texts that are not numbers become 0 and carry a flag, which keeps the unit conversion
 * from turning them into 32.
 */
#include "calibration/StoredSamples.h"

#include <charconv>
#include <cmath>

namespace StoredSamples {

namespace {

// Digits at [pos, pos + count) as a number; -1 when one is not a digit.
int digits(const QChar *text, int pos, int count)
{
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const ushort c = text[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Surrounding blanks and one leading plus are stripped first because from_chars accepts neither.
// The whole remaining text must be consumed, so "12x" is no number, and a text of 64 characters or
// more is refused since it would not fit the buffer.
bool readNumber(const QChar *begin, const QChar *end, double &value)
{
    while (begin < end && begin->isSpace())
        ++begin;
    while (end > begin && (end - 1)->isSpace())
        --end;
    if (begin < end && begin->unicode() == '+')
        ++begin;
    char buffer[64];
    const int length = int(end - begin);
    if (length <= 0 || length >= int(sizeof buffer))
        return false;
    for (int i = 0; i < length; ++i) {
        const ushort c = begin[i].unicode();
        if (c > 0x7f)
            return false;
        buffer[i] = char(c);
    }
    const auto result = std::from_chars(buffer, buffer + length, value);
    return result.ec == std::errc() && result.ptr == buffer + length;
}

} // namespace

bool TimeReader::read(const QString &text, qint64 &msecs)
{
    static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    const QChar *t = text.constData();
    if (text.size() == 23 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':'
        && t[16] == ':' && t[19] == '.') {
        const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
        const int hour = digits(t, 11, 2), minute = digits(t, 14, 2);
        const int second = digits(t, 17, 2), milli = digits(t, 20, 3);
        // Second 60 and above is left to the general parser, as the date and time check below sees
        // only hour and minute.
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0
            && milli >= 0 && second < 60) {
            // Date, hour and minute packed into one integer, so a single comparison tells whether
            // the remembered base still applies. It is never negative here, which leaves -1 free
            // to mean that nothing is remembered.
            const qint64 key = ((((qint64(year) * 13 + month) * 32 + day) * 24 + hour) * 60) + minute;
            if (key != m_minuteKey) {
                const QDate date(year, month, day);
                const QTime time(hour, minute);
                // Returns before the members change, so a bad text leaves the remembered minute
                // usable.
                if (!date.isValid() || !time.isValid())
                    return false;
                const QDateTime start(date, time);
                m_minuteBase = start.toMSecsSinceEpoch();
                m_offset = start.offsetFromUtc();
                m_minuteKey = key;
            }
            // Seconds and milliseconds are simply added: a text ending in 07.250 lies 7250 ms
            // after its minute's base.
            msecs = m_minuteBase + second * 1000 + milli;
            return true;
        }
    }
    // Anything unusual goes the slow, general way.
    const QDateTime parsed = QDateTime::fromString(text, format);
    if (!parsed.isValid())
        return false;
    msecs = parsed.toMSecsSinceEpoch();
    // The offset is about to change without the minute base, so the remembered minute is dropped
    // and the next regular text computes both anew.
    m_minuteKey = -1;
    m_offset = parsed.offsetFromUtc();
    return true;
}

QDateTime TimeReader::dateTime(qint64 msecs) const
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, m_offset);
}

int readValues(const QString &data, QVector<double> &values, QVector<bool> *valid)
{
    values.clear();
    if (valid)
        valid->clear();
    const QChar *begin = data.constData();
    const QChar *end = begin + data.size();
    const QChar *field = begin;
    for (const QChar *p = begin;; ++p) {
        // The end of the text closes a field just as a comma does. Empty text therefore gives one
        // value, and "1,,3" gives three, the middle one 0 and not valid.
        if (p == end || p->unicode() == ',') {
            double value = 0;
            const bool ok = readNumber(field, p, value);
            values.append(ok ? value : 0.0);
            if (valid)
                valid->append(ok);
            if (p == end)
                break;
            field = p + 1;
        }
    }
    return values.size();
}

double toDisplay(double celsius, bool fahrenheit, int decimals)
{
    if (!fahrenheit)
        return celsius;
    // Rounds by printing and reading back: 25.04 at one decimal is 77.072, which becomes 77.1.
    // Negative decimals count as none.
    return QString::number(celsius * 9.0 / 5.0 + 32.0, 'f', qMax(0, decimals)).toDouble();
}

Curves runCurves(const QList<Tool::Struct_CalibrationData> &samples, bool fahrenheit, int decimals)
{
    Curves curves;
    if (samples.isEmpty())
        return curves;
    QVector<double> values;
    // The first sample fixes the number of curves even if its own time turns out to be unreadable.
    const int n = readValues(samples.first().Data, values);
    curves.points.resize(n);
    for (QVector<QPointF> &list : curves.points)
        list.reserve(samples.size());

    QVector<bool> valid;
    TimeReader times;
    bool any = false;
    qint64 last = 0;
    for (const Tool::Struct_CalibrationData &sample : samples) {
        qint64 msecs = 0;
        if (!times.read(sample.Time, msecs))
            continue;
        // A sample with fewer values than the first adds nothing to the remaining curves, so their
        // lengths may differ.
        const int count = qMin(readValues(sample.Data, values, &valid), n);
        for (int i = 0; i < count; ++i) {
            const double v = valid[i] ? toDisplay(values[i], fahrenheit, decimals) : 0.0;
            curves.points[i].append(QPointF(double(msecs), v));
            // The first value replaces the initial 0 of both limits, which would otherwise stretch
            // the range of a run lying wholly above or below 0. Values that were not numbers take
            // part as 0.
            if (!any || v < curves.lowest)
                curves.lowest = v;
            if (!any || v > curves.highest)
                curves.highest = v;
            any = true;
        }
        // Converted at once, while the reader still holds this sample's offset; the last sample
        // may have another if the clocks changed during the run.
        if (!curves.first.isValid())
            curves.first = times.dateTime(msecs);
        last = msecs;
    }
    // No time could be read, so the empty point lists are removed and isEmpty() holds.
    if (!curves.first.isValid()) {
        curves.points.clear();
        return curves;
    }
    // A failed read leaves the offset alone, so it still belongs to the last sample that was read.
    curves.last = times.dateTime(last);
    return curves;
}

QList<Export::SampleRow> rowsInRange(const QList<Tool::Struct_CalibrationData> &samples, int probes,
                                     bool fahrenheit, const QDateTime &from, const QDateTime &to)
{
    QList<Export::SampleRow> rows;
    QVector<bool> valid;
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 toMs = to.toMSecsSinceEpoch();
    TimeReader times;
    QVector<double> values;
    for (const Tool::Struct_CalibrationData &sample : samples) {
        if (readValues(sample.Data, values, &valid) != probes)
            continue;
        qint64 msecs = 0;
        // An unreadable time skips only this sample, whereas one past the range ends the loop,
        // which relies on samples in time order.
        if (!times.read(sample.Time, msecs) || msecs < fromMs)
            continue;
        if (msecs > toMs)
            break;
        // Converted without rounding: the analyses print with the decimals
        // setting, and every digit they print must come from the samples.
        if (fahrenheit) {
            for (int i = 0; i < values.size(); ++i)
                values[i] = valid[i] ? values[i] * 9.0 / 5.0 + 32.0 : 0.0;
        }
        rows.append(Export::SampleRow{times.dateTime(msecs), values});
    }
    return rows;
}

} // namespace StoredSamples
