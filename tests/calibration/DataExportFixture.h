#pragma once
// Stored runs, cycle files and samples for the tests of the data browser, the
// segmentation dialog and the export runner.

#include "PageTest.h"
#include "core/Tool.h"

#include <QApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <functional>

namespace DataExportFixture {

inline QDateTime runStart() { return QDateTime(QDate(2024, 5, 6), QTime(9, 0, 0, 250)); }

inline void setRight(const char *column, bool on)
{
    for (const Tool::RightEntry &right : Tool::rightsList()) {
        if (qstrcmp(right.column, column) == 0)
            Tool::CurrentUser.*(right.flag) = on;
    }
}

inline Tool::Struct_Calibration run(const QString &name, int probes, const QString &uniformity = QString(),
                                    const QString &rate = QString(), const QString &interval = "1")
{
    Tool::Struct_Calibration r;
    r.CalibrationName = name;
    r.Interval = interval;
    r.NumberChannels = QString::number(probes);
    QStringList channels, points;
    for (int i = 1; i <= probes; ++i) {
        channels << QStringLiteral("CH%1").arg(100 + i);
        points << QStringLiteral("1:%1").arg(i);
    }
    r.ChannelNumbers = channels.join(',');
    r.Uniformity = uniformity;
    r.Rate = rate;
    r.LayoutPoints = points.join(',');
    return r;
}

inline void addRun(const Tool::Struct_Calibration &r)
{
    QVERIFY(Tool::addCalibration(r));
}

inline void addCycle(const QString &name, const QString &temperatures, const QString &times,
                     const QString &count = QString())
{
    Tool::Struct_CyclicFile file;
    file.Number = name;
    file.Name = name;
    file.StepCount = count.isNull() ? QString::number(temperatures.split(',').size()) : count;
    file.Temperatures = temperatures;
    file.Times = times;
    QVERIFY(Tool::addCyclicFile(file));
}

// One sample per entry, `interval` seconds apart from `start`; each entry's
// values joined by ",".
inline void addSamples(const QString &name, const QString &model, const QList<QVector<double>> &values,
                       double interval = 1, const QDateTime &start = runStart())
{
    // One transaction: a sync per sample would make the tests wait on the disk.
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    for (int i = 0; i < values.size(); ++i) {
        QStringList texts;
        for (double v : values[i])
            texts << QString::number(v, 'f', 6);
        Tool::Struct_CalibrationData row{name, model,
                                         start.addMSecs(qint64(i * interval * 1000)).toString("yyyy-MM-dd hh:mm:ss.zzz"),
                                         texts.join(',')};
        QVERIFY(Tool::addCalibrationData(row));
    }
    QVERIFY(db.commit());
}

// A uniformity phase for the steps 95 and 60 (1 min each) at 1 s with
// `probes` probes: a rise, 70 s at 95, a fall, 70 s at 60.
inline QList<QVector<double>> twoPlateaus(int probes)
{
    QList<QVector<double>> rows;
    const auto add = [&](double v) {
        QVector<double> row;
        for (int p = 0; p < probes; ++p)
            row << v + 0.1 * p;
        rows << row;
    };
    for (int i = 0; i < 10; ++i)
        add(25 + 7 * i);
    for (int i = 0; i < 70; ++i)
        add(95);
    for (int i = 0; i < 10; ++i)
        add(95 - 3.5 * i);
    for (int i = 0; i < 70; ++i)
        add(60);
    return rows;
}

// Runs `action` on the next modal dialog of type T once it is shown.
template <typename T>
void onModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace DataExportFixture
