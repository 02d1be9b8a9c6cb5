#pragma once
// A TAVRO 4309A driver on a scripted fake thermometer, and the steps the
// callers take with it, each on a worker thread as in the program.

#include "devices/CriteriaTavro4309.h"
#include "devices/FakeBleBackend.h"
#include "TestSupport.h"
#include "WorkerCall.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <memory>

struct TavroRig {
    explicit TavroRig(const FakeBleScript &script = FakeBleScript())
        : fake(new FakeBleBackend(script)), driver(std::make_unique<CriteriaTavro4309>(fake.data()))
    {
    }

    // The driver has taken the requests a worker queued for it, and the fake
    // has played every step it had scheduled.
    bool settle()
    {
        QCoreApplication::sendPostedEvents();
        // Each step of the fake is a timer of its own: looked for closely,
        // which adds up over the many steps of a link.
        return waitUntil([this] { return fake.isNull() || fake->pendingSteps() == 0; }, 10000);
    }

    bool open(const QString &name = QStringLiteral("TAVRO 4309A"))
    {
        return onWorker([&] { return driver->Open(QStringLiteral("蓝牙"), name, QString()); });
    }

    // Polls Open as the callers do, letting the fake play out between calls.
    // Returns the number of the call that succeeded, 0 when none did.
    int pollOpen(int calls, const QString &name = QStringLiteral("TAVRO 4309A"))
    {
        for (int call = 1; call <= calls; ++call) {
            if (open(name))
                return call;
            if (!settle())
                return -1;
        }
        return 0;
    }

    // Normally the second call links; the first one does when the GUI
    // thread has played the whole fake connection before that call looked
    // at the state again.
    bool link()
    {
        const int call = pollOpen(2);
        return call == 1 || call == 2;
    }

    bool startMeasuring()
    {
        return onWorker([&] { return driver->SetChannel(Struct_Channel()); });
    }

    bool read(double &value)
    {
        return driver->ReadTemperature(value);   // takes only the lock
    }

    QPointer<FakeBleBackend> fake;   // owned by the driver
    std::unique_ptr<CriteriaTavro4309> driver;
};
