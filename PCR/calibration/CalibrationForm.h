#pragma once
// The calibration page's form as plain data, and the rules a run must meet
// before it starts. The page fills the record (including what it looked up in
// the registers) and shows the message; the rules know no widget.

#include <QString>

struct CalibrationForm {
    enum class NameState { Free, Taken, LookupFailed };

    QString projectName;
    QString company;
    QString interval;               // seconds, as typed
    QString ambientTemperature;
    QString ambientHumidity;
    QString ambientPressure;
    QString calibrated;
    QString checked;
    bool uniformity = false;
    bool rate = false;
    int probeChannels = 0;          // of the chosen probe file
    int layoutPoints = 0;           // wells of the chosen placement map
    NameState name = NameState::Free;
};

// The shortest sampling interval the acquisition unit keeps up with.
inline constexpr double MinimumInterval = 0.3;

// 0 when the form may start a run; otherwise the code of the first rule it
// breaks, with that rule's message (translated, context "Calibration"). A
// failed name lookup keeps the database error message.
int checkCalibrationForm(const CalibrationForm &form, QString &message);

// The remembered ambient temperature (as typed, in typedUnit) as the field
// shows it in `unit`: converted with 2 decimals when it was typed in the
// other unit ("℉" is Fahrenheit, anything else Celsius); as typed when the
// units agree, when the unit it was typed in is not known, or when the text
// is no number.
QString ambientInUnit(const QString &typed, const QString &typedUnit, const QString &unit);
