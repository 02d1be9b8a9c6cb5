#pragma once
// What the tests of the connection dialog share: its widgets by name, a
// scratch working folder and scripted boxes for each test function, and the
// bound on one connection test.

#include "TestSupport.h"
#include "core/Tool.h"
#include "core/WorkerHost.h"
#include "devices/BleBackends.h"
#include "devices/DeviceParameter.h"
#include "registers/ThermistorScan.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace ThermistorScanFixture {

// Long enough for an open, an identity exchange and a close.
constexpr int TestTimeoutMs = 30000;

template <typename T>
T *child(QDialog &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(widget);
    return widget;
}

inline QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Second base of a test class: its init() calls begin(), its cleanup() end().
class Session
{
protected:
    void begin()
    {
        m_dir = std::make_unique<ScratchDir>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }

    // A connection test runs on a worker that outlives its dialog: it must
    // have ended before the folder and the scripted boxes go, and the hooks
    // of this test function must not reach the next.
    void end()
    {
        const bool workersEnded = DetachedWorkers::waitForAll(TestTimeoutMs);
        Tool::setSerialPortProvider(nullptr);
        BleBackends::setFactory(nullptr);
        BleBackends::setAdapterCheck(nullptr);
        Tool::setWaitScale(1.0);
        m_dialogs.reset();
        m_dir.reset();
        QVERIFY2(workersEnded, "a connection test still runs");
    }

    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

} // namespace ThermistorScanFixture
