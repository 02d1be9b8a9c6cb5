// Codec tables and the stream accumulator of the acquisition-unit protocol.

#include "devices/Collection4306A.h"
#include "protocols/Protocol4306A.h"

#include <QtTest>

#include <random>

using namespace Protocol4306A;

// Checks the acquisition unit's protocol from the inside out: first the CRC and float encodings,
// then frame building, then recognising frames in a buffer, and last the accumulators that pull
// frames out of a stream. The builders readReply, writeRequest and errorReply supply most inputs
// of the later tests, so an error in the codec tests is best cleared first. Where Collection4306A
// offers the same codec on hex text, both forms are held to the same expected values. The stream
// tests keep one buffer and one frame list across calls, as the accumulators take bytes from the
// first and append to the second.
class TestProtocol4306A : public QObject
{
    Q_OBJECT

private slots:
    void crc16_data();
    void crc16();
    void floatCodec_data();
    void floatCodec();
    void hexToFloatRejects_data();
    void hexToFloatRejects();
    void frameLengths_data();
    void frameLengths();
    void scanReply_data();
    void scanReply();
    void replyChecks();
    void chunkedStreams_data();
    void chunkedStreams();
    void requestStream();
};

void TestProtocol4306A::crc16_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("crc");
    // The CRC is the Modbus one but stands high byte first, as in "cad5" for 0xCAD5, whereas
    // Modbus RTU sends the low byte first. A stock Modbus routine would therefore give the two
    // bytes swapped.
    QTest::newRow("handshake") << "010300010001" << "cad5";
    QTest::newRow("handshake upper case") << QString("010300010001").toUpper() << "cad5";
    QTest::newRow("modbus check string") << "313233343536373839" << "4b37";
    QTest::newRow("read ten registers") << "01030000000a" << "cdc5";
    // With no input the CRC keeps its start value ffff; a single zero byte already changes it to
    // 40bf, so leading zeros must not be dropped.
    QTest::newRow("empty") << "" << "ffff";
    QTest::newRow("leading zero digits") << "00" << "40bf";
}

void TestProtocol4306A::crc16()
{
    QFETCH(QString, hex);
    QFETCH(QString, crc);
    QCOMPARE(Collection4306A::CRC16(hex), crc);
    const QByteArray framed = appendCrc(QByteArray::fromHex(hex.toLatin1()));
    QCOMPARE(QString::fromLatin1(framed.right(2).toHex()), crc);
    // An empty payload leaves a frame of two CRC bytes and nothing else; this test accepts either
    // answer of crcMatches for it.
    QVERIFY(crcMatches(framed) || hex.isEmpty());
}

void TestProtocol4306A::floatCodec_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("hex");
    // Floats travel least significant byte first: -4.0f is 0xC0800000 and is written 000080c0.
    QTest::newRow("minus four") << -4.0f << "000080c0";
    QTest::newRow("one") << 1.0f << "0000803f";
    QTest::newRow("twenty-five") << 25.0f << "0000c841";
    QTest::newRow("zero") << 0.0f << "00000000";
    QTest::newRow("beta") << 3950.0f << "00e07645";
    QTest::newRow("small") << 1.5e-7f << "b00f2134";
}

void TestProtocol4306A::floatCodec()
{
    QFETCH(float, value);
    QFETCH(QString, hex);
    QCOMPARE(Collection4306A::floatToHex(value), hex);
    QCOMPARE(Collection4306A::hexToFloat(hex), value);
    QCOMPARE(Collection4306A::hexToFloat(hex.toUpper()), value);
    QCOMPARE(floatFromBytes(floatBytes(value).constData()), value);
}

void TestProtocol4306A::hexToFloatRejects_data()
{
    QTest::addColumn<QString>("hex");
    QTest::newRow("seven digits") << "0000803";
    QTest::newRow("nine digits") << "0000803f0";
    QTest::newRow("not hex") << "0000803g";
    // Eight characters long, so a length check alone lets it pass; QByteArray::fromHex skips
    // characters that are not hex digits, so these must be looked for separately.
    QTest::newRow("blank inside") << "0000 03f";
    QTest::newRow("empty") << "";
}

void TestProtocol4306A::hexToFloatRejects()
{
    QFETCH(QString, hex);
    float value = 7.0f;
    QVERIFY(!hexToFloat(hex, value));
    QCOMPARE(value, 7.0f);
}

void TestProtocol4306A::frameLengths_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("expectedHead");
    QTest::addColumn<int>("hexLength");

    QTest::newRow("handshake request") << handshakeRequest() << "010300010001cad5" << 16;
    // Each float takes two 16-bit registers, so 16 temperatures ask for 32 registers, 0x0020 in
    // the frame.
    QTest::newRow("16 temperatures request") << readRequest(1, TemperatureRegister, 32) << "010301000020" << 16;
    QTest::newRow("3 resistances request") << readRequest(1, ResistanceRegister, 6) << "010302000006" << 16;
    QTest::newRow("identity request") << readRequest(1, IdentityRegister, 5) << "010310000005" << 16;
    // Block 15 lies at 0x002e and block 0, in the next row, at 0x0010: 30 registers apart over 15
    // blocks, though one block transfers 8 registers.
    QTest::newRow("block 15 read") << readRequest(2, coefficientRegister(15), 8) << "0203002e0008" << 16;
    // Address, function, register, count and byte count take 7 bytes, four floats 16 and the CRC
    // 2: 25 bytes or 50 hex digits.
    QTest::newRow("block 0 write") << writeRequest(1, coefficientRegister(0), {1, 2, 3, 4})
                                   << "011000100008100000803f" << 50;
    QTest::newRow("16 values reply") << readReply(1, QByteArray(64, '\0')) << "010340" << 138;
    QTest::newRow("identity reply") << readReply(1, "4306A00001") << "01030a" << 30;
    QTest::newRow("block reply") << readReply(1, QByteArray(16, '\0')) << "010310" << 42;
    QTest::newRow("handshake reply") << readReply(7, QByteArray(1, 7)) << "070301" << 12;
}

void TestProtocol4306A::frameLengths()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, expectedHead);
    QFETCH(int, hexLength);
    const QString hex = QString::fromLatin1(frame.toHex());
    QCOMPARE(hex.size(), hexLength);
    QVERIFY2(hex.startsWith(expectedHead), qPrintable(hex));
    QVERIFY(crcMatches(frame));
}

void TestProtocol4306A::scanReply_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("length");

    const QByteArray values = readReply(1, QByteArray(8, '\x11'));
    const QByteArray echo = writeRequest(1, coefficientRegister(3), {1, 2, 3, 4});
    QByteArray badCrc = values;
    // Flipping one bit of the CRC keeps the length right, so only the checksum can give the frame
    // away.
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 1);

    QTest::newRow("empty") << QByteArray() << 1 << int(Scan::NeedMore) << 0;
    QTest::newRow("address only") << values.left(1) << 1 << int(Scan::NeedMore) << 0;
    QTest::newRow("partial read reply") << values.left(7) << 1 << int(Scan::NeedMore) << 0;
    QTest::newRow("complete read reply") << values << 1 << int(Scan::Complete) << values.size();
    QTest::newRow("read reply and more") << values + "\x01" << 1 << int(Scan::Complete) << values.size();
    QTest::newRow("no address known") << values << -1 << int(Scan::Complete) << values.size();
    // One byte is enough to refuse a foreign frame; waiting for its end would hold up the replies
    // behind it.
    QTest::newRow("other address dropped before any CRC") << readReply(2, QByteArray(8, 0)).left(1) << 1
                                                          << int(Scan::Invalid) << 0;
    QTest::newRow("bad crc") << badCrc << 1 << int(Scan::Invalid) << 0;
    // The length is passed because the literal holds zero bytes, which would end it early as a C
    // string.
    QTest::newRow("unknown function") << QByteArray("\x01\x07\x00\x00", 4) << 1 << int(Scan::Invalid) << 0;
    QTest::newRow("write echo") << echo << 1 << int(Scan::Complete) << 25;
    QTest::newRow("partial write echo") << echo.left(24) << 1 << int(Scan::NeedMore) << 0;
    QTest::newRow("error reply") << errorReply(1, 3, 2) << 1 << int(Scan::Complete) << 5;
}

void TestProtocol4306A::scanReply()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, address);
    QFETCH(int, status);
    QFETCH(int, length);
    int found = 0;
    // The qualified name is needed: inside the class a plain scanReply means the test slot, which
    // hides the function of the namespace.
    QCOMPARE(int(Protocol4306A::scanReply(buffer, address, found)), status);
    if (status == int(Scan::Complete))
        QCOMPARE(found, length);
}

void TestProtocol4306A::replyChecks()
{
    QByteArray data;
    const QByteArray values = readReply(1, QByteArray(8, '\x22'));
    QVERIFY(parseReadReply(values, 1, 8, data));
    QCOMPARE(data, QByteArray(8, '\x22'));
    QVERIFY(!parseReadReply(values, 2, 8, data));                  // other address
    QVERIFY(!parseReadReply(values, 1, 12, data));                 // other byte count
    QVERIFY(!parseReadReply(readReply(1, "4306A00001"), 1, 8, data));

    quint8 address = 0;
    // A handshake reply carries one data byte that repeats its address, here 9, and the address
    // found is handed back; two data bytes are refused even with the right values.
    QVERIFY(isHandshakeReply(readReply(9, QByteArray(1, 9)), address));
    QCOMPARE(address, quint8(9));
    QVERIFY(!isHandshakeReply(readReply(9, QByteArray(2, 9)), address));

    const QByteArray request = writeRequest(1, coefficientRegister(4), {1, 2, 3, 4});
    QVERIFY(isWriteReply(request, request));
    QVERIFY(!isWriteReply(writeRequest(1, coefficientRegister(5), {1, 2, 3, 4}), request));
    QVERIFY(!isWriteReply(writeRequest(2, coefficientRegister(4), {1, 2, 3, 4}), request));
    QByteArray broken = request;
    // Byte 10 is the last byte of the first float, after 7 bytes of head; changing it leaves
    // address, register and length intact but breaks the data and the CRC.
    broken[10] = char(broken.at(10) ^ 4);
    QVERIFY(!isWriteReply(broken, request));
}

// A stream of replies, some corrupted, with stray bytes between them, cut
// into random chunks: every intact frame comes out once, in order, and no
// corrupted one does.
void TestProtocol4306A::chunkedStreams_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("strayBytes");
    QTest::addColumn<bool>("corruption");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        QTest::addRow("clean seed %u", seed) << seed << 1 << false << false;
        QTest::addRow("stray bytes seed %u", seed) << seed << 1 << true << false;
        QTest::addRow("stray and corrupted seed %u", seed) << seed << 1 << true << true;
        QTest::addRow("no address filter seed %u", seed) << seed << -1 << true << true;
    }
}

void TestProtocol4306A::chunkedStreams()
{
    QFETCH(quint32, seed);
    QFETCH(int, address);
    QFETCH(bool, strayBytes);
    QFETCH(bool, corruption);

    std::mt19937 random(seed);
    // All random choices draw from one generator, so an added or removed draw changes everything
    // after it. The standard fixes the output of mt19937 but not of the distribution, so another
    // standard library can build another stream from the same seed.
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const quint8 unit = 1;

    QByteArray stream;
    QList<QByteArray> expected;
    for (int i = 0; i < 40; ++i) {
        QByteArray frame;
        switch (pick(0, 3)) {
        case 0: {
            QByteArray data(4 * pick(1, 16), '\0');
            for (char &c : data)
                c = char(pick(0, 255));
            frame = readReply(unit, data);
            break;
        }
        case 1:
            frame = readReply(unit, "4306A00001");
            break;
        case 2:
            frame = writeRequest(unit, coefficientRegister(pick(0, 15)),
                                 {float(pick(-9, 9)), 1.5f, -2.25f, float(pick(0, 99))});
            break;
        default:
            frame = errorReply(unit, 3, 2);
            break;
        }
        if (strayBytes && pick(0, 2) == 0) {
            QByteArray stray(pick(1, 12), '\0');
            for (char &c : stray)
                c = char(pick(0, 255));
            stream += stray;
        }
        if (corruption && pick(0, 4) == 0) {
            const int at = pick(0, frame.size() - 1);
            // One flipped bit is always caught by a CRC-16. It may also hit the address, function
            // or byte count, so the accumulator has to find the next frame even when the damaged
            // one claims a wrong length.
            frame[at] = char(frame.at(at) ^ (1 << pick(0, 7)));
        } else {
            expected.append(frame);
        }
        stream += frame;
    }

    QByteArray buffer;
    QList<QByteArray> frames;
    for (int pos = 0; pos < stream.size();) {
        // The casts give std::min two ints, and the limit keeps the last chunk within the stream.
        const int n = std::min(pick(1, 40), int(stream.size()) - pos);
        buffer += stream.mid(pos, n);
        pos += n;
        takeReplies(buffer, address, frames);
    }
    // Every frame that came out is intact; nothing was invented.
    for (const QByteArray &frame : frames)
        QVERIFY(crcMatches(frame));
    // Equality covers order, loss and duplicates at once, where the CRC check above merely shows
    // that the frames are sound.
    QCOMPARE(frames, expected);
    // Bytes that look like the start of a frame may stay behind, but the rest must remain bounded:
    // a one-byte count allows 255 data bytes, or 260 for a whole read reply.
    QVERIFY(buffer.size() < 300);
}

void TestProtocol4306A::requestStream()
{
    const QList<QByteArray> requests = {handshakeRequest(), readRequest(1, TemperatureRegister, 32),
                                        writeRequest(1, coefficientRegister(2), {1, 2, 3, 4}),
                                        readRequest(1, IdentityRegister, 5)};
    // The explicit length keeps the zero byte. Both stray bytes come before the first request and
    // have to be skipped.
    QByteArray stream("\xff\x00", 2);
    for (const QByteArray &r : requests)
        stream += r;
    QByteArray buffer;
    QList<QByteArray> frames;
    // Feeding single bytes tries every possible partial request, and the empty buffer at the end
    // shows that the stray bytes and the requests were all consumed.
    for (char c : stream) {
        buffer.append(c);
        takeRequests(buffer, frames);
    }
    QCOMPARE(frames, requests);
    QVERIFY(buffer.isEmpty());
}

QTEST_GUILESS_MAIN(TestProtocol4306A)
#include "tst_protocol4306a.moc"
