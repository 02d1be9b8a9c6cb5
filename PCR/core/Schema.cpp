#include "core/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Schema {

const QStringList &tableNames()
{
    static const QStringList names{"PCRDevice", "Electrometer", "Standardizer", "CyclicFile", "Layout",
                                   "Calibration", "CalibrationData", "AuditLog", "UesrManagement",
                                   "DataSheet"};
    return names;
}

// Every key column that pages update, delete or look up one row by is unique,
// so that such a statement can never touch two rows. PCRDevice.SerialNumber
// and Electrometer.DeviceName are unique because the registers rely on the
// refusal. Samples, audit entries (two may share a millisecond) and remembered
// values carry no constraint; Standardizer.Name is checked by its editor.
const QStringList &statements()
{
    static const QStringList sql{
        "CREATE TABLE PCRDevice ("
        " Number TEXT NOT NULL UNIQUE, DeviceName TEXT, DeviceModel TEXT,"
        " SerialNumber TEXT NOT NULL UNIQUE, Manufacturer TEXT, CalibrationMode TEXT,"
        " CalibrationDate TEXT, CalibrationCycle TEXT, CertificateNumber TEXT, Remarks TEXT)",

        "CREATE TABLE Electrometer ("
        " Number TEXT NOT NULL UNIQUE, DeviceName TEXT NOT NULL UNIQUE, DeviceModel TEXT,"
        " Manufacturer TEXT, SerialNumber TEXT, CalibrationState TEXT, CertificateNumber TEXT,"
        " CalibrationCycle TEXT, Uncertain TEXT, SignalMode TEXT, IP_COM TEXT, Port_BaudRate TEXT)",

        "CREATE TABLE Standardizer ("
        " Number TEXT NOT NULL UNIQUE, Name TEXT, NumberChannels TEXT, TimeDate TEXT,"
        " ChannelNames TEXT, ChannelNumbers TEXT, SensorTypes TEXT, SensorModels TEXT,"
        " Parameters TEXT, Gains TEXT, Offsets TEXT, B0_R0 TEXT, B1 TEXT, B2 TEXT, B3 TEXT)",

        "CREATE TABLE CyclicFile ("
        " Number TEXT NOT NULL UNIQUE, Name TEXT, StepCount TEXT, TimeDate TEXT,"
        " Steps TEXT, Temperatures TEXT, Times TEXT)",

        "CREATE TABLE Layout ("
        " Name TEXT NOT NULL UNIQUE, PointCount TEXT, Points TEXT, Image TEXT)",

        "CREATE TABLE Calibration ("
        " CalibrationName TEXT NOT NULL UNIQUE, Company TEXT, ProjectRemarks TEXT,"
        " CalibrationDate TEXT, Interval TEXT, AmbientTemperature TEXT, AmbientHumidity TEXT,"
        " AmbientPressure TEXT, Calibrated TEXT, Checked TEXT, PCRDeviceName TEXT,"
        " PCRDeviceModel TEXT, PCRSerialNumber TEXT, PCRManufacturer TEXT,"
        " PCRCertificateNumber TEXT, ElectrometerName TEXT, StandardizerName TEXT,"
        " NumberChannels TEXT, ChannelNumbers TEXT, Parameters TEXT, Uniformity TEXT, Rate TEXT,"
        " CalibrationLinear TEXT, LayoutName TEXT, LayoutPoints TEXT)",

        "CREATE TABLE CalibrationData (Name TEXT, Model TEXT, Time TEXT, Data TEXT)",

        "CREATE TABLE AuditLog (Time TEXT, Operator TEXT, Type TEXT, Details TEXT)",

        "CREATE TABLE UesrManagement ("
        " Name TEXT NOT NULL PRIMARY KEY, Password TEXT, Rights TEXT, State TEXT,"
        " RegistrationDate TEXT, ExpirationDate TEXT, ErrorsNumber TEXT, Problem TEXT,"
        " Answer TEXT, Remarks TEXT,"
        " SQLBackups INTEGER NOT NULL DEFAULT 0, CompanyName INTEGER NOT NULL DEFAULT 0,"
        " SystemSet INTEGER NOT NULL DEFAULT 0, PCRDeviceAdd INTEGER NOT NULL DEFAULT 0,"
        " PCRDeviceModify INTEGER NOT NULL DEFAULT 0, PCRDeviceDelete INTEGER NOT NULL DEFAULT 0,"
        " ElectrometerAdd INTEGER NOT NULL DEFAULT 0, ElectrometerModify INTEGER NOT NULL DEFAULT 0,"
        " ElectrometerDelete INTEGER NOT NULL DEFAULT 0, ElectrometerScan INTEGER NOT NULL DEFAULT 0,"
        " StandardizerAdd INTEGER NOT NULL DEFAULT 0, StandardizerDelete INTEGER NOT NULL DEFAULT 0,"
        " CyclicFileAdd INTEGER NOT NULL DEFAULT 0, CyclicFileDelete INTEGER NOT NULL DEFAULT 0,"
        " LayoutAdd INTEGER NOT NULL DEFAULT 0, LayoutDelete INTEGER NOT NULL DEFAULT 0,"
        " CalibrationStartUp INTEGER NOT NULL DEFAULT 0, DeleteData INTEGER NOT NULL DEFAULT 0,"
        " CalibrationReport INTEGER NOT NULL DEFAULT 0, OriginalRecord INTEGER NOT NULL DEFAULT 0,"
        " Custom INTEGER NOT NULL DEFAULT 0, AdminAdd INTEGER NOT NULL DEFAULT 0,"
        " AdminDelete INTEGER NOT NULL DEFAULT 0, LogDownload INTEGER NOT NULL DEFAULT 0,"
        " Format INTEGER NOT NULL DEFAULT 0)",

        "CREATE TABLE DataSheet (Name TEXT, Data TEXT)",

        "CREATE INDEX CalibrationData_Name_Model ON CalibrationData (Name, Model)",
        "CREATE INDEX AuditLog_Time ON AuditLog (Time)",
    };
    return sql;
}

bool create(QSqlDatabase db, QString *error)
{
    auto fail = [&](const QSqlError &why) {
        if (error)
            *error = why.text();
        return false;
    };
    QSqlQuery query(db);
    // Rollback journal: a copy of the closed file is always a consistent backup.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return fail(query.lastError());
    if (!db.transaction())
        return fail(db.lastError());
    for (const QString &statement : statements()) {
        if (!query.exec(statement)) {
            const QSqlError why = query.lastError();
            db.rollback();
            return fail(why);
        }
    }
    if (!db.commit())
        return fail(db.lastError());
    return true;
}

bool hasAllTables(QSqlDatabase db)
{
    const QStringList present = db.tables(QSql::Tables);
    for (const QString &name : tableNames()) {
        if (!present.contains(name))
            return false;
    }
    return true;
}

} // namespace Schema
