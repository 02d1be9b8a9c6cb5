// The TAVRO 4309A protocol without a link: command checksums, the decoding
// of a measurement frame, and the reassembly of frames from notifications
// cut anywhere, lost, damaged or merged.

#include "devices/CriteriaTavro4309.h"
#include "protocols/Tavro4309Protocol.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks the byte-level side of the protocol on plain values: command text goes into the checksum
// and hex helpers, single frames into the decoder, and lists of notifications through one
// assembler that carries unfinished bytes from push to push. Frames come mostly from the library's
// own encoder, so one row with hand-written bytes pins the byte order independently. The
// registration lets notification lists travel as test data columns.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

QByteArray frame(float value)
{
    return Tavro4309::measurementFrame(value);
}

// Puts raw bytes where the temperature lies. They must be four, since another size would also
// change the frame length and the decoder would refuse the frame for that.
QByteArray withTemperatureBytes(const QByteArray &bytes)
{
    QByteArray f = frame(0.0f);
    f.replace(Tavro4309::TemperatureOffset, 4, bytes);
    return f;
}

} // namespace

class TestTavro4309Protocol : public QObject
{
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void commands();
    void hexText_data();
    void hexText();
    void decode_data();
    void decode();
    void reassembly_data();
    void reassembly();
    void pendingStaysBelowOneFrame();
};

void TestTavro4309Protocol::checksum_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("sum");
    // The sum is the exclusive or of the byte pairs, printed as two lower-case hex digits:
    // 04^05=01, 01^01=00, 00^00=00.
    QTest::newRow("start") << "04050100" << "00";
    QTest::newRow("stop") << "04050101" << "01";
    QTest::newRow("upper-case digits") << "0AFF" << "f5";
    // The first eight bytes give 08; taking the trailing FF too would give f7.
    QTest::newRow("only the first 16 characters") << "0102030405060708FF" << "08";
    QTest::newRow("odd last character ignored") << "0102F" << "03";
    QTest::newRow("empty") << "" << "00";
}

void TestTavro4309Protocol::checksum()
{
    QFETCH(QString, command);
    QFETCH(QString, sum);
    QCOMPARE(Tavro4309::checksum(command), sum);
    QCOMPARE(CriteriaTavro4309::checksum(command), sum);
}

void TestTavro4309Protocol::commands()
{
    // A command is its eight characters followed by their checksum, so 04050100 gains 00 and
    // 04050101 gains 01.
    QCOMPARE(Tavro4309::startCommand(), QStringLiteral("0405010000"));
    QCOMPARE(Tavro4309::stopCommand(), QStringLiteral("0405010101"));
}

void TestTavro4309Protocol::hexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::newRow("command") << "0405010000" << true;
    QTest::newRow("mixed case") << "aBcD" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("odd length") << "040" << false;
    QTest::newRow("not hex") << "04zz" << false;
    QTest::newRow("space") << "04 05" << false;
    // A full-width 4 is a Unicode digit and makes the length even, so only a test for plain ASCII
    // digits refuses this text.
    QTest::newRow("wide digit") << "0４" << false;
}

void TestTavro4309Protocol::hexText()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QCOMPARE(Tavro4309::isHexText(text), hex);
}

void TestTavro4309Protocol::decode_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // The float lies high byte first: 41caf5c3 has exponent 4 and fraction 1.585625, and 16 ×
    // 1.585625 is 25.37.
    QTest::newRow("25.37 from its bytes") << withTemperatureBytes(QByteArray::fromHex("41caf5c3")) << true << 25.37;
    // The result is rounded to six significant digits. Merely widening the float to double would
    // leave 25.37 as about 25.3700008, which QCOMPARE tells apart from 25.37.
    QTest::newRow("six significant digits") << frame(123.4567f) << true << 123.457;
    QTest::newRow("negative") << frame(-38.8344f) << true << -38.8344;
    QTest::newRow("zero") << frame(0.0f) << true << 0.0;
    QTest::newRow("nan") << frame(std::numeric_limits<float>::quiet_NaN()) << false << 0.0;
    QTest::newRow("infinity") << frame(std::numeric_limits<float>::infinity()) << false << 0.0;
    QTest::newRow("minus infinity") << frame(-std::numeric_limits<float>::infinity()) << false << 0.0;
    QTest::newRow("other frame kind") << frame(25.0f).replace(1, 1, "\x06") << false << 0.0;
    QTest::newRow("other byte count") << frame(25.0f).replace(0, 1, "\x18") << false << 0.0;
    QTest::newRow("short") << frame(25.0f).left(23) << false << 0.0;
    QTest::newRow("long") << frame(25.0f) + '\0' << false << 0.0;
}

void TestTavro4309Protocol::decode()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // A refused frame must leave the output as it was; no good row expects -1, so a stray write
    // shows.
    double decoded = -1;
    QCOMPARE(Tavro4309::decodeTemperature(frame, decoded), ok);
    if (ok)
        QCOMPARE(decoded, value);
    else
        QCOMPARE(decoded, -1.0);
}

void TestTavro4309Protocol::reassembly_data()
{
    QTest::addColumn<QList<QByteArray>>("notifications");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("dropped");
    const QByteArray a = frame(25.37f);
    const QByteArray b = frame(40.5f);
    const QByteArray nan = frame(std::numeric_limits<float>::quiet_NaN());

    QTest::newRow("whole frame") << QList<QByteArray>{a} << QList<double>{25.37} << 0;
    QTest::newRow("20 and 4") << QList<QByteArray>{a.left(20), a.mid(20)} << QList<double>{25.37} << 0;
    QTest::newRow("byte by byte") << [&] {
        QList<QByteArray> pieces;
        for (char c : a)
            pieces << QByteArray(1, c);
        return pieces;
    }() << QList<double>{25.37} << 0;
    QTest::newRow("start split after its first byte")
        << QList<QByteArray>{a.left(1), a.mid(1, 10), a.mid(11)} << QList<double>{25.37} << 0;
    QTest::newRow("two frames in turn, uneven pieces")
        << QList<QByteArray>{a.left(5), a.mid(5, 7), a.mid(12), b.left(17), b.mid(17)}
        << QList<double>{25.37, 40.5} << 0;
    QTest::newRow("two frames in one notification") << QList<QByteArray>{a + b} << QList<double>{25.37, 40.5} << 0;
    QTest::newRow("frame and the start of the next")
        << QList<QByteArray>{a + b.left(6), b.mid(6)} << QList<double>{25.37, 40.5} << 0;
    // Counting bytes alone would fill up the 20 pending ones with the first 4 of b and spoil both
    // frames. Expected is one drop for the cut frame, and b read whole.
    QTest::newRow("lost tail, next frame whole")
        << QList<QByteArray>{a.left(20), b} << QList<double>{40.5} << 1;
    QTest::newRow("lost tail, next frame in pieces")
        << QList<QByteArray>{a.left(20), b.left(20), b.mid(20)} << QList<double>{40.5} << 1;
    QTest::newRow("lost head") << QList<QByteArray>{a.mid(20), b} << QList<double>{40.5} << 1;
    // 8 + 8 bytes of a and 8 of b make exactly 24, a full frame by length but a mixture by
    // content.
    QTest::newRow("lost middle of three")
        << QList<QByteArray>{a.left(8), a.mid(16), b.left(8), b.mid(8)} << QList<double>{40.5} << 1;
    // A thermometer that streams its frames back to back, cut every 20 bytes.
    const QByteArray stream = a + b + frame(-5.25f);
    QTest::newRow("stream cut every 20 bytes")
        << QList<QByteArray>{stream.left(20), stream.mid(20, 20), stream.mid(40, 20), stream.mid(60)}
        << QList<double>{25.37, 40.5, -5.25} << 0;
    // Bytes 20 to 39 are missing, so the first 20 bytes of a are followed by the last 8 of b. A
    // frame joined across that seam could look plausible, so no value may come out, even though
    // the third frame arrives complete.
    QTest::newRow("stream with a lost piece: the frame joined across it is dropped")
        << QList<QByteArray>{stream.left(20), stream.mid(40, 20), stream.mid(60)} << QList<double>{} << 3;
    QTest::newRow("garbage") << QList<QByteArray>{QByteArray::fromHex("00112233")} << QList<double>{} << 1;
    // A full frame counts only if what follows it can begin another one; here the two stray bytes
    // cost the frame before them as well.
    QTest::newRow("garbage after a frame")
        << QList<QByteArray>{a + QByteArray::fromHex("0011")} << QList<double>{} << 2;
    QTest::newRow("nan refused, the next one read")
        << QList<QByteArray>{nan.left(20), nan.mid(20), b} << QList<double>{40.5} << 1;
    QTest::newRow("empty notification") << QList<QByteArray>{QByteArray(), a} << QList<double>{25.37} << 0;
    QTest::newRow("unfinished frame waits") << QList<QByteArray>{a.left(23)} << QList<double>{} << 0;
}

void TestTavro4309Protocol::reassembly()
{
    QFETCH(QList<QByteArray>, notifications);
    QFETCH(QList<double>, values);
    QFETCH(int, dropped);
    Tavro4309::FrameAssembler assembler;
    QList<double> decoded;
    for (const QByteArray &n : notifications)
        assembler.push(n, decoded);
    QCOMPARE(decoded, values);
    QCOMPARE(assembler.dropped(), dropped);
}

void TestTavro4309Protocol::pendingStaysBelowOneFrame()
{
    // Whatever arrives, nothing piles up beyond one unfinished frame.
    Tavro4309::FrameAssembler assembler;
    QList<double> decoded;
    QByteArray noise;
    for (int i = 0; i < 200; ++i)
        noise.append(char((i * 37 + 0x17) & 0xff));
    for (int i = 0; i + 7 <= noise.size(); i += 7) {
        assembler.push(noise.mid(i, 7), decoded);
        QVERIFY(assembler.pending() < Tavro4309::FrameLength);
    }
    // Leftover noise must not block a good frame that arrives whole afterwards. Only the last
    // value is compared, because noise might by chance decode to a number.
    assembler.push(frame(21.5f), decoded);
    QVERIFY(!decoded.isEmpty());
    QCOMPARE(decoded.last(), 21.5);
}

QTEST_GUILESS_MAIN(TestTavro4309Protocol)
#include "tst_tavro4309protocol.moc"
