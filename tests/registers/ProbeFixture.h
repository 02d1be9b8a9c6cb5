#pragma once
// Helpers of the probe-file and placement-map tests.

#include "RegisterFixture.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace ProbeFixture {

inline Tool::Struct_Standardizer probeFile(const QString &number, const QString &name, int channels = 4)
{
    QStringList names, numbers, b0, b1, zeros;
    for (int i = 0; i < channels; ++i) {
        names << QStringLiteral("CH%1").arg(101 + i);
        numbers << QString::number(101 + i);
        b0 << QStringLiteral("-4.%1").arg(i);
        b1 << QStringLiteral("400%1").arg(i);
        zeros << QStringLiteral("0");
    }
    Tool::Struct_Standardizer r;
    r.Number = number;
    r.Name = name;
    r.NumberChannels = QString::number(channels);
    r.TimeDate = QStringLiteral("2024-05-06 07:08:09");
    r.ChannelNames = names.join(',');
    r.ChannelNumbers = numbers.join(',');
    r.SensorTypes = QStringList(QVector<QString>(channels, QStringLiteral("热敏电阻-2W")).toList()).join(',');
    r.SensorModels = QStringList(QVector<QString>(channels, QStringLiteral("R(T)")).toList()).join(',');
    r.Parameters = zeros.join(',');
    r.Gains = QStringList(QVector<QString>(channels, QStringLiteral("1")).toList()).join(',');
    r.Offsets = zeros.join(',');
    r.B0_R0 = b0.join(',');
    r.B1 = b1.join(',');
    r.B2 = zeros.join(',');
    r.B3 = zeros.join(',');
    return r;
}

// Runs action on the next modal dialog once its event loop runs, then
// closes it. For slots that execute a dialog and wait for it.
inline void onNextModal(std::function<void(QWidget *)> action)
{
    QTimer::singleShot(0, [action] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            QFAIL("no modal dialog");
            return;
        }
        action(dialog);
        dialog->close();
    });
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("missing child %s", name);
    return widget;
}

} // namespace ProbeFixture
