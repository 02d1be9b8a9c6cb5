#pragma once
// A probe-calibration page on a scratch database with scripted dialogs and
// scripted instruments; waits scaled down.

#include "devices/BleBackends.h"
#include "devices/Instruments.h"
#include "probe/Thermistor.h"
#include "ProbeFakes.h"
#include "SyntheticRecords.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace ProbePageFixture {

inline Tool::Struct_Standardizer probeFile(const QString &number, const QString &name, int channels = 2)
{
    return SyntheticRecords::probeFile(number, name, channels, [](int) {
        return SyntheticRecords::Coefficients{QStringLiteral("-3.9"), QStringLiteral("3990"), QStringLiteral("0"),
                                              QStringLiteral("0")};
    });
}

// The bench's instruments in the place of the real ones; the bath's
// reference stays the adapter on the bath, and the Bluetooth LE thermometer
// the real driver (on whatever backend the test chooses), made by `standard`
// where the test gives one.
inline void useBench(const std::shared_ptr<FakeBench> &bench,
                     const std::function<Criteria *(const QString &name)> &standard = {})
{
    Instruments::DriverFactory f;
    f.bath = [bench](const QString &) { return new FakeField(bench); };
    f.acquisitionUnit = [bench](const QString &) { return new FakeCollection(bench); };
    f.standard = [bench, standard](const QString &name, Field *) -> Criteria * {
        if (name == QLatin1String(Instruments::Fluke1586A))
            return new FakeCriteria(bench);
        return standard ? standard(name) : nullptr;
    };
    Instruments::setDriverFactory(f);
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

inline void setUp(Thermistor *page, const QString &probe, const QStringList &setPoints,
                  const QString &criteria = QStringLiteral("Fluke 1586A"))
{
    child<QComboBox>(page, "comboBox_Channel")->setCurrentText(probe);
    child<QComboBox>(page, "comboBox_Criteria")->setCurrentText(criteria);
    for (int k = 1; k <= 9; ++k)
        child<QLineEdit>(page, qPrintable(QStringLiteral("lineEdit_Temp%1").arg(k)))->setText(setPoints.value(k - 1));
    child<QLineEdit>(page, "lineEdit_Delay")->setText(QStringLiteral("0"));
    child<QLineEdit>(page, "lineEdit_Index")->setText(QStringLiteral("0.05"));
}

inline QPushButton *calibrationButton(Thermistor *page)
{
    return child<QPushButton>(page, "pushButton_Calibration");
}
inline QPushButton *verificationButton(Thermistor *page)
{
    return child<QPushButton>(page, "pushButton_Verification");
}

} // namespace ProbePageFixture
