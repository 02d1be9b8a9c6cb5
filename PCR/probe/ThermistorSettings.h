#pragma once
// The page's choices kept in "config.ini": the three connections (TField,
// TCriteria, TCollection), the standard's sensor and the stability
// parameters (TStandardizer), the set points (TSet) and the progress
// (TChannel, TCalibration, TVerification). A missing key reads as an empty
// text, an unchecked box or an empty list.

#include "devices/DeviceParameter.h"
#include "probe/ProbeProgress.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ThermistorSettings {
    DeviceParameter field;
    DeviceParameter criteria;
    DeviceParameter collection;

    QString delay;    // TStandardizer/Delay, minutes
    QString index;    // TStandardizer/Index, ℃
    QString number;   // TStandardizer/Number, e.g. "CH101"
    QString mode;     // TStandardizer/Mode, e.g. "ITS90-4W"
    QString R0, A4, B4, A, B, C, D;

    QStringList setPoints = QStringList(QVector<QString>(ProbeMaxPoints).toList());   // TSet/Temp1..9
    QList<bool> liquids = QList<bool>::fromVector(QVector<bool>(ProbeMaxPoints, false)); // TSet/Liquid1..9

    ProbeProgress progress;

    static ThermistorSettings load();
    void store() const;
};
