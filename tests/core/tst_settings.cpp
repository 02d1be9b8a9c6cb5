// Settings file, unit conversions, the serial-port list and the delay.

#include "TestSupport.h"
#include "core/Tool.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

// Checks the parts of Tool that need neither a database nor an instrument: temperature conversion,
// the settings file, the list of serial ports and the scaled waits. Tool keeps the unit, the port
// provider and both time scales as global state that the tests set directly. QtTest runs cleanup
// after each test function and data row, which puts these back, so no case depends on the one
// before. Tests that write settings first create a ScratchDir.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void conversions_data();
    void conversions();
    void systemSetRoundTrip();
    void missingGroupReadsEmpty();
    void keyWithOrWithoutLeadingSlash();
    void serialPortsSorted();
    void extraSerialPortsFromSettings();
    void delayWaitsAtLeastTheScaledTime_data();
    void delayWaitsAtLeastTheScaledTime();
    void trainingScale_data();
    void trainingScale();
    void answerWaitIsNotShortenedByTraining();
};

void TestSettings::cleanup()
{
    // An empty unit counts as ℃, a null provider stands for the system's own ports, and a scale of
    // 1.0 is true pace.
    Tool::TemperatureUnit.clear();
    Tool::setSerialPortProvider(nullptr);
    Tool::setWaitScale(1.0);
    Tool::setTrainingScale(1.0);
}

void TestSettings::conversions_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("toDisplay");   // celsiusToFahrenheit, else fahrenheitToCelsius
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("difference");
    QTest::addColumn<QString>("expected");

    // A temperature takes the offset, a difference does not: 100 × 9 / 5 + 32 = 212.0, but 100 × 9
    // / 5 = 180.0. The way back divides the difference 9 by 1.8, which gives 5.00 with two
    // decimals.
    QTest::newRow("℉ display") << "℉" << true << "100" << 1 << false << "212.0";
    QTest::newRow("℉ display difference") << "℉" << true << "100" << 1 << true << "180.0";
    QTest::newRow("℉ entry") << "℉" << false << "212.0" << 1 << false << "100.0";
    QTest::newRow("℉ entry difference") << "℉" << false << "9" << 2 << true << "5.00";
    QTest::newRow("℉ negative") << "℉" << false << "-40" << 0 << false << "-40";
    // -17.7778 × 1.8 + 32 is about -0.00004, which plain rounding to one decimal would print as
    // "-0.0".
    QTest::newRow("℉ rounds to zero without sign") << "℉" << true << "-17.7778" << 1 << false << "0.0";
    QTest::newRow("℉ empty") << "℉" << true << "" << 1 << false << "";
    QTest::newRow("℉ entry empty") << "℉" << false << "" << 1 << false << "";
    // Text that does not parse as a whole number or decimal stays as typed; the leading digits of
    // "12x" are not taken for a value.
    QTest::newRow("℉ not a number kept") << "℉" << true << "abc" << 1 << false << "abc";
    QTest::newRow("℉ entry not a number kept") << "℉" << false << "12x" << 1 << false << "12x";
    QTest::newRow("℃ display unchanged") << "℃" << true << "100" << 3 << false << "100";
    // In ℃ the text is not even parsed and printed again: "095" keeps its zero, and the display
    // row above ignores its three decimals.
    QTest::newRow("℃ entry unchanged") << "℃" << false << "095" << 1 << false << "095";
    QTest::newRow("empty unit display is ℃") << "" << true << "100" << 1 << false << "100";
    QTest::newRow("empty unit entry is ℃") << "" << false << "100" << 1 << false << "100";
    QTest::newRow("other unit display is ℃") << "K" << true << "100" << 1 << true << "100";
}

void TestSettings::conversions()
{
    QFETCH(QString, unit);
    QFETCH(bool, toDisplay);
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(bool, difference);
    QFETCH(QString, expected);
    // The unit is global and decides whether the calls below do anything; both change value in
    // place.
    Tool::TemperatureUnit = unit;
    if (toDisplay)
        Tool::celsiusToFahrenheit(value, decimals, difference);
    else
        Tool::fahrenheitToCelsius(value, decimals, difference);
    QCOMPARE(value, expected);
}

void TestSettings::systemSetRoundTrip()
{
    ScratchDir dir;
    Tool::CorporateName = "某某计量技术有限公司 O'x'";
    Tool::Language = "中文";
    Tool::TemperatureUnit = "℉";
    Tool::TemperatureAccuracy = 3;
    Tool::Format = "PDF";
    Tool::writeSystemSet();

    QFile file("config.ini");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    QVERIFY(raw.contains("[SystemSet]"));
    // The Chinese text must stand in the file as plain UTF-8, not as escape sequences, so that it
    // can be read and edited by hand.
    QVERIFY(raw.contains(QString("Language=中文").toUtf8()));

    // Emptied first, so that the comparisons below can only succeed with values that came from the
    // file.
    Tool::CorporateName.clear();
    Tool::Language.clear();
    Tool::TemperatureUnit.clear();
    Tool::TemperatureAccuracy = 0;
    Tool::Format.clear();
    Tool::readSystemSet();
    QCOMPARE(Tool::CorporateName, QString("某某计量技术有限公司 O'x'"));
    QCOMPARE(Tool::Language, QString("中文"));
    QCOMPARE(Tool::TemperatureUnit, QString("℉"));
    QCOMPARE(Tool::TemperatureAccuracy, 3);
    QCOMPARE(Tool::Format, QString("PDF"));
}

void TestSettings::missingGroupReadsEmpty()
{
    ScratchDir dir;
    // Creates a settings file that lacks the SystemSet group. The variables then get other values,
    // because reading must overwrite them with empty text and 0 and not leave them as they were.
    Tool::writeSetting("Backups/Path", "/tmp");
    Tool::CorporateName = "x";
    Tool::TemperatureAccuracy = 4;
    Tool::readSystemSet();
    QVERIFY(Tool::CorporateName.isEmpty());
    QVERIFY(Tool::Language.isEmpty());
    QVERIFY(Tool::TemperatureUnit.isEmpty());
    QCOMPARE(Tool::TemperatureAccuracy, 0);
    QVERIFY(Tool::Format.isEmpty());
    // A missing key gives an invalid QVariant, which converts to empty text, 0 and false.
    QVERIFY(!Tool::readSetting("SystemSet/Language").isValid());
    QCOMPARE(Tool::readSetting("SystemSet/Language").toString(), QString());
    QCOMPARE(Tool::readSetting("SystemSet/TemperatureAccuracy").toInt(), 0);
    QCOMPARE(Tool::readSetting("SystemSet/Flag").toBool(), false);
}

void TestSettings::keyWithOrWithoutLeadingSlash()
{
    ScratchDir dir;
    Tool::writeSetting("/TSet/单位", "℃");
    QCOMPARE(Tool::readSetting("TSet/单位").toString(), QString("℃"));
    Tool::writeSetting("TSet/Count", 7);
    QCOMPARE(Tool::readSetting("/TSet/Count").toInt(), 7);
}

void TestSettings::serialPortsSorted()
{
    Tool::setSerialPortProvider([] { return QStringList{"COM2", "COM10", "COM1", "/dev/pts/3"}; });
    // The order is that of plain text, not of port numbers: "/" sorts before "C", and "COM10"
    // before "COM2" because "1" comes before "2".
    QCOMPARE(Tool::getSerialPortNames(), (QStringList{"/dev/pts/3", "COM1", "COM10", "COM2"}));
    Tool::setSerialPortProvider(nullptr);
    const QStringList system = Tool::getSerialPortNames();
    QStringList sorted = system;
    sorted.sort();
    QCOMPARE(system, sorted);
}

// Pseudo-terminals are not enumerated by the system; listed ones that exist
// are offered, missing ones are not.
void TestSettings::extraSerialPortsFromSettings()
{
    ScratchDir dir;
    QFile link(dir.file("ttyDemo"));
    QVERIFY(link.open(QIODevice::WriteOnly));
    link.close();
    // The setting is one comma-separated text. Its second entry has a blank in front and does not
    // exist, the third is empty, and COM1 is also given by the provider; the result names it once.
    Tool::writeSetting("SerialPorts/Extra", link.fileName() + ", /nonexistent/tty0,,COM1");
    Tool::setSerialPortProvider([] { return QStringList{"COM1"}; });
    QCOMPARE(Tool::getSerialPortNames(), (QStringList{link.fileName(), "COM1"}));
}

void TestSettings::delayWaitsAtLeastTheScaledTime_data()
{
    QTest::addColumn<unsigned int>("msec");
    QTest::addColumn<double>("scale");
    QTest::addColumn<qint64>("atLeastNs");
    QTest::newRow("zero") << 0u << 1.0 << qint64(0);
    QTest::newRow("short") << 3u << 1.0 << qint64(3000000);
    QTest::newRow("longer than a slice") << 23u << 1.0 << qint64(23000000);
    // 2000 ms × 0.01 = 20 ms, which is 20,000,000 ns.
    QTest::newRow("scaled down") << 2000u << 0.01 << qint64(20000000);
}

void TestSettings::delayWaitsAtLeastTheScaledTime()
{
    QFETCH(unsigned int, msec);
    QFETCH(double, scale);
    QFETCH(qint64, atLeastNs);
    Tool::setWaitScale(scale);
    QCOMPARE(Tool::waitScale(), scale);
    QElapsedTimer timer;
    timer.start();
    Tool::Delay(msec);
    // Only the lower bound is checked, in nanoseconds so that a wait cut short by a fraction of a
    // millisecond shows; how much longer it takes depends on the load of the machine.
    QVERIFY(timer.nsecsElapsed() >= atLeastNs);
}

void TestSettings::trainingScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("training");
    QTest::addColumn<QString>("mark");
    QTest::newRow("twenty times faster") << 0.05 << true << QStringLiteral("（训练模式：时间×0.05）");
    QTest::newRow("ten times faster") << 0.1 << true << QStringLiteral("（训练模式：时间×0.1）");
    QTest::newRow("true pace") << 1.0 << false << QString();
    QTest::newRow("slower is no training") << 2.0 << false << QString();
    QTest::newRow("zero") << 0.0 << false << QString();
    QTest::newRow("negative") << -0.5 << false << QString();
}

// The training scale shortens the waits of Delay on top of the test seam,
// and says so in its mark; any scale that is no speed-up is true pace.
void TestSettings::trainingScale()
{
    QFETCH(double, scale);
    QFETCH(bool, training);
    QFETCH(QString, mark);
    // A factor other than 1 shows that the two scales are multiplied: 0.5 × 0.05 = 0.025 in
    // training, and 0.5 when the training scale is turned down.
    Tool::setWaitScale(0.5);
    Tool::setTrainingScale(scale);
    QCOMPARE(Tool::trainingMode(), training);
    QCOMPARE(Tool::trainingScale(), training ? scale : 1.0);
    QCOMPARE(Tool::waitScale(), 0.5 * (training ? scale : 1.0));
    QCOMPARE(Tool::trainingMark(), mark);
    QCOMPARE(Tool::trainingMarkShown(), mark);   // no translation loaded
    QCOMPARE(Tool::trainingNoticeShown().isEmpty(), !training);
}

// The time an instrument is given to answer is its own: training does not
// shorten it (the bath's waits are shortened).
void TestSettings::answerWaitIsNotShortenedByTraining()
{
    Tool::setTrainingScale(0.05);
    QElapsedTimer timer;
    timer.start();
    Tool::DelayForAnswer(200);
    // Shortened by the training scale the wait would last 200 × 0.05 = 10 ms, far below the
    // 200,000,000 ns asked for here.
    QVERIFY(timer.nsecsElapsed() >= qint64(200) * 1000 * 1000);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
