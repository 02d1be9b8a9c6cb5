#pragma once
// Small builders for sample rows, steps and stored samples of the export tests.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QList>
#include <QString>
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

inline Tool::Struct_CalibrationData sample(const QString &name, const QString &model, const QDateTime &time,
                                           const QString &data)
{
    return Tool::Struct_CalibrationData{name, model, time.toString("yyyy-MM-dd hh:mm:ss.zzz"), data};
}

} // namespace ExportFixtures
