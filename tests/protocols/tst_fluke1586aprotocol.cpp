// Framing, parsing and channel configuration of the 1586A, without I/O.

#include "ChannelCases.h"
#include "FramerCases.h"
#include "protocols/Fluke1586AProtocol.h"

#include <QRandomGenerator>
#include <QTest>

// Checks how the 1586A's byte stream becomes lines, text and numbers, and how a channel's settings
// become command lines. On the receiving side frameLines cuts the stream, replyText strips a line,
// and parseReading or isIdentity judges the text. On the sending side rateLine and channelLines
// build commands, and channelLines must refuse a field that would spoil them. The two sides share
// no state, and each slot gets its input from its own rows or literals.
class TestFluke1586AProtocol : public QObject
{
    Q_OBJECT
private slots:
    void frameLines_data();
    void frameLines();
    void frameLinesRandomChunks();
    void replyTextStripsLineEnds();
    void parseReading_data();
    void parseReading();
    void rateLine_data();
    void rateLine();
    void channelLines_data();
    void channelLines();
    void channelRefused_data();
    void channelRefused();
    void identity_data();
    void identity();
};

void TestFluke1586AProtocol::frameLines_data()
{
    FramerCases::addColumns();
    QTest::newRow("one line in two pieces") << QList<QByteArray>{"25.3", "456\r\n"}
                                            << QList<QByteArray>{"25.3456\r\n"} << QByteArray();
    // Every line feed ends a reply here, so one arrival can give several replies, and a line feed
    // with nothing before it still counts as one.
    QTest::newRow("two lines in one arrival") << QList<QByteArray>{"1\r\n2\r\n"}
                                              << QList<QByteArray>{"1\r\n", "2\r\n"} << QByteArray();
    QTest::newRow("lone line feed is an empty reply") << QList<QByteArray>{"\nab\r\ncd"}
                                                     << QList<QByteArray>{"\n", "ab\r\n"} << QByteArray("cd");
    QTest::newRow("partial line waits") << QList<QByteArray>{"FLUKE,15"} << QList<QByteArray>{}
                                        << QByteArray("FLUKE,15");
}

void TestFluke1586AProtocol::frameLines()
{
    FramerCases::check(Fluke1586A::frameLines);
}

// Cuts one stream at random places 200 times and expects the same lines each time, so the result
// must not depend on where an arrival ends, not even between a carriage return and its line feed.
void TestFluke1586AProtocol::frameLinesRandomChunks()
{
    const QByteArray stream = "FLUKE,1586A,1,2\r\n+2.500000E+01\r\n\n-1.5E-3\r\nlast";
    const QList<QByteArray> expected{"FLUKE,1586A,1,2\r\n", "+2.500000E+01\r\n", "\n", "-1.5E-3\r\n"};
    // The fixed seed makes a failure repeatable; the generator lives outside the loop so that the
    // runs continue one sequence instead of repeating the same cuts.
    QRandomGenerator random(42);
    for (int run = 0; run < 200; ++run) {
        QByteArray buffer;
        QList<QByteArray> got;
        for (int i = 0; i < stream.size();) {
            // bounded(6) gives 0 to 5, so a piece has 1 to 6 bytes. Near the end mid() returns
            // just what is left, while i may step past the size and end the loop.
            const int n = 1 + random.bounded(6);
            buffer += stream.mid(i, n);
            i += n;
            Fluke1586A::frameLines(buffer, got);
        }
        QCOMPARE(got, expected);
        QCOMPARE(buffer, QByteArray("last"));
    }
}

void TestFluke1586AProtocol::replyTextStripsLineEnds()
{
    // Line end characters are removed wherever they stand, not just at the end, so the digits
    // around them close up to 25.3456.
    QCOMPARE(Fluke1586A::replyText("25.\r3\n456\r\n"), QStringLiteral("25.3456"));
    QCOMPARE(Fluke1586A::replyText("\n"), QString());
}

void TestFluke1586AProtocol::parseReading_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("exponent") << "2.5E+01" << true << 25.0;
    QTest::newRow("signed exponent") << "+2.503120E+01" << true << 25.0312;
    QTest::newRow("negative") << "-38.8344" << true << -38.8344;
    // A reply must be one number as a whole; taking the first of two values would hide that the
    // reply belongs to another request.
    QTest::newRow("two values") << "2.5E+01,2.6E+01" << false << 0.0;
    QTest::newRow("trailing comma") << "2.5E+01," << false << 0.0;
    QTest::newRow("empty line") << "" << false << 0.0;
    QTest::newRow("garbage") << "+2.5#1?0E+0x1" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("-inf") << "-inf" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
}

void TestFluke1586AProtocol::parseReading()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double got = -999.0;
    QCOMPARE(Fluke1586A::parseReading(reply, got), ok);
    QCOMPARE(got, ok ? value : -999.0);
}

void TestFluke1586AProtocol::rateLine_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("line");
    QTest::newRow("fast") << "快速" << "RATE FAST";
    QTest::newRow("medium") << "中速" << "RATE MED";
    QTest::newRow("slow") << "慢速" << "RATE SLOW";
    // An unknown speed gives the command without an argument, not a default rate.
    QTest::newRow("other") << "fast" << "RATE ";
}

void TestFluke1586AProtocol::rateLine()
{
    QFETCH(QString, speed);
    QFETCH(QString, line);
    QCOMPARE(Fluke1586A::rateLine(speed), line);
}

void TestFluke1586AProtocol::channelLines_data()
{
    // Columns and rows both come from this call, and they must include the "channel" and "lines"
    // that channelLines() fetches.
    ChannelCases::addRows(false);
}

void TestFluke1586AProtocol::channelLines()
{
    QFETCH(Struct_Channel, channel);
    QFETCH(QStringList, lines);
    QStringList got;
    QVERIFY(Fluke1586A::channelLines(channel, got));
    QCOMPARE(got, lines);
}

void TestFluke1586AProtocol::channelRefused_data()
{
    QTest::addColumn<Struct_Channel>("channel");
    using ChannelCases::channel;
    // Each row starts from a fresh channel and spoils one thing, so that a refusal points to it.
    // The row keeps its own copy, which lets c be reused.
    Struct_Channel c = channel("101", "铂电阻", "ITS90", "四线制");
    c.B4 = "abc";
    QTest::newRow("ITS90 coefficient not a number") << c;
    c = channel("101", "铂电阻", "PT385", "四线制");
    c.R0 = "";
    QTest::newRow("empty R0") << c;
    c = channel("101", "热电偶", "POLY");
    c.A4 = "nan";
    QTest::newRow("POLY coefficient nan") << c;
    c = channel("101", "热电偶", "K");
    c.JunctionType = "固定冷端";
    c.JunctionTemp = "zero";
    QTest::newRow("fixed junction temperature") << c;
    c = channel("101", "直流电压", "10V");
    c.Gain = "1,5";
    QTest::newRow("gain with a comma") << c;
    c = channel("101", "直流电压", "10V");
    c.Offset = "inf";
    QTest::newRow("offset inf") << c;
    c = channel("101", "铂电阻", "ITS90", "四线制");
    // A semicolon separates commands in SCPI, so this text inside a coefficient would add a second
    // command to the line; a line break, as in the model two rows on, would do the same.
    c.A = "1;*RST";
    QTest::newRow("semicolon in a coefficient") << c;
    c = channel("101", "热电偶", "K\r\n*RST");
    QTest::newRow("line break in the model") << c;
    c = channel("101\n", "频率", QString());
    QTest::newRow("line feed in the channel") << c;
    c = channel("101;102", "频率", QString());
    QTest::newRow("semicolon in the channel") << c;
}

void TestFluke1586AProtocol::channelRefused()
{
    QFETCH(Struct_Channel, channel);
    // Filled beforehand to show that a refusal empties the list, unlike parseReading, which leaves
    // its output as it was. No partly built configuration is left to send.
    QStringList got{"untouched"};
    QVERIFY(!Fluke1586A::channelLines(channel, got));
    QVERIFY(got.isEmpty());
}

void TestFluke1586AProtocol::identity_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("fluke") << "FLUKE,1586A,3418007,1.02" << true;
    QTest::newRow("lower case") << "fluke,1586a" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFluke1586AProtocol::identity()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QCOMPARE(Fluke1586A::isIdentity(reply), ok);
}

QTEST_GUILESS_MAIN(TestFluke1586AProtocol)
#include "tst_fluke1586aprotocol.moc"
