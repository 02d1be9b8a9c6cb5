/*
 * Pairs column names of the database tables with pointers to the record members that hold them,
 * one list per record type, so that a test can walk a table and its record in step. COLUMN makes
 * both halves of a pair from one token, so the two cannot drift apart in spelling. columnNames()
 * reduces such a list to its names, and expectedTables() gathers these under the table names. The
 * user table is put together from two lists, because its flags are not QString members and have
 * names only.
 */
#pragma once
// Each table's columns in order, tied to the record field of the same name.
// The tests compare the database (PRAGMA table_info) and the table access
// functions against these lists.

#include "core/Tool.h"

#include <QList>
#include <QString>
#include <QStringList>

template <typename T>
struct RecordColumn {
    QString name;
    // Takes QString members only: a field of another type does not compile here. A value is
    // reached as record.*member.
    QString T::*member;
};

template <typename T>
using RecordColumns = QList<RecordColumn<T>>;

// COLUMN(T, Gains) gives {"Gains", &T::Gains}, so renaming the member without its column stops the
// build or fails the comparison with the table. The macro is undefined after the last list, which
// keeps its short name out of the including tests.
#define COLUMN(T, field) RecordColumn<T>{QStringLiteral(#field), &T::field}

inline RecordColumns<Tool::Struct_PCRDevice> pcrDeviceColumns()
{
    using T = Tool::Struct_PCRDevice;
    return {COLUMN(T, Number), COLUMN(T, DeviceName), COLUMN(T, DeviceModel), COLUMN(T, SerialNumber),
            COLUMN(T, Manufacturer), COLUMN(T, CalibrationMode), COLUMN(T, CalibrationDate),
            COLUMN(T, CalibrationCycle), COLUMN(T, CertificateNumber), COLUMN(T, Remarks)};
}

inline RecordColumns<Tool::Struct_Electrometer> electrometerColumns()
{
    using T = Tool::Struct_Electrometer;
    return {COLUMN(T, Number), COLUMN(T, DeviceName), COLUMN(T, DeviceModel), COLUMN(T, Manufacturer),
            COLUMN(T, SerialNumber), COLUMN(T, CalibrationState), COLUMN(T, CertificateNumber),
            COLUMN(T, CalibrationCycle), COLUMN(T, Uncertain), COLUMN(T, SignalMode), COLUMN(T, IP_COM),
            COLUMN(T, Port_BaudRate)};
}

inline RecordColumns<Tool::Struct_Standardizer> standardizerColumns()
{
    using T = Tool::Struct_Standardizer;
    return {COLUMN(T, Number), COLUMN(T, Name), COLUMN(T, NumberChannels), COLUMN(T, TimeDate),
            COLUMN(T, ChannelNames), COLUMN(T, ChannelNumbers), COLUMN(T, SensorTypes),
            COLUMN(T, SensorModels), COLUMN(T, Parameters), COLUMN(T, Gains), COLUMN(T, Offsets),
            COLUMN(T, B0_R0), COLUMN(T, B1), COLUMN(T, B2), COLUMN(T, B3)};
}

inline RecordColumns<Tool::Struct_CyclicFile> cyclicFileColumns()
{
    using T = Tool::Struct_CyclicFile;
    return {COLUMN(T, Number), COLUMN(T, Name), COLUMN(T, StepCount), COLUMN(T, TimeDate),
            COLUMN(T, Steps), COLUMN(T, Temperatures), COLUMN(T, Times)};
}

inline RecordColumns<Tool::Struct_Layout> layoutColumns()
{
    using T = Tool::Struct_Layout;
    return {COLUMN(T, Name), COLUMN(T, PointCount), COLUMN(T, Points), COLUMN(T, Image)};
}

inline RecordColumns<Tool::Struct_Calibration> calibrationColumns()
{
    using T = Tool::Struct_Calibration;
    return {COLUMN(T, CalibrationName), COLUMN(T, Company), COLUMN(T, ProjectRemarks),
            COLUMN(T, CalibrationDate), COLUMN(T, Interval), COLUMN(T, AmbientTemperature),
            COLUMN(T, AmbientHumidity), COLUMN(T, AmbientPressure), COLUMN(T, Calibrated),
            COLUMN(T, Checked), COLUMN(T, PCRDeviceName), COLUMN(T, PCRDeviceModel),
            COLUMN(T, PCRSerialNumber), COLUMN(T, PCRManufacturer), COLUMN(T, PCRCertificateNumber),
            COLUMN(T, ElectrometerName), COLUMN(T, StandardizerName), COLUMN(T, NumberChannels),
            COLUMN(T, ChannelNumbers), COLUMN(T, Parameters), COLUMN(T, Uniformity), COLUMN(T, Rate),
            COLUMN(T, CalibrationLinear), COLUMN(T, LayoutName), COLUMN(T, LayoutPoints)};
}

inline RecordColumns<Tool::Struct_CalibrationData> calibrationDataColumns()
{
    using T = Tool::Struct_CalibrationData;
    return {COLUMN(T, Name), COLUMN(T, Model), COLUMN(T, Time), COLUMN(T, Data)};
}

inline RecordColumns<Tool::Struct_AuditLog> auditLogColumns()
{
    using T = Tool::Struct_AuditLog;
    return {COLUMN(T, Time), COLUMN(T, Operator), COLUMN(T, Type), COLUMN(T, Details)};
}

// The ten texts of a user; the 25 flag columns follow (userFlagColumns).
inline RecordColumns<Tool::Struct_UesrManagement> userTextColumns()
{
    using T = Tool::Struct_UesrManagement;
    return {COLUMN(T, Name), COLUMN(T, Password), COLUMN(T, Rights), COLUMN(T, State),
            COLUMN(T, RegistrationDate), COLUMN(T, ExpirationDate), COLUMN(T, ErrorsNumber),
            COLUMN(T, Problem), COLUMN(T, Answer), COLUMN(T, Remarks)};
}

#undef COLUMN

// The order counts twice: these names follow the ten texts in the table, and the audit and rights
// test compares them with Tool::rightsList() position by position. SQLBackups, at 0 here, is
// therefore column 10 of the table, and Format, at 24, is column 34.
inline QStringList userFlagColumns()
{
    return {"SQLBackups", "CompanyName", "SystemSet", "PCRDeviceAdd", "PCRDeviceModify",
            "PCRDeviceDelete", "ElectrometerAdd", "ElectrometerModify", "ElectrometerDelete",
            "ElectrometerScan", "StandardizerAdd", "StandardizerDelete", "CyclicFileAdd",
            "CyclicFileDelete", "LayoutAdd", "LayoutDelete", "CalibrationStartUp", "DeleteData",
            "CalibrationReport", "OriginalRecord", "Custom", "AdminAdd", "AdminDelete", "LogDownload",
            "Format"};
}

// Keeps the order of the list, which callers rely on when they compare whole lists of names.
template <typename T>
QStringList columnNames(const RecordColumns<T> &columns)
{
    QStringList names;
    for (const auto &column : columns)
        names << column.name;
    return names;
}

// Every table with its column names in order.
inline QList<QPair<QString, QStringList>> expectedTables()
{
    // The user table gets 10 + 25 = 35 names. DataSheet has no record list above, so its two names
    // are written out. A table added to the database needs an entry here, since the pcr-initdb
    // test takes its rows from this list.
    return {
        {"PCRDevice", columnNames(pcrDeviceColumns())},
        {"Electrometer", columnNames(electrometerColumns())},
        {"Standardizer", columnNames(standardizerColumns())},
        {"CyclicFile", columnNames(cyclicFileColumns())},
        {"Layout", columnNames(layoutColumns())},
        {"Calibration", columnNames(calibrationColumns())},
        {"CalibrationData", columnNames(calibrationDataColumns())},
        {"AuditLog", columnNames(auditLogColumns())},
        {"UesrManagement", columnNames(userTextColumns()) + userFlagColumns()},
        {"DataSheet", {"Name", "Data"}},
    };
}
