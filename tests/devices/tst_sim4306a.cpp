// The simulated acquisition unit: its temperature programme and its answers.

#include "Sim4306A.h"
#include "SimProfile.h"

#include <QtTest>

#include <cmath>

using namespace Protocol4306A;

// Checks the simulator in this process, with no port in between: SimProfile turns elapsed seconds
// into a temperature, and Sim4306A::answer() turns one request frame into one reply frame. The
// tests build requests with the protocol helpers, then compare the decoded reply with the profile,
// with the simulator's own accessors or with a value worked out by hand. Each test makes its own
// simulator, so coefficients written in one are not seen by another.
class TestSim4306A : public QObject
{
    Q_OBJECT

private slots:
    void profile_data();
    void profile();
    void parseProfile_data();
    void parseProfile();
    void answers_data();
    void answers();
    void coefficientsRoundTrip();
    void resistancesFollowCoefficients();
    void valuesFollowProfile();
    void faultNames();
};

namespace {

// With offset spread and noise at zero, readings depend on the profile alone. The last profile
// argument, 0 cycles, makes it repeat without end.
Sim4306A::Config quietConfig()
{
    Sim4306A::Config config;
    config.offsetSpread = 0;
    config.noise = 0;
    config.profile = SimProfile(25, {{95, 30}, {60, 30}}, 5, 0);
    return config;
}

} // namespace

void TestSim4306A::profile_data()
{
    QTest::addColumn<int>("cycles");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("expected");
    // Start 25, ramp 5 ℃/s: 14 s to 95, hold 30 s, 7 s to 60, hold 30 s.
    // Later passes: 7 s from 60 to 95, 30 s, 7 s, 30 s (74 s).
    QTest::newRow("start") << 0 << 0.0 << 25.0;
    // 2 s at 5 ℃/s adds 10 to the start of 25.
    QTest::newRow("first ramp") << 0 << 2.0 << 35.0;
    QTest::newRow("first plateau") << 0 << 20.0 << 95.0;
    // The ramp to 95 and its hold end at 14 + 30 = 44 s, so one second of the way down is over: 95
    // - 5 = 90.
    QTest::newRow("ramp down") << 0 << 45.0 << 90.0;
    QTest::newRow("second plateau") << 0 << 60.0 << 60.0;
    // The first pass ends at 14 + 30 + 7 + 30 = 81 s. Two seconds later the ramp has climbed from
    // 60 to 70; a pass that began again at 25 would give 35.
    QTest::newRow("second pass ramps from the last step") << 0 << 83.0 << 70.0;
    // The first pass, ten later ones of 74 s, then 2 s into the next.
    QTest::newRow("many passes later") << 0 << 81.0 + 74.0 * 10 + 2.0 << 70.0;
    QTest::newRow("one cycle holds the end") << 1 << 500.0 << 60.0;
    // Both passes are over at 155 s. One second later a third pass would already be at 65, so 60
    // shows that the profile has stopped.
    QTest::newRow("two cycles hold the end") << 2 << 81.0 + 74.0 + 1.0 << 60.0;
    QTest::newRow("two cycles, inside the second") << 2 << 83.0 << 70.0;
    QTest::newRow("negative time") << 0 << -5.0 << 25.0;
}

void TestSim4306A::profile()
{
    QFETCH(int, cycles);
    QFETCH(double, seconds);
    QFETCH(double, expected);
    const SimProfile profile(25, {{95, 30}, {60, 30}}, 5, cycles);
    QVERIFY2(std::abs(profile.temperatureAt(seconds) - expected) < 1e-9,
             qPrintable(QString::number(profile.temperatureAt(seconds))));
}

void TestSim4306A::parseProfile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("lastHoldSeconds");
    // Holds are written in minutes and kept in seconds: 0.5 becomes 30.
    QTest::newRow("pcr cycle") << "95:0.5,60:0.5,72:0.5" << true << 3 << 30.0;
    QTest::newRow("blanks") << " 37 : 2 " << true << 1 << 120.0;
    QTest::newRow("negative temperature") << "-20:1" << true << 1 << 60.0;
    QTest::newRow("no hold") << "95" << false << 0 << 0.0;
    QTest::newRow("text") << "hot:1" << false << 0 << 0.0;
    QTest::newRow("negative hold") << "95:-1" << false << 0 << 0.0;
    QTest::newRow("empty") << "" << false << 0 << 0.0;
}

void TestSim4306A::parseProfile()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, steps);
    QFETCH(double, lastHoldSeconds);
    QList<SimStep> parsed;
    QCOMPARE(SimProfile::parse(text, parsed), ok);
    QCOMPARE(parsed.size(), steps);
    // A refused text leaves the list empty, and last() must not be called on an empty list.
    if (ok)
        QCOMPARE(parsed.last().holdSeconds, lastHoldSeconds);
}

void TestSim4306A::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("replyLength");   // 0: silent
    QTest::addColumn<int>("function");

    // The request names no address; the reply must still carry the unit's own, 5, as answers()
    // checks.
    QTest::newRow("handshake") << handshakeRequest() << 6 << 0x03;
    // A channel is a 4-byte float in two registers, so 32 registers give 64 data bytes; address,
    // function, byte count and a two-byte CRC add 5, which makes 69.
    QTest::newRow("16 temperatures") << readRequest(5, TemperatureRegister, 32) << 69 << 0x03;
    QTest::newRow("2 resistances") << readRequest(5, ResistanceRegister, 4) << 13 << 0x03;
    QTest::newRow("identity") << readRequest(5, IdentityRegister, 5) << 15 << 0x03;
    QTest::newRow("block read") << readRequest(5, coefficientRegister(15), 8) << 21 << 0x03;
    QTest::newRow("block write echoed") << writeRequest(5, coefficientRegister(1), {1, 2, 3, 4}) << 25 << 0x10;
    QTest::newRow("other address is silent") << readRequest(6, IdentityRegister, 5) << 0 << 0;
    // 34 registers would be 17 channels. A refusal is a 5-byte exception frame whose function code
    // has the top bit set: 0x03 becomes 0x83.
    QTest::newRow("17 channels refused") << readRequest(5, TemperatureRegister, 34) << 5 << 0x83;
    QTest::newRow("odd register count refused") << readRequest(5, TemperatureRegister, 3) << 5 << 0x83;
    QTest::newRow("unknown register refused") << readRequest(5, 0x7000, 2) << 5 << 0x83;
}

void TestSim4306A::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(int, replyLength);
    QFETCH(int, function);
    Sim4306A::Config config = quietConfig();
    config.address = 5;
    Sim4306A sim(config);
    const QByteArray reply = sim.answer(request);
    QCOMPARE(reply.size(), replyLength);
    // A silent unit gives an empty reply, which has no bytes to look at.
    if (replyLength > 0) {
        QVERIFY(crcMatches(reply));
        QCOMPARE(quint8(reply.at(0)), quint8(5));
        QCOMPARE(quint8(reply.at(1)), quint8(function));
    }
}

void TestSim4306A::coefficientsRoundTrip()
{
    Sim4306A sim(quietConfig());
    const Coefficients block = {-4.25f, 3975.5f, -1.5e3f, 2.5e-2f};
    // A successful block write is answered with the whole request, not with a shortened
    // acknowledgement.
    QCOMPARE(sim.answer(writeRequest(1, coefficientRegister(9), block)),
             writeRequest(1, coefficientRegister(9), block));
    QByteArray data;
    QVERIFY(parseReadReply(sim.answer(readRequest(1, coefficientRegister(9), 8)), 1, 16, data));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(floatFromBytes(data.constData() + 4 * k), block[k]);
    QCOMPARE(sim.coefficients(9), block);
    // The neighbouring channel must not have been touched, which a wrong register offset would
    // show.
    QVERIFY(sim.coefficients(8) != block);
}

void TestSim4306A::resistancesFollowCoefficients()
{
    Sim4306A sim(quietConfig());
    sim.setSimulatedTime(20);   // on the 95 ℃ plateau
    const Coefficients block = {-4.0f, 4000.0f, 0.0f, 0.0f};
    sim.answer(writeRequest(1, coefficientRegister(0), block));
    QByteArray data;
    QVERIFY(parseReadReply(sim.answer(readRequest(1, ResistanceRegister, 4)), 1, 8, data));
    // With C and D at zero, the resistance is exp(A + B / T) with T in kelvin: -4 + 4000 / 368.15
    // is about 6.865, which gives roughly 958 Ω.
    const double expected = std::exp(-4.0 + 4000.0 / (95 + 273.15));
    QVERIFY(std::abs(floatFromBytes(data.constData()) - expected) / expected < 1e-4);
    // Channel 1 keeps the default 10 kΩ thermistor.
    const double r1 = floatFromBytes(data.constData() + 4);
    QVERIFY(std::abs(r1 - sim.resistanceAt(1, 95)) / r1 < 1e-4);
    QVERIFY(std::abs(sim.resistanceAt(1, 25) - 10000) < 1);
}

void TestSim4306A::valuesFollowProfile()
{
    Sim4306A::Config config = quietConfig();
    config.offsetSpread = 0.2;
    config.seed = 42;
    Sim4306A sim(config);
    sim.setSimulatedTime(60);   // 60 ℃ plateau
    QByteArray data;
    QVERIFY(parseReadReply(sim.answer(readRequest(1, TemperatureRegister, 32)), 1, 64, data));
    bool allSame = true;
    for (int ch = 0; ch < 16; ++ch) {
        const float value = floatFromBytes(data.constData() + 4 * ch);
        // Offsets may reach 0.2 either way; the extra 1e-4 leaves room for rounding to float.
        QVERIFY(std::abs(value - 60.0) <= 0.2 + 1e-4);
        QCOMPARE(value, float(sim.channelTemperature(ch)));
        allSame = allSame && value == floatFromBytes(data.constData());
    }
    // If all channels were equal, the offsets would not have been applied per channel.
    QVERIFY(!allSame);
    // A slice of channels starts where the register says.
    QVERIFY(parseReadReply(sim.answer(readRequest(1, TemperatureRegister + 6, 2)), 1, 4, data));
    // Two registers per channel, so an offset of 6 starts at channel 3.
    QCOMPARE(floatFromBytes(data.constData()), float(sim.channelTemperature(3)));
}

void TestSim4306A::faultNames()
{
    for (const QString &name : Sim4306A::faultNames()) {
        Sim4306A::Fault fault;
        QVERIFY(Sim4306A::faultFromName(name, fault));
        QCOMPARE(Sim4306A::faultName(fault), name);
    }
    Sim4306A::Fault fault;
    QVERIFY(!Sim4306A::faultFromName("sometimes", fault));
}

QTEST_GUILESS_MAIN(TestSim4306A)
#include "tst_sim4306a.moc"
