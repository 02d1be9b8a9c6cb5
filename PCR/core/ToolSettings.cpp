/*
 * Holds the system settings, converts temperature texts, lists serial ports and provides scaled
 * waits. readSystemSet fills the globals from config.ini and writeSystemSet saves them; the
 * conversions look at TemperatureUnit on each call, so they follow a change at once. Waits are
 * multiplied by a general scale and, in Delay, also by the training scale, which the training
 * texts report too.
 */
#include "core/Tool.h"
#include "core/SettingsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Tool {

// Working copies of the SystemSet group. Assigning to one changes the running program only; it is
// lost at exit unless writeSystemSet runs.
QString CorporateName;
QString Language;
QString TemperatureUnit;
int TemperatureAccuracy = 0;
QString Format;

namespace {

// Makes "/SystemSet/Format" and "SystemSet/Format" address the same entry.
QString normalisedKey(const QString &key)
{
    QString k = key;
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    return k;
}

bool isFahrenheit()
{
    return TemperatureUnit == QStringLiteral("℉");
}

// Replaces value with the converted number; a text that is no number stays.
void convert(QString &value, int decimals, double (*formula)(double))
{
    if (value.isEmpty())
        return;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return;
    QString result = QString::number(formula(v), 'f', std::max(0, decimals));
    // A tiny negative that rounds to zero is shown as zero, not "-0.0".
    if (result.startsWith(QLatin1Char('-')) && result.toDouble() == 0.0)
        result.remove(0, 1);
    value = result;
}

std::function<QStringList()> g_serialPortProvider;
// Atomic, so one thread can change a scale while another is about to wait.
std::atomic<double> g_waitScale{1.0};
std::atomic<double> g_trainingScale{1.0};

// Kept untranslated because trainingMark uses the text as it stands, while trainingMarkShown looks
// it up in the catalogue.
const char *const TrainingMarkText = QT_TRANSLATE_NOOP("Tool", "（训练模式：时间×%1）");
const char *const TrainingNoticeText =
    QT_TRANSLATE_NOOP("Tool", "训练模式：时间×%1，仅供在模拟器上培训，所存数据不是真实的校准！");

void sleepFor(qint64 nanoseconds)
{
    if (nanoseconds <= 0)
        return;
    // Sleep in short slices so the caller neither burns a core nor oversleeps.
    constexpr qint64 sliceNs = 5 * 1000 * 1000;
    QElapsedTimer timer;
    timer.start();
    // The rest is computed from the total time elapsed, so late wake-ups do not add up: of 12 ms,
    // a first slice that took 6 ms leaves 6, not 7.
    for (qint64 left = nanoseconds; left > 0; left = nanoseconds - timer.nsecsElapsed())
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(left, sliceNs)));
}

} // namespace

// ---------------------------------------------------------------------------
// Settings.

SettingsFile::SettingsFile()
    : QSettings(QStringLiteral("config.ini"), QSettings::IniFormat)
{
    // Must come before any access: without a codec, Qt 5 does not read plain UTF-8 text such as
    // "℉" in an INI file correctly.
    setIniCodec("UTF-8");
}

// A missing key gives an invalid QVariant, which toString() turns into an empty string.
QVariant readSetting(const QString &key)
{
    SettingsFile settings;
    return settings.value(normalisedKey(key));
}

// The value reaches the file when the local object is destroyed on return.
void writeSetting(const QString &key, const QVariant &value)
{
    SettingsFile settings;
    settings.setValue(normalisedKey(key), value);
}

// Missing keys yield empty strings and an accuracy of 0, replacing what the globals held before.
void readSystemSet()
{
    SettingsFile settings;
    settings.beginGroup(QStringLiteral("SystemSet"));
    CorporateName = settings.value(QStringLiteral("CorporateName")).toString();
    Language = settings.value(QStringLiteral("Language")).toString();
    TemperatureUnit = settings.value(QStringLiteral("TemperatureUnit")).toString();
    TemperatureAccuracy = settings.value(QStringLiteral("TemperatureAccuracy")).toInt();
    Format = settings.value(QStringLiteral("Format")).toString();
}

void writeSystemSet()
{
    SettingsFile settings;
    settings.beginGroup(QStringLiteral("SystemSet"));
    settings.setValue(QStringLiteral("CorporateName"), CorporateName);
    settings.setValue(QStringLiteral("Language"), Language);
    settings.setValue(QStringLiteral("TemperatureUnit"), TemperatureUnit);
    settings.setValue(QStringLiteral("TemperatureAccuracy"), TemperatureAccuracy);
    settings.setValue(QStringLiteral("Format"), Format);
}

// ---------------------------------------------------------------------------
// Unit conversions. Only "℉" means Fahrenheit; any other unit setting (an
// empty one from a missing key too) is ℃ in both directions, so display and
// entry always agree.

void celsiusToFahrenheit(QString &value, int decimals, bool difference)
{
    if (!isFahrenheit())
        return;
    // A difference is only scaled, a reading is also shifted by 32: 1.5 becomes 2.7 as a
    // difference, but 37 becomes 98.6 as a reading. The unary plus makes each lambda the plain
    // function pointer that convert() takes.
    convert(value, decimals, difference ? +[](double v) { return v * 9.0 / 5.0; }
                                        : +[](double v) { return v * 9.0 / 5.0 + 32.0; });
}

void fahrenheitToCelsius(QString &value, int decimals, bool difference)
{
    if (!isFahrenheit())
        return;
    // The shift comes off before scaling, so 98.6 gives 37. Rounding can make a round trip
    // inexact: with 0 decimals, 36.6 ℃ is shown as 98 and comes back as 37.
    convert(value, decimals, difference ? +[](double v) { return v * 5.0 / 9.0; }
                                        : +[](double v) { return (v - 32.0) * 5.0 / 9.0; });
}

// ---------------------------------------------------------------------------
// Serial ports and waits.

QStringList getSerialPortNames()
{
    QStringList names;
    // A provider replaces the system's list altogether; the extra paths below are added in either
    // case.
    if (g_serialPortProvider) {
        names = g_serialPortProvider();
    } else {
        for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
            names << port.portName();
    }
    // Links the system does not enumerate, such as the pseudo-terminal of an
    // instrument simulator or a USB adapter behind a symlink, are listed by
    // path in config.ini (SerialPorts/Extra, comma-separated); those present
    // are offered too.
    const QStringList extra = readSetting(QStringLiteral("SerialPorts/Extra")).toString().split(',', Qt::SkipEmptyParts);
    for (QString path : extra) {
        path = path.trimmed();
        if (!path.isEmpty() && !names.contains(path) && QFileInfo::exists(path))
            names << path;
    }
    // Compares character by character, so COM10 comes before COM2.
    std::sort(names.begin(), names.end());
    return names;
}

// An empty function brings back the system's own list.
void setSerialPortProvider(std::function<QStringList()> provider)
{
    g_serialPortProvider = std::move(provider);
}

// Follows both scales: 200 ms at a training scale of 0.1 and a wait scale of 1 lasts 20 ms. Blocks
// the calling thread.
void Delay(unsigned int msec)
{
    sleepFor(qint64(double(msec) * 1e6 * waitScale()));
}

// Leaves out the training scale, so the same 200 ms stays 200 ms in training mode.
void DelayForAnswer(unsigned int msec)
{
    sleepFor(qint64(double(msec) * 1e6 * g_waitScale.load()));
}

// Negative values become 0, with which both delays return at once; values above 1 lengthen them.
void setWaitScale(double scale)
{
    g_waitScale.store(scale < 0.0 ? 0.0 : scale);
}

double waitScale()
{
    return g_waitScale.load() * g_trainingScale.load();
}

// Accepts only values strictly between 0 and 1; 0, -1 or 2 all give 1, which switches training
// mode off. trainingMode() relies on this when it tests for less than 1.
void setTrainingScale(double scale)
{
    g_trainingScale.store(scale > 0.0 && scale < 1.0 ? scale : 1.0);
}

double trainingScale()
{
    return g_trainingScale.load();
}

bool trainingMode()
{
    return g_trainingScale.load() < 1.0;
}

// At a scale of 0.1 this gives "（训练模式：时间×0.1）"; outside training mode it is empty, so it can be
// appended without a check.
QString trainingMark()
{
    if (!trainingMode())
        return QString();
    return QString::fromUtf8(TrainingMarkText).arg(trainingScale());
}

QString trainingMarkShown()
{
    if (!trainingMode())
        return QString();
    // Translated before the number goes in, because the catalogue is keyed by the text with %1.
    return QCoreApplication::translate("Tool", TrainingMarkText).arg(trainingScale());
}

QString trainingNoticeShown()
{
    if (!trainingMode())
        return QString();
    return QCoreApplication::translate("Tool", TrainingNoticeText).arg(trainingScale());
}

} // namespace Tool
