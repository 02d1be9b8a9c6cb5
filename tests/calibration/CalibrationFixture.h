#pragma once
// Registers for calibration runs, made through the Tool functions, and a
// calibration page set up ready to start.

#include "TestSupport.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>

class Calibration;

namespace CalibrationFixture {

// Scripted answers; a hook may run (and spin the event loop, as a real
// modal box does) before a question is answered.
class HookedDialogs : public ScriptedDialogs
{
public:
    std::function<void(const Dialogs::Request &)> beforeQuestion;
    Dialogs::Answer answer(const Dialogs::Request &request) override;
    int count(const QString &text) const { return texts().count(text); }
};

struct Registers {
    int channels = 4;             // probes in the probe file
    int points = -1;              // wells of the placement map; -1: as channels
    QString mode = QStringLiteral("网络");
    QString address = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("0");
    bool pcr = true;
    bool meter = true;
    bool probes = true;
    bool layout = true;
};

// Adds PCR instrument "P1" (serial "SN-1"), measuring instrument "E1",
// probe file "S1", cycle files "C1" "升温" and "C2" "降温", placement map "L1".
bool addRegisters(const Registers &r = Registers());

Tool::Struct_Standardizer probeFile(int channels);

// A user who may start calibrations (or not).
void logIn(bool mayStart = true);

// Fills every field of the page with a valid one-phase uniformity set-up.
void fillForm(Calibration &page, const QString &project, const QTime &duration, const QString &interval);
void setText(Calibration &page, const QString &field, const QString &text);
void setChecked(Calibration &page, const QString &box, bool checked);
void setStart(Calibration &page, const QDateTime &start);
QString buttonText(Calibration &page);
bool buttonEnabled(Calibration &page);
void press(Calibration &page);

QList<Tool::Struct_CalibrationData> samples(const QString &name);
QList<Tool::Struct_Calibration> runs(const QString &name);
QStringList auditDetails();

} // namespace CalibrationFixture
