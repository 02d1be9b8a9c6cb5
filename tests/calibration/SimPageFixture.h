#pragma once
// The calibration page and its worker against the simulated acquisition unit
// over TCP, with the real driver: a scratch database whose registers name
// the simulator, which reads 60 ℃ on every channel. The simulator answers
// from a thread of its own, as a unit on the wire does, whatever the test's
// thread is busy with.

#include "calibration/Calibration.h"
#include "CalibrationFixture.h"
#include "ObjectThread.h"
#include "Sim4306A.h"
#include "TestDatabase.h"

#include <QtTest>

#include <memory>

namespace CalibrationFixture {

const QString SimProject = QStringLiteral("项目一");

struct SimPage {
    std::unique_ptr<ScratchDatabase> db;
    std::unique_ptr<HookedDialogs> dialogs;
    std::unique_ptr<ObjectThread<Sim4306A>> sim;
    std::unique_ptr<Calibration> page;

    // From init(): a failed check here fails init(), and the test does not run.
    void setUp()
    {
        db.reset(new ScratchDatabase);
        QVERIFY(db->isOpen());
        dialogs.reset(new HookedDialogs);
        logIn();
        Tool::TemperatureUnit = QStringLiteral("℃");
        sim.reset(new ObjectThread<Sim4306A>([] {
            Sim4306A::Config config;
            config.noise = 0;
            config.offsetSpread = 0.1;
            config.profile = SimProfile(60, {{60, 1e9}}, 0, 1);   // 60 ℃ throughout
            auto *unit = new Sim4306A(config);
            unit->listenTcp(0);
            return unit;
        }));
        const quint16 port = sim->object()->tcpPort();
        QVERIFY(port != 0);
        Registers r;
        r.port = QString::number(port);
        QVERIFY(addRegisters(r));
    }

    void tearDown()
    {
        page.reset();
        sim.reset();
        Tool::setWaitScale(1.0);
        dialogs.reset();
        db.reset();
    }

    void start(const QTime &duration, const QString &interval)
    {
        page.reset(new Calibration);
        fillForm(*page, SimProject, duration, interval);
        press(*page);
        QCOMPARE(buttonText(*page), QStringLiteral("停止"));
    }

    void waitForIdle()
    {
        QVERIFY2(waitUntil([this] { return !page->workerAlive(); }, 30000), "the worker still runs");
    }
};

} // namespace CalibrationFixture
