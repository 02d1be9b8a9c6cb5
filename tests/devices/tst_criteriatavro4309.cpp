// CriteriaTavro4309 against the scripted fake thermometer: the polled Open
// steps, what counts as open, notifications cut into pieces or damaged, a
// thermometer that goes silent or out of reach, and Close or destruction in
// every state of the link.

#include "TavroFixture.h"

#include "devices/QtBleBackend.h"
#include "protocols/Tavro4309Protocol.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

// Drives the driver through a fake Bluetooth LE backend whose script decides what is found, what
// connects and which frames arrive. Opening is polled: the first call starts a discovery, later
// calls look at the phase, and the one that finds the link ready returns true. Being linked is
// still not being open, since IsOpen() also needs a recent valid reading, which comes after
// SetChannel has started the measurement. Driver calls run through onWorker or the rig's helpers,
// while the backend does its work on the GUI thread, so effects on the fake are waited for. The
// last tests cover the real Qt backend without a controller and the demo thermometer.
Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(FakeBleScript)
Q_DECLARE_METATYPE(CriteriaTavro4309::Phase)

namespace {

using Phase = CriteriaTavro4309::Phase;

// Frames every 20 ms; the connection takes long enough that the first Open
// call has looked at the state before the link is ready.
FakeBleScript fastScript()
{
    FakeBleScript script;
    script.periodMs = 20;
    script.connectMs = 50;
    return script;
}

} // namespace

class TestCriteriaTavro4309 : public QObject
{
    Q_OBJECT
private slots:
    void openSteps_data();
    void openSteps();
    void otherModeOpensNothing();
    void reopenWhileLinkedChangesNothing();
    void openMeansNotificationsFlow();
    void startNotAnswered_data();
    void startNotAnswered();
    void chunkedNotifications_data();
    void chunkedNotifications();
    void damagedNotifications_data();
    void damagedNotifications();
    void staleReading();
    void disconnectMidRun_data();
    void disconnectMidRun();
    void closeInEachState_data();
    void closeInEachState();
    void destroyInEachState_data();
    void destroyInEachState();
    void writeReadAndIdentity();
    void qtBackendWithoutController();
    void demoThermometerDelivers();
    void demoThermometerFollowsTheBath();

private:
    // Rows shared by the close and the destroy tests; the state names are the ones reach()
    // understands.
    void addStates();
    bool reach(TavroRig &rig, const QString &state);
};

void TestCriteriaTavro4309::openSteps_data()
{
    // successCall is the number of the Open call expected to return true; 0 means that none of the
    // eleven calls does.
    QTest::addColumn<FakeBleScript>("script");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("successCall");
    FakeBleScript found;
    QTest::newRow("found") << found << "TAVRO 4309A" << 2;
    FakeBleScript crowd;
    // Another device comes first and the wanted name appears twice, so the driver must pick by
    // name and must still link just once.
    crowd.devices = {{"LE-Band", true}, {"TAVRO 4309A", true}, {"TAVRO 4309A", true}};
    QTest::newRow("found among others") << crowd << "TAVRO 4309A" << 2;
    // Differs from the advertised name in the last letter only, so a match on part of the name
    // would be caught.
    QTest::newRow("not found") << found << "TAVRO 4309B" << 0;
    FakeBleScript classic;
    classic.devices = {{"TAVRO 4309A", false}};
    QTest::newRow("same name, not Bluetooth LE") << classic << "TAVRO 4309A" << 0;
    FakeBleScript silentAdapter;
    // The adapter never reports the end of its search, so only the count of Open calls can end the
    // attempt.
    silentAdapter.discoveryEnds = false;
    QTest::newRow("discovery times out") << silentAdapter << "TAVRO 4309A" << 0;
    FakeBleScript refused;
    refused.connects = false;
    QTest::newRow("connection refused") << refused << "TAVRO 4309A" << 0;
    FakeBleScript noNotify;
    // From here on the connection comes up but something needed for measuring is missing. Each gap
    // has to fail the opening, not the first measurement.
    noNotify.notifyService = false;
    QTest::newRow("no notify service") << noNotify << "TAVRO 4309A" << 0;
    FakeBleScript noWrite;
    noWrite.writeService = false;
    QTest::newRow("no write service") << noWrite << "TAVRO 4309A" << 0;
    FakeBleScript noWriteCharacteristic;
    noWriteCharacteristic.writeCharacteristic = false;
    QTest::newRow("no write characteristic") << noWriteCharacteristic << "TAVRO 4309A" << 0;
    FakeBleScript noDescriptor;
    noDescriptor.clientConfiguration = false;
    QTest::newRow("notifications cannot be enabled") << noDescriptor << "TAVRO 4309A" << 0;
}

void TestCriteriaTavro4309::openSteps()
{
    QFETCH(FakeBleScript, script);
    QFETCH(QString, name);
    QFETCH(int, successCall);
    TavroRig rig(script);

    // Gives the number of the call that succeeded, or 0 if all eleven failed.
    const int call = rig.pollOpen(11, name);
    if (successCall)
        QVERIFY2(call == successCall || call == 1, qPrintable(QString::number(call)));   // see TavroRig::link
    else
        QCOMPARE(call, 0);
    // Eleven polls, one discovery: calling Open again continues the attempt under way and does not
    // restart it.
    QCOMPARE(rig.fake->discoveries(), 1);
    if (successCall) {
        QCOMPARE(rig.driver->phase(), Phase::Linked);
        QVERIFY(rig.fake->subscribed());
        QVERIFY(rig.fake->written().isEmpty());   // nothing starts before SetChannel
        QString serial;
        QVERIFY(rig.driver->GetSerialNumber(serial));
        // The name used for opening serves as the serial number.
        QCOMPARE(serial, name);
        return;
    }
    // Eleven calls fail, the last one giving up; none of them counts as open.
    QCOMPARE(rig.driver->phase(), Phase::Idle);
    QVERIFY(!rig.driver->IsOpen());
    double value = 0;
    QVERIFY(!rig.read(value));
    // The twelfth starts over with a new discovery.
    QVERIFY(!rig.open(name));
    QVERIFY(rig.settle());
    QCOMPARE(rig.fake->discoveries(), 2);
    QCOMPARE(rig.driver->phase(), Phase::Connecting);
    // The count restarts at 1, so the new attempt has its full number of calls before it gives up.
    QCOMPARE(rig.driver->openCalls(), 1);
}

void TestCriteriaTavro4309::otherModeOpensNothing()
{
    TavroRig rig;
    QVERIFY(!onWorker([&] { return rig.driver->Open("串口", "TAVRO 4309A", "9600"); }));
    QVERIFY(rig.settle());
    // Not even a search may start for a mode that belongs to another kind of link.
    QCOMPARE(rig.fake->discoveries(), 0);
    QCOMPARE(rig.driver->phase(), Phase::Idle);
}

void TestCriteriaTavro4309::reopenWhileLinkedChangesNothing()
{
    TavroRig rig(fastScript());
    QVERIFY(rig.link());
    QVERIFY(rig.startMeasuring());
    const int calls = rig.driver->openCalls();
    // Twelve calls are more than the eleven after which an unfinished attempt gives up. If calls
    // on a live link were counted, this loop would tear it down. Each returns false because there
    // is nothing left to open.
    for (int i = 0; i < 12; ++i)
        QVERIFY(!rig.open());
    QVERIFY(rig.settle());
    QCOMPARE(rig.driver->phase(), Phase::Linked);
    QCOMPARE(rig.driver->openCalls(), calls);
    QCOMPARE(rig.fake->discoveries(), 1);
    QCOMPARE(rig.fake->connections(), 1);
    QVERIFY(rig.driver->IsOpen());
}

// Walks through the stages one at a time: started, ready, linked, measuring. IsOpen() turns true
// only in the last, so a caller that sees it can rely on a reading being there.
void TestCriteriaTavro4309::openMeansNotificationsFlow()
{
    FakeBleScript script = fastScript();
    script.temperatures = {37.5};
    TavroRig rig(script);
    QVERIFY(!rig.driver->IsOpen());

    QVERIFY(!rig.open());                 // the first call only starts
    QVERIFY(!rig.driver->IsOpen());
    QVERIFY(rig.settle());
    QCOMPARE(rig.driver->phase(), Phase::Ready);
    QVERIFY(!rig.driver->IsOpen());       // ready, but Open has not said so yet

    QVERIFY(rig.open());
    QVERIFY(!rig.driver->IsOpen());       // linked, but nothing measured yet
    double value = 0;
    QVERIFY(!rig.read(value));            // no reading is not a reading of 0

    QVERIFY(rig.startMeasuring());
    // The start command goes out exactly once, and nothing was written before it.
    QCOMPARE(rig.fake->written(), QStringList{"0405010000"});
    QVERIFY(rig.driver->IsOpen());
    QVERIFY(rig.read(value));
    QCOMPARE(value, 37.5);
}

// Three ways to get no first frame: the command is lost, the thermometer falls silent after 0
// frames, or the link drops after 0 frames.
void TestCriteriaTavro4309::startNotAnswered_data()
{
    QTest::addColumn<FakeBleScript>("script");
    FakeBleScript lost = fastScript();
    lost.startAnswered = false;
    QTest::newRow("start command lost") << lost;
    FakeBleScript mute = fastScript();
    mute.framesBeforeSilence = 0;
    QTest::newRow("thermometer never measures") << mute;
    FakeBleScript gone = fastScript();
    gone.framesBeforeDisconnect = 0;
    QTest::newRow("link drops before the first frame") << gone;
}

void TestCriteriaTavro4309::startNotAnswered()
{
    QFETCH(FakeBleScript, script);
    TavroRig rig(script);
    rig.driver->setMaxReadingAge(300);
    QVERIFY(rig.link());
    // The link itself came up, so it is the missing frame that makes the start fail and keeps the
    // driver from counting as open.
    QVERIFY(!rig.startMeasuring());
    QVERIFY(!rig.driver->IsOpen());
    double value = 0;
    QVERIFY(!rig.read(value));
}

// The sizes say how frames of 24 bytes are cut: 20 + 4, 5 + 7 + 12 and 1 + 23 each make one frame,
// while three sevens leave 3 bytes over. 20 bytes is what a notification carries at the default
// Bluetooth LE packet size.
void TestCriteriaTavro4309::chunkedNotifications_data()
{
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("whole frames") << QList<int>{24};
    QTest::newRow("20 and 4") << QList<int>{20, 4};
    QTest::newRow("byte by byte") << QList<int>{1};
    QTest::newRow("uneven") << QList<int>{5, 7, 12};
    QTest::newRow("sevens") << QList<int>{7};
    QTest::newRow("one byte after the start") << QList<int>{1, 23};
}

void TestCriteriaTavro4309::chunkedNotifications()
{
    QFETCH(QList<int>, pieces);
    FakeBleScript script = fastScript();
    script.pieces = pieces;
    // Frames carry floats, and 25.37 as a float is about 25.3700008. The exact comparison below
    // therefore also requires the driver to round the reading back to the decimal value. The
    // negative value covers the sign.
    script.temperatures = {25.37, 25.41, -12.5};
    TavroRig rig(script);
    QVERIFY(rig.link());
    QVERIFY(rig.startMeasuring());
    // Only changes are recorded. With three different temperatures a fourth entry must repeat an
    // earlier one, so the stream has gone past all its values and the pieces still fit together.
    QList<double> seen;
    QVERIFY(QTest::qWaitFor([&] {
        double value = 0;
        if (rig.read(value) && (seen.isEmpty() || seen.last() != value))
            seen.append(value);
        return seen.size() >= 4;
    }, 10000));
    // Every value read is one the thermometer sent.
    for (double value : qAsConst(seen))
        QVERIFY2(script.temperatures.contains(value), qPrintable(QString::number(value)));
    // Cutting alone is no damage: every piece must have found its place in a frame.
    QCOMPARE(rig.driver->droppedPieces(), 0);
}

void TestCriteriaTavro4309::damagedNotifications_data()
{
    QTest::addColumn<QList<QByteArray>>("notifications");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    const QByteArray a = Tavro4309::measurementFrame(25.37f);
    const QByteArray b = Tavro4309::measurementFrame(40.5f);
    // This frame and the next are well formed and fail only by their value, unlike the cut ones,
    // so the check of the number is tested apart from the check of the frame.
    const QByteArray nan = Tavro4309::measurementFrame(std::numeric_limits<float>::quiet_NaN());
    const QByteArray inf = Tavro4309::measurementFrame(std::numeric_limits<float>::infinity());
    QTest::newRow("whole") << QList<QByteArray>{a} << true << 25.37;
    // 20 bytes of one frame are followed by the 24 of another. The driver must drop the broken
    // start and find the second frame, not join 4 of its bytes to the first.
    QTest::newRow("short piece, then a whole frame") << QList<QByteArray>{a.left(20), b} << true << 40.5;
    QTest::newRow("only a tail") << QList<QByteArray>{a.mid(20)} << false << 0.0;
    QTest::newRow("only a head") << QList<QByteArray>{a.left(20)} << false << 0.0;
    QTest::newRow("nan") << QList<QByteArray>{nan} << false << 0.0;
    // A rejected value must neither replace nor erase the last good reading.
    QTest::newRow("infinity after a good one keeps the good one") << QList<QByteArray>{a, inf} << true << 25.37;
    QTest::newRow("garbage") << QList<QByteArray>{QByteArray::fromHex("deadbeef")} << false << 0.0;
}

void TestCriteriaTavro4309::damagedNotifications()
{
    QFETCH(QList<QByteArray>, notifications);
    QFETCH(bool, readable);
    QFETCH(double, value);
    FakeBleScript script;
    script.startAnswered = false;   // only the pieces below arrive
    TavroRig rig(script);
    QVERIFY(rig.link());
    for (const QByteArray &n : qAsConst(notifications))
        rig.fake->notify(n);
    // The outcome of the read is compared first; the value counts only for rows that are readable.
    double read = -1;
    QCOMPARE(rig.read(read), readable);
    if (readable)
        QCOMPARE(read, value);
    // A single valid frame is enough to count as open even though the start command was never
    // sent, and bad frames alone are not.
    QCOMPARE(rig.driver->IsOpen(), readable);
}

void TestCriteriaTavro4309::staleReading()
{
    FakeBleScript script = fastScript();
    script.temperatures = {60.0};
    TavroRig rig(script);
    // 300 ms is fifteen frame periods of 20 ms: long enough that a steady stream stays fresh,
    // short enough that silence shows quickly.
    rig.driver->setMaxReadingAge(300);
    QVERIFY(rig.link());
    QVERIFY(rig.startMeasuring());
    double value = 0;
    QVERIFY(rig.read(value));
    QCOMPARE(value, 60.0);

    // Silence: the last value ages out; it is never handed out as if current.
    rig.fake->setSilent(true);
    QVERIFY(QTest::qWaitFor([&] { return !rig.read(value); }, 10000));
    QVERIFY(!rig.driver->IsOpen());
    // Silence makes the reading stale but does not end the link, so no new Open is needed when
    // frames return.
    QCOMPARE(rig.driver->phase(), Phase::Linked);

    // Frames again: readings again, on the same link.
    rig.fake->changeScript([](FakeBleScript &script) { script.temperatures = {61.0}; });
    rig.fake->setSilent(false);
    QVERIFY(QTest::qWaitFor([&] { return rig.read(value); }, 10000));
    QCOMPARE(value, 61.0);
    QVERIFY(rig.driver->IsOpen());
}

void TestCriteriaTavro4309::disconnectMidRun_data()
{
    QTest::addColumn<bool>("scripted");
    QTest::newRow("thermometer goes out of reach") << false;
    QTest::newRow("link drops after three frames") << true;
}

void TestCriteriaTavro4309::disconnectMidRun()
{
    QFETCH(bool, scripted);
    TavroRig rig(fastScript());
    QVERIFY(rig.link());
    QVERIFY(rig.startMeasuring());
    if (scripted) {
        FakeBleBackend *fake = rig.fake;
        // The limit counts frames since the start, so three is added to those already sent: with
        // 10 sent, the link drops at 13.
        fake->changeScript([fake](FakeBleScript &script) { script.framesBeforeDisconnect = fake->framesSent() + 3; });
    } else {
        rig.fake->dropLink();
    }
    // The driver finds out about the loss by itself, without a call to Close().
    QTRY_COMPARE(rig.driver->phase(), Phase::Idle);
    double value = 0;
    QVERIFY(!rig.read(value));
    QVERIFY(!rig.driver->IsOpen());
    // With the link gone there is nothing to send the start command to, so SetChannel fails
    // instead of waiting.
    QVERIFY(!onWorker([&] { return rig.driver->SetChannel(Struct_Channel()); }));

    // The caller's Close still clears away the dead controller.
    QVERIFY(rig.fake->hasController());
    // The result is false because the driver is already idle, but the call still has the leftover
    // controller removed. That happens on the GUI thread, so the next check is retried.
    QVERIFY(!onWorker([&] { return rig.driver->Close(); }));
    QTRY_VERIFY(!rig.fake->hasController());

    // And a new Open links again.
    rig.fake->changeScript([](FakeBleScript &script) { script.framesBeforeDisconnect = -1; });
    // Lifts the frame limit first; the frames sent so far have already reached it, so the new link
    // would drop again.
    QVERIFY(rig.link());
    QCOMPARE(rig.fake->discoveries(), 2);
    QVERIFY(rig.startMeasuring());
    QVERIFY(rig.read(value));
}

// closeResult is true wherever an attempt or a link is alive. stopSent is true once Open has
// succeeded, even if no measurement was started. A lost link and an abandoned attempt both count
// as idle, although the fake still holds a controller for them.
void TestCriteriaTavro4309::addStates()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("closeResult");
    QTest::addColumn<bool>("stopSent");
    QTest::newRow("idle") << "idle" << false << false;
    QTest::newRow("discovering") << "discovering" << true << false;
    QTest::newRow("connecting") << "connecting" << true << false;
    QTest::newRow("ready") << "ready" << true << false;
    QTest::newRow("linked") << "linked" << true << true;
    QTest::newRow("measuring") << "measuring" << true << true;
    QTest::newRow("link lost") << "lost" << false << false;
    QTest::newRow("gave up") << "gave up" << false << false;
}

// Brings a fresh rig into the named state, mostly by changing the script so that the attempt
// sticks at the right point. It returns false if the state is not reached, so that the caller can
// check it. A name not listed ends up as "lost".
bool TestCriteriaTavro4309::reach(TavroRig &rig, const QString &state)
{
    if (state == "idle")
        return true;
    if (state == "discovering") {
        // Without an end to the discovery the driver stays in Connecting and no controller is
        // created yet.
        rig.fake->changeScript([](FakeBleScript &script) { script.discoveryEnds = false; });
        return !rig.open() && rig.settle() && rig.driver->phase() == Phase::Connecting;
    }
    if (state == "connecting") {
        // Ten minutes is far longer than the test runs, so the connection stays pending. The
        // controller appears once the discovery is over, which sets this state apart from
        // "discovering".
        rig.fake->changeScript([](FakeBleScript &script) { script.connectMs = 600000; });
        return !rig.open() && QTest::qWaitFor([&] { return rig.fake->hasController(); }, 10000);
    }
    // Stops after the first Open call: the link is ready, but no second call has claimed it.
    if (state == "ready")
        return !rig.open() && rig.settle() && rig.driver->phase() == Phase::Ready;
    if (state == "gave up") {
        rig.fake->changeScript([](FakeBleScript &script) { script.connects = false; });
        // The phase is Idle again, but the refused connection has left its controller, so there is
        // still something to clean up.
        return rig.pollOpen(11) == 0 && rig.driver->phase() == Phase::Idle && rig.fake->hasController();
    }
    // The remaining states build on each other: linked, then measuring, then lost.
    if (!rig.link())
        return false;
    if (state == "linked")
        return true;
    if (!rig.startMeasuring())
        return false;
    if (state == "measuring")
        return true;
    rig.fake->dropLink();   // "lost"
    return QTest::qWaitFor([&] { return rig.driver->phase() == Phase::Idle; }, 10000);
}

void TestCriteriaTavro4309::closeInEachState_data()
{
    addStates();
}

void TestCriteriaTavro4309::closeInEachState()
{
    QFETCH(QString, state);
    QFETCH(bool, closeResult);
    QFETCH(bool, stopSent);
    TavroRig rig(fastScript());
    QVERIFY(reach(rig, state));

    // Idle at once, before the GUI thread has done anything about it.
    const std::pair<bool, Phase> closed = onWorker([&] {
        // The phase is read inside the same worker call. Back in the test thread, events could
        // already have run and hidden a Close() that becomes idle only later.
        const bool result = rig.driver->Close();
        return std::make_pair(result, rig.driver->phase());
    });
    QCOMPARE(closed.first, closeResult);
    QCOMPARE(closed.second, Phase::Idle);
    QVERIFY(!rig.driver->IsOpen());
    double value = 0;
    QVERIFY(!rig.read(value));

    QTRY_VERIFY(!rig.fake->hasController());
    // The stop command differs from the start command 0405010000 in its last two bytes. It must be
    // written before the link is cut, and must be absent where there was no link to write to.
    QCOMPARE(rig.fake->written().contains("0405010101"), stopSent);
    QVERIFY(!rig.fake->measuring());
    QVERIFY(!onWorker([&] { return rig.driver->Close(); }));

    // Nothing of the old attempt comes back: a new one links from scratch.
    rig.fake->changeScript([](FakeBleScript &script) { script = fastScript(); });
    QVERIFY(rig.link());
    QVERIFY(rig.startMeasuring());
    QVERIFY(rig.driver->IsOpen());
}

void TestCriteriaTavro4309::destroyInEachState_data()
{
    addStates();
}

void TestCriteriaTavro4309::destroyInEachState()
{
    QFETCH(QString, state);
    TavroRig rig(fastScript());
    QVERIFY(reach(rig, state));
    // Destroyed without a Close() first, so the destructor alone has to end whatever was going on.
    rig.driver.reset();
    // The guarded pointer turns null when its object is deleted, which shows that the driver owns
    // the backend.
    QVERIFY(rig.fake.isNull());   // the backend went with the driver
    // Deferred deletions of the link find nothing to touch.
    QCoreApplication::processEvents();
    // processEvents() does not by itself run the deletions posted with deleteLater(), so they are
    // delivered explicitly while the test is still watching.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCriteriaTavro4309::writeReadAndIdentity()
{
    TavroRig rig(fastScript());
    // Starting from "old" shows that the call clears the text: before any Open the name is empty,
    // and asking for it still succeeds.
    QString serial = "old";
    QVERIFY(rig.driver->GetSerialNumber(serial));
    QCOMPARE(serial, QString());
    QString data;
    QVERIFY(!rig.driver->Read(data));
    QVERIFY(!onWorker([&] { return rig.driver->Write("0405010000"); }));   // not linked
    QVERIFY(!onWorker([&] { return rig.driver->SetChannel(Struct_Channel()); }));
    QVERIFY(rig.link());
    QVERIFY(!onWorker([&] { return rig.driver->Write("04 05"); }));   // not hex
    // Upper-case hex is accepted. The fake lists the bytes it received as lower-case hex, so the
    // comparison is about bytes, not spelling.
    QVERIFY(onWorker([&] { return rig.driver->Write("AA55"); }));
    QTRY_COMPARE(rig.fake->written(), QStringList{"aa55"});
    // Read() reports false on a live link too; readings arrive as notifications and are fetched as
    // temperatures.
    QVERIFY(!rig.driver->Read(data));
}

void TestCriteriaTavro4309::qtBackendWithoutController()
{
    // Nothing here reaches for an adapter: every operation finds no
    // controller or service and says so; Close and destruction touch none.
    auto *backend = new QtBleBackend;
    const QBluetoothUuid write = CriteriaTavro4309::writeServiceUuid();
    QVERIFY(!backend->connectToDevice("TAVRO 4309A"));
    QVERIFY(!backend->discoverServiceDetails(write));
    BleBackend::Properties properties;
    QVERIFY(!backend->characteristic(write, CriteriaTavro4309::writeCharacteristicUuid(), properties));
    QVERIFY(!backend->writeCharacteristic(write, CriteriaTavro4309::writeCharacteristicUuid(), "\x01"));
    QVERIFY(!backend->writeClientConfiguration(CriteriaTavro4309::notifyServiceUuid(),
                                               CriteriaTavro4309::notifyCharacteristicUuid(), "\x01\x00"));
    // This call and the two after it return nothing to check; the point is that they get through
    // without a controller, whatever wait is given.
    backend->discoverServices();
    backend->disconnectFromDevice(200);
    backend->disconnectFromDevice(0);

    // The driver takes over the backend, so the test does not delete it. The same calls are now
    // made through the driver, which must report failure as well.
    auto driver = std::make_unique<CriteriaTavro4309>(backend);
    QVERIFY(!onWorker([&] { return driver->Close(); }));
    QVERIFY(!onWorker([&] { return driver->Write("0405010000"); }));
    QVERIFY(!driver->IsOpen());
    driver.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCriteriaTavro4309::demoThermometerDelivers()
{
    // What a new user sees with the fake selected: a standard near 25 ℃ that
    // stays within a few thousandths, so the bath stabilisation accepts it.
    const FakeBleScript demo = FakeBleBackend::demoScript();
    TavroRig rig(demo);
    // Three calls have to be enough with the demo's own timing; the result is the number of the
    // successful call, or 0.
    QVERIFY(rig.pollOpen(3, FakeBleBackend::demoThermometerName()) > 0);
    QVERIFY(rig.startMeasuring());
    QVERIFY(rig.driver->IsOpen());
    double value = 0;
    QVERIFY(rig.read(value));
    QVERIFY2(demo.temperatures.contains(value), qPrintable(QString::number(value)));
    // The limit of 0.01 is on the distance from 25, so it also bounds the drift between any two
    // readings to 0.02.
    QVERIFY(std::abs(value - 25.0) < 0.01);
    QVERIFY(onWorker([&] { return rig.driver->Close(); }));
    QTRY_VERIFY(!rig.fake->hasController());
}

// With the demo bench the thermometer sits in the simulated bath: it reads
// the temperature the bath simulator writes to its state file.
void TestCriteriaTavro4309::demoThermometerFollowsTheBath()
{
    QTemporaryDir dir;
    const QString state = dir.filePath("bath.state");
    // Truncating removes the old text, so a shorter one leaves no tail behind. The file is closed
    // when the function returns, which puts the text on disk before the caller goes on.
    const auto writeState = [&state](const QByteArray &text) {
        QFile file(state);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    FakeBleScript script = fastScript();
    // The temperature now comes from the file, with 25.0 standing in until a good value has been
    // read.
    script.follow = FakeBleBackend::followFile(state, 25.0);
    TavroRig rig(script);
    QVERIFY(rig.link());
    QVERIFY(rig.startMeasuring());
    double value = 0;
    QTRY_VERIFY(rig.read(value) && value == 25.0);   // no file yet: the fallback
    QVERIFY(writeState("37.500000\n"));
    QTRY_VERIFY(rig.read(value) && value == 37.5);
    QVERIFY(writeState("not a number"));
    // Counted after the bad text was written, so the three frames waited for, about 60 ms at this
    // pace, were all sent with it in place.
    const int before = rig.fake->framesSent();
    QTRY_VERIFY(rig.fake->framesSent() >= before + 3);   // read by the driver as they were sent
    QVERIFY(rig.read(value));
    // Neither the fallback of 25.0 nor a zero from the failed conversion may show up here.
    QCOMPARE(value, 37.5);   // the last good one
    QVERIFY(onWorker([&] { return rig.driver->Close(); }));
}

QTEST_MAIN(TestCriteriaTavro4309)
#include "tst_criteriatavro4309.moc"
