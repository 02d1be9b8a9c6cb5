#pragma once
// Helpers of the probe-file and placement-map tests.

#include "RegisterFixture.h"
#include "SyntheticRecords.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace ProbeFixture {

inline Tool::Struct_Standardizer probeFile(const QString &number, const QString &name, int channels = 4)
{
    Tool::Struct_Standardizer r = SyntheticRecords::probeFile(number, name, channels, [](int i) {
        return SyntheticRecords::Coefficients{QStringLiteral("-4.%1").arg(i), QStringLiteral("400%1").arg(i),
                                              QStringLiteral("0"), QStringLiteral("0")};
    });
    r.TimeDate = QStringLiteral("2024-05-06 07:08:09");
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
