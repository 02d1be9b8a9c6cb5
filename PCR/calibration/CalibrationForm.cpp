/*
 * Checks a filled-in form against an ordered table of rules, and converts a remembered temperature
 * for display. The check walks the table from the top and stops at the first broken rule, so the
 * table order decides which problem the user hears of first. Neither function keeps anything from
 * one call to the next.
 */
#include "calibration/CalibrationForm.h"

#include <QCoreApplication>

namespace {

// Codes need not be unique: an empty project name, a failed lookup and a taken name all give 2.
struct Rule {
    int code;
    const char *message;    // nullptr: the database error message stands
    bool (*broken)(const CalibrationForm &form);
};

using F = CalibrationForm;

// In the order the user is told about them.
const Rule rules[] = {
    {1, QT_TRANSLATE_NOOP("Calibration", "布点图与标准器不符！"),
     [](const F &f) { return f.probeChannels != f.layoutPoints; }},
    {2, QT_TRANSLATE_NOOP("Calibration", "项目名称不能为空！"), [](const F &f) { return f.projectName.isEmpty(); }},
    {2, nullptr, [](const F &f) { return f.name == F::NameState::LookupFailed; }},
    {2, QT_TRANSLATE_NOOP("Calibration", "项目名称重复！"), [](const F &f) { return f.name == F::NameState::Taken; }},
    {3, QT_TRANSLATE_NOOP("Calibration", "送检单位不能为空！"), [](const F &f) { return f.company.isEmpty(); }},
    {4, QT_TRANSLATE_NOOP("Calibration", "环境温度不能为空！"),
     [](const F &f) { return f.ambientTemperature.isEmpty(); }},
    {5, QT_TRANSLATE_NOOP("Calibration", "环境湿度不能为空！"), [](const F &f) { return f.ambientHumidity.isEmpty(); }},
    {6, QT_TRANSLATE_NOOP("Calibration", "环境压力不能为空！"), [](const F &f) { return f.ambientPressure.isEmpty(); }},
    {7, QT_TRANSLATE_NOOP("Calibration", "校准员不能为空！"), [](const F &f) { return f.calibrated.isEmpty(); }},
    {8, QT_TRANSLATE_NOOP("Calibration", "核验员不能为空！"), [](const F &f) { return f.checked.isEmpty(); }},
    // A text that is no number reads as 0 and is too short as well.
    {9, QT_TRANSLATE_NOOP("Calibration", "采集间隔过短！"),
     [](const F &f) { return f.interval.toDouble() < MinimumInterval; }},
    {10, QT_TRANSLATE_NOOP("Calibration", "请设置校准项目！"), [](const F &f) { return !f.uniformity && !f.rate; }},
};

} // namespace

int checkCalibrationForm(const CalibrationForm &form, QString &message)
{
    for (const Rule &rule : rules) {
        if (!rule.broken(form))
            continue;
        // For a failed lookup the text stays as the caller passed it in, so the database error
        // must be there before the call.
        if (rule.message)
            message = QCoreApplication::translate("Calibration", rule.message);
        return rule.code;
    }
    return 0;
}

QString ambientInUnit(const QString &typed, const QString &typedUnit, const QString &unit)
{
    static const QString fahrenheit = QStringLiteral("℉");
    // Only Fahrenheit or not counts, so two differing texts that are both not "℉" pass as the same
    // unit.
    if (typedUnit.isEmpty() || (typedUnit == fahrenheit) == (unit == fahrenheit))
        return typed;
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok)
        return typed;
    // 25 typed in Celsius shows as 77.00 in Fahrenheit, and 77 typed in Fahrenheit as 25.00 in
    // Celsius.
    const double shown = unit == fahrenheit ? value * 9.0 / 5.0 + 32.0 : (value - 32.0) * 5.0 / 9.0;
    return QString::number(shown, 'f', 2);
}
