// Framing, parsing and number formats of the bath, without I/O.

#include "protocols/FieldTankProtocol.h"
#include "FramerCases.h"

#include <QTest>

// Checks the bath's protocol functions on fixed strings and numbers, so no device or port is
// needed. QTest runs a slot once for each row that the slot of the same name ending in _data adds,
// and QFETCH picks the row's values up by column name and type, so both halves must change
// together. Framing comes first, turning raw arrivals into replies; the parsers then take a
// reply's text without its line end, and the set point and coefficient slots cover the opposite
// way, from number to text.
class TestFieldTankProtocol : public QObject
{
    Q_OBJECT
private slots:
    void frameReplies_data();
    void frameReplies();
    void parseValue_data();
    void parseValue();
    void parseSerial_data();
    void parseSerial();
    void setPoint_data();
    void setPoint();
    void coefficientText_data();
    void coefficientText();
};

void TestFieldTankProtocol::frameReplies_data()
{
    FramerCases::addColumns();
    QTest::newRow("line feed later") << QList<QByteArray>{"r:25.00", "\n"} << QList<QByteArray>{"r:25.00\n"}
                                     << QByteArray();
    QTest::newRow("lone line feed dropped") << QList<QByteArray>{"\n"} << QList<QByteArray>{} << QByteArray();
    // Framing goes by the end of the buffer, not by single lines: two lines arriving together stay
    // one reply, while a line end followed by more bytes, as in the next row, releases nothing.
    QTest::newRow("two lines, one reply") << QList<QByteArray>{"OK\r\nr: 1.00 C\r\n"}
                                          << QList<QByteArray>{"OK\r\nr: 1.00 C\r\n"} << QByteArray();
    QTest::newRow("line end inside waits") << QList<QByteArray>{"OK\r\nr: 1"} << QList<QByteArray>{}
                                           << QByteArray("OK\r\nr: 1");
    QTest::newRow("two arrivals, two replies") << QList<QByteArray>{"sn:1\r\n", "sn:2\r\n"}
                                               << QList<QByteArray>{"sn:1\r\n", "sn:2\r\n"} << QByteArray();
}

void TestFieldTankProtocol::frameReplies()
{
    FramerCases::check(FieldTankProtocol::frameReplies);
    // A failed QCOMPARE inside check() returns from check() alone, so this test must ask for the
    // failure itself before going on.
    if (QTest::currentTestFailed())
        return;
    // Joining drops the line ends and puts nothing in between, which is how a text such as "r:
    // 25.00 Cr: 25.01 C" arises; parseValue has to refuse that one rather than take its first
    // number.
    QCOMPARE(FieldTankProtocol::joinReplies({"r: 1\r\n", "r: 2\r\n"}), QStringLiteral("r: 1r: 2"));
}

void TestFieldTankProtocol::parseValue_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("blanks and C") << "r: 25.03 C" << "r:" << true << 25.03;
    QTest::newRow("negative, no blanks") << "r:-5.00C" << "r:" << true << -5.0;
    QTest::newRow("set point") << "set: 37.50 C" << "set:" << true << 37.5;
    QTest::newRow("other prefix") << "OKr: 25.00 C" << "r:" << false << 0.0;
    QTest::newRow("garbage value") << "r: #?.x! C" << "r:" << false << 0.0;
    QTest::newRow("no value") << "r:" << "r:" << false << 0.0;
    QTest::newRow("only C") << "r: C" << "r:" << false << 0.0;
    // Qt's text conversion accepts "nan" and "inf" as doubles, so a successful conversion is not
    // enough to accept a value.
    QTest::newRow("nan") << "r: nan C" << "r:" << false << 0.0;
    QTest::newRow("inf") << "set: inf" << "set:" << false << 0.0;
    QTest::newRow("two replies joined") << "r: 25.00 Cr: 25.01 C" << "r:" << false << 0.0;
    QTest::newRow("case matters") << "R: 25.00" << "r:" << false << 0.0;
}

void TestFieldTankProtocol::parseValue()
{
    QFETCH(QString, reply);
    QFETCH(QString, prefix);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The start value shows whether a refused reply leaves the output alone; the 0.0 in the
    // refused rows is never compared.
    double got = -999.0;
    QCOMPARE(FieldTankProtocol::parseValue(reply, prefix, got), ok);
    QCOMPARE(got, ok ? value : -999.0);
}

void TestFieldTankProtocol::parseSerial_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("serial");
    QTest::newRow("serial") << "sn:RKB2L-1" << true << "RKB2L-1";
    QTest::newRow("colons kept after the first") << "sn:A:B" << true << "A:B";
    QTest::newRow("garbled prefix") << "s#:RKB" << false << "";
    QTest::newRow("upper case") << "SN:RKB" << false << "";
}

void TestFieldTankProtocol::parseSerial()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, serial);
    QString got;
    QCOMPARE(FieldTankProtocol::parseSerial(reply, got), ok);
    QCOMPARE(got, serial);
}

void TestFieldTankProtocol::setPoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<double>("readBack");
    QTest::addColumn<bool>("same");
    QTest::newRow("echo of 37.5") << 37.5 << "37.50" << 37.5 << true;
    // The echo is compared with the text sent, not with the value asked for: 37.126 goes out as
    // "37.13", so 37.13 matches, while 37.12 in the next row is 0.01 off and does not.
    QTest::newRow("three decimals, rounded echo") << 37.126 << "37.13" << 37.13 << true;
    QTest::newRow("other value") << 37.126 << "37.13" << 37.12 << false;
    // The sign survives rounding in the text, so the comparison has to be numeric: "-0.00" and a
    // read back 0.0 are the same set point.
    QTest::newRow("minus zero") << -0.001 << "-0.00" << 0.0 << true;
    QTest::newRow("negative") << -45.0 << "-45.00" << -45.0 << true;
}

void TestFieldTankProtocol::setPoint()
{
    QFETCH(double, value);
    QFETCH(QString, sent);
    QFETCH(double, readBack);
    QFETCH(bool, same);
    QCOMPARE(FieldTankProtocol::setPointText(value), sent);
    QCOMPARE(FieldTankProtocol::sameSetPoint(sent, readBack), same);
}

void TestFieldTankProtocol::coefficientText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("out");
    QTest::newRow("short stays") << "25.5" << true << "25.5";
    QTest::newRow("six digits") << "0.0001234567" << true << "0.000123457";
    QTest::newRow("exponent in") << "-3.9083E-03" << true << "-0.0039083";
    // Six significant digits are kept, and below 0.0001 the notation changes: 0.0001234567 stays
    // in decimals, 0.00001234567 becomes 1.23457e-05.
    QTest::newRow("exponent out") << "0.00001234567" << true << "1.23457e-05";
    QTest::newRow("trailing zeros") << "100.000" << true << "100";
    QTest::newRow("not a number") << "abc" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("nan") << "nan" << false << "";
    // A double ends near 1.8e308, so 1e400 has no finite value and is refused like text that is no
    // number.
    QTest::newRow("overflow") << "1e400" << false << "";
}

void TestFieldTankProtocol::coefficientText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, out);
    QString got;
    QCOMPARE(FieldTankProtocol::coefficientText(text, got), ok);
    QCOMPARE(got, out);
}

QTEST_GUILESS_MAIN(TestFieldTankProtocol)
#include "tst_fieldtankprotocol.moc"
