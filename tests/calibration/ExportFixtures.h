#pragma once
// Small builders for sample rows, steps and stored samples of the export tests.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ExportFixtures {

inline QDateTime start() { return QDateTime(QDate(2024, 5, 6), QTime(9, 0, 0)); }

// One row per entry of `values`, `interval` seconds apart from start().
inline QList<Export::SampleRow> rows(const QList<QVector<double>> &values, double interval = 1.0)
{
    QList<Export::SampleRow> list;
    for (int i = 0; i < values.size(); ++i)
        list.append(Export::SampleRow{start().addMSecs(qint64(i * interval * 1000)), values[i]});
    return list;
}

// Rows of a single probe.
inline QList<Export::SampleRow> probeRows(const QVector<double> &values, double interval = 1.0)
{
    QList<QVector<double>> list;
    for (double v : values)
        list.append(QVector<double>{v});
    return rows(list, interval);
}

// A ℃ sample as the export reads it with the unit "℉": converted, with 2 decimals.
inline double readInFahrenheit(double celsius)
{
    return QString::number(celsius * 9.0 / 5.0 + 32.0, 'f', 2).toDouble();
}

inline QList<Export::Step> steps(const QVector<double> &temperatures, double minutes = 1.0)
{
    QList<Export::Step> list;
    for (double t : temperatures)
        list.append(Export::Step{t, minutes});
    return list;
}

// A made-up run record with every field the reports print filled in: three
// probes on the wells `points`, both cycle files, and the 28 linearity texts
// L0 ... L27.
inline Tool::Struct_Calibration reportRun(const QString &points = QStringLiteral("1:1,2:12,3:5"))
{
    Tool::Struct_Calibration run;
    run.CalibrationName = QStringLiteral("run-1");
    run.Company = QStringLiteral("华东计量");
    run.CalibrationDate = QStringLiteral("2026-12-01");
    run.Interval = QStringLiteral("1");
    run.AmbientTemperature = QStringLiteral("25.00");
    run.AmbientHumidity = QStringLiteral("45");
    // As the calibration page takes it: in mbar.
    run.AmbientPressure = QStringLiteral("1013");
    run.Calibrated = QStringLiteral("张三");
    run.Checked = QStringLiteral("李四");
    run.PCRDeviceName = QStringLiteral("PCR-A");
    run.PCRDeviceModel = QStringLiteral("M1");
    run.PCRSerialNumber = QStringLiteral("SN1");
    run.PCRManufacturer = QStringLiteral("Maker");
    run.PCRCertificateNumber = QStringLiteral("C-1");
    run.NumberChannels = QStringLiteral("3");
    run.Uniformity = QStringLiteral("U");
    run.Rate = QStringLiteral("R");
    run.LayoutPoints = points;
    QStringList linearity;
    for (int i = 0; i < 28; ++i)
        linearity << QStringLiteral("L%1").arg(i);
    run.CalibrationLinear = linearity.join(QLatin1Char(','));
    return run;
}

inline Tool::Struct_CalibrationData sample(const QString &name, const QString &model, const QDateTime &time,
                                           const QString &data)
{
    return Tool::Struct_CalibrationData{name, model, time.toString("yyyy-MM-dd hh:mm:ss.zzz"), data};
}

} // namespace ExportFixtures
