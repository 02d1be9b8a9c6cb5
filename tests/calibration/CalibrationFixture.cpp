/*
 * Sets up what a calibration run needs, operates the calibration page and reads back what was
 * stored. addRegisters and logIn put records and the current user in place through Tool. fillForm
 * then enters a set-up using setText, setChecked and setStart, and press runs the page's start
 * handler. samples, runs and auditDetails fetch the results through Tool. The page helpers find
 * widgets by object name and use the result unchecked, so renaming a widget in the form means
 * changing its name here too.
 */
#include "CalibrationFixture.h"

#include "SyntheticRecords.h"
#include "calibration/Calibration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace CalibrationFixture {

Dialogs::Answer HookedDialogs::answer(const Dialogs::Request &request)
{
    if (request.kind == Dialogs::Request::Question && beforeQuestion) {
        // The hook is taken out before it runs, so it fires once: a question raised while it spins
        // the event loop goes straight to the script, and the hook may set a successor.
        auto hook = beforeQuestion;
        beforeQuestion = nullptr;
        hook(request);
    }
    return ScriptedDialogs::answer(request);
}

Tool::Struct_Standardizer probeFile(int channels)
{
    // The index is appended as digits, not added as a number: i = 1 gives 0.0002 the ending
    // 0.00021, and i = 10 gives 0.000210, the same value. The first coefficient is what tells such
    // probes apart (0.00101 and 0.00110).
    return SyntheticRecords::probeFile(QStringLiteral("S1"), QStringLiteral("探头组一"), channels, [](int i) {
        return SyntheticRecords::Coefficients{QStringLiteral("0.00%1").arg(100 + i), QStringLiteral("0.0002%1").arg(i),
                                              QStringLiteral("0.000003"), QStringLiteral("0.0000000%1").arg(i + 1)};
    });
}

bool addRegisters(const Registers &r)
{
    // &= does not short-circuit, so a failed register still lets the later ones be tried, and the
    // result is true only if all additions succeeded.
    bool ok = true;
    if (r.pcr) {
        Tool::Struct_PCRDevice p;
        p.Number = QStringLiteral("P1");
        p.DeviceName = QStringLiteral("荧光定量PCR仪");
        p.DeviceModel = QStringLiteral("X-96");
        p.SerialNumber = QStringLiteral("SN-1");
        p.Manufacturer = QStringLiteral("某某仪器");
        p.CalibrationMode = QStringLiteral("温度");
        p.CalibrationCycle = QStringLiteral("12");
        p.CertificateNumber = QStringLiteral("CERT-1");
        ok &= Tool::addPCRDevice(p);
    }
    if (r.meter) {
        Tool::Struct_Electrometer e;
        e.Number = QStringLiteral("E1");
        e.DeviceName = QStringLiteral("采集器一");
        e.DeviceModel = QStringLiteral("4306A");
        e.Manufacturer = QStringLiteral("某某电子");
        e.SerialNumber = QStringLiteral("4306A00001");
        e.CalibrationState = QStringLiteral("正常");
        e.SignalMode = r.mode;
        e.IP_COM = r.address;
        e.Port_BaudRate = r.port;
        ok &= Tool::addElectrometer(e);
    }
    if (r.probes)
        ok &= Tool::addStandardizer(probeFile(r.channels));
    Tool::Struct_CyclicFile c1{QStringLiteral("C1"), QStringLiteral("升温"), QStringLiteral("2"),
                               QStringLiteral("2024-01-01 08:00:00"), QStringLiteral("1,2"),
                               QStringLiteral("60,95"), QStringLiteral("1,1")};
    // A copy with another number and name; both cycle files keep the same steps, 60 and 95.
    Tool::Struct_CyclicFile c2 = c1;
    c2.Number = QStringLiteral("C2");
    c2.Name = QStringLiteral("降温");
    ok &= Tool::addCyclicFile(c1) && Tool::addCyclicFile(c2);
    if (r.layout) {
        // A count other than the number of channels gives a placement map that does not match the
        // probe file. Wells run twelve to a row: i = 11 is "1:12" and i = 12 is "2:1".
        const int points = r.points < 0 ? r.channels : r.points;
        QStringList wells;
        for (int i = 0; i < points; ++i)
            wells << QStringLiteral("%1:%2").arg(i / 12 + 1).arg(i % 12 + 1);
        Tool::Struct_Layout l{QStringLiteral("L1"), QString::number(points), wells.join(','),
                              QString()};
        ok &= Tool::addLayout(l);
    }
    return ok;
}

void logIn(bool mayStart)
{
    // Starting from a fresh record keeps rights given by an earlier test from carrying over.
    Tool::CurrentUser = Tool::Struct_UesrManagement();
    Tool::CurrentUser.Name = QStringLiteral("校准员甲");
    Tool::CurrentUser.CalibrationStartUp = mayStart;
}

void setText(Calibration &page, const QString &field, const QString &text)
{
    page.findChild<QLineEdit *>(field)->setText(text);
}

void setChecked(Calibration &page, const QString &box, bool checked)
{
    QCheckBox *check = page.findChild<QCheckBox *>(box);
    // click() toggles and emits clicked() as a user would, hence the check first; on a disabled
    // box it does nothing.
    if (check->isChecked() != checked)
        check->click();
}

void setStart(Calibration &page, const QDateTime &start)
{
    page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_Time"))->setDateTime(start);
}

void fillForm(Calibration &page, const QString &project, const QTime &duration, const QString &interval)
{
    setText(page, QStringLiteral("lineEdit_ProjectName"), project);
    setText(page, QStringLiteral("lineEdit_Company"), QStringLiteral("送检单位甲"));
    setText(page, QStringLiteral("lineEdit_ProjectRemarks"), QStringLiteral("备注"));
    setText(page, QStringLiteral("lineEdit_AmbientTemperature"), QStringLiteral("23.5"));
    setText(page, QStringLiteral("lineEdit_AmbientHumidity"), QStringLiteral("45"));
    setText(page, QStringLiteral("lineEdit_AmbientPressure"), QStringLiteral("1000"));
    setText(page, QStringLiteral("lineEdit_Calibrated"), QStringLiteral("张三"));
    setText(page, QStringLiteral("lineEdit_Checked"), QStringLiteral("李四"));
    setText(page, QStringLiteral("lineEdit_Interval"), interval);
    page.findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(duration);
    // Overwrites any earlier start time, so a test that needs another one calls setStart after
    // fillForm.
    setStart(page, QDateTime::currentDateTime());
    setChecked(page, QStringLiteral("checkBox_Uniformity"), true);
    setChecked(page, QStringLiteral("checkBox_Rate"), false);
    setChecked(page, QStringLiteral("checkBox_Linear"), false);
}

QString buttonText(Calibration &page)
{
    return page.findChild<QPushButton *>(QStringLiteral("pushButton_StartUp"))->text();
}

bool buttonEnabled(Calibration &page)
{
    return page.findChild<QPushButton *>(QStringLiteral("pushButton_StartUp"))->isEnabled();
}

void press(Calibration &page)
{
    // Calls the handler directly, so it runs even while the button is disabled; buttonEnabled
    // tells whether a user could have pressed it.
    page.pt_StartUp_clicked();
}

QList<Tool::Struct_CalibrationData> samples(const QString &name)
{
    QList<Tool::Struct_CalibrationData> list;
    // Ordered by rowid rather than by the stored time, so the time stamps' own order can be
    // tested.
    Tool::queryCalibrationData(list, QStringLiteral("SELECT * FROM CalibrationData WHERE Name = ? ORDER BY rowid"),
                               {name});
    return list;
}

QList<Tool::Struct_Calibration> runs(const QString &name)
{
    QList<Tool::Struct_Calibration> list;
    Tool::getCalibration(list, name);
    return list;
}

QStringList auditDetails()
{
    QList<Tool::Struct_AuditLog> list;
    Tool::getAuditLog(list, QString(), QString(), QString(), QString());
    QStringList details;
    // Type and details are joined as "type|details", so one string comparison covers both.
    for (const auto &entry : list)
        details << entry.Type + "|" + entry.Details;
    return details;
}

} // namespace CalibrationFixture
