// The progress model, the resume and owner rules, the set-point collection
// and the settings groups in "config.ini".

#include "probe/ProbeChannels.h"
#include "probe/ProbeProgress.h"
#include "probe/StabilityWindow.h"
#include "probe/ThermistorSettings.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QtTest>

// Checks the rules behind a probe run without any window or instrument: plain functions are fed
// table rows, and progress and settings objects are changed in memory or sent through the settings
// file and back. Qt Test runs a slot ending in _data first and then its partner once per row. The
// fixture has no members, so no test depends on another, and those that load or store settings
// make a ScratchDir first. Registering the enum here lets it travel through a QVariant as a table
// column.
Q_DECLARE_METATYPE(ResumeDecision)

class tst_ProbeProgress : public QObject
{
    Q_OBJECT
private slots:
    void resume_data();
    void resume();
    void ownerChangeEmptiesBothKinds();
    void kindsAreIndependent();
    void appendStopsAtNine();
    void setPoints_data();
    void setPoints();
    void setPointValidator_data();
    void setPointValidator();
    void settingsRoundTrip();
    void missingKeysReadEmpty();
    void storeOneKindKeepsTheOther();
    void unsavedFitIsKept();
    void restartEmptiesOnlyTheTemperatures();
    void probeRecords();
    void probeRecordsRefuseShortLists_data();
    void probeRecordsRefuseShortLists();
    void criteriaRecord_data();
    void criteriaRecord();
    void stabilityWindow_data();
    void stabilityWindow();
};

// The rows fix an order of precedence. A different owner wins whatever the counts are; for the
// same owner, 0 done is Fresh, a count from 1 to below the set points is Ask, and a count equal to
// or above them is DataError.
void tst_ProbeProgress::resume_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("setPoints");
    QTest::addColumn<ResumeDecision>("decision");
    QTest::newRow("other file, nothing done") << "A" << "B" << 0 << 5 << ResumeDecision::NewOwner;
    QTest::newRow("other file, three of five") << "A" << "B" << 3 << 5 << ResumeDecision::NewOwner;
    // An empty owner is treated as a different one, so the first file used takes ownership.
    QTest::newRow("no owner yet") << "" << "A" << 0 << 4 << ResumeDecision::NewOwner;
    QTest::newRow("same file, nothing done") << "A" << "A" << 0 << 5 << ResumeDecision::Fresh;
    QTest::newRow("same file, two of five") << "A" << "A" << 2 << 5 << ResumeDecision::Ask;
    QTest::newRow("same file, one of four") << "A" << "A" << 1 << 4 << ResumeDecision::Ask;
    QTest::newRow("same file, all done") << "A" << "A" << 5 << 5 << ResumeDecision::DataError;
    // Four points were done and the list now holds just four, so nothing is left to resume; the
    // rule sees only the two counts, not how they came about.
    QTest::newRow("set points reduced") << "A" << "A" << 4 << 4 << ResumeDecision::DataError;
    QTest::newRow("more done than set") << "A" << "A" << 6 << 4 << ResumeDecision::DataError;
}

void tst_ProbeProgress::resume()
{
    QFETCH(QString, owner);
    QFETCH(QString, name);
    QFETCH(int, done);
    QFETCH(int, setPoints);
    QFETCH(ResumeDecision, decision);
    QCOMPARE(resumeDecision(owner, name, done, setPoints), decision);
}

void tst_ProbeProgress::ownerChangeEmptiesBothKinds()
{
    ProbeProgress p;
    p.owner = "A";
    p.calibration.append("20.0000", {"1", "2"});
    p.calibration.append("40.0000", {"3", "4"});
    p.verification.append("20.0000", {"20.0", "20.1"});
    // The result tells whether the owner changed. Taking ownership again under the same name must
    // return false and keep the points, or reselecting a file would lose its progress.
    QVERIFY(!p.takeOwnership("A"));
    QCOMPARE(p.calibration.done(), 2);
    QVERIFY(p.takeOwnership("B"));
    QCOMPARE(p.owner, QStringLiteral("B"));
    QCOMPARE(p.calibration.done(), 0);
    QCOMPARE(p.verification.done(), 0);
    // The measured values have to go as well as the temperatures, unlike in restart(), which
    // leaves them in place.
    QVERIFY(p.calibration.points.at(0).isEmpty());
    QVERIFY(p.verification.points.at(0).isEmpty());
    // Back to A: A's progress is gone, it cannot come back as B's.
    QVERIFY(p.takeOwnership("A"));
    QCOMPARE(p.calibration.done(), 0);
}

void tst_ProbeProgress::kindsAreIndependent()
{
    ProbeProgress p;
    p.owner = "A";
    p.verification.append("20.0000", {"20.0"});
    p.calibration.append("20.0000", {"1000"});
    p.calibration.clear();
    QCOMPARE(p.verification.done(), 1);
    // Comparing addresses proves that of() gives a reference to the member itself; changes made to
    // a copy would be lost.
    QCOMPARE(&p.of(ProbeRunKind::Verification), &p.verification);
}

void tst_ProbeProgress::appendStopsAtNine()
{
    ProbeKindProgress k;
    for (int i = 0; i < ProbeMaxPoints; ++i)
        QVERIFY(k.append(QString::number(i), {"1"}));
    // A full list refuses the point by returning false and stays as it was, so a caller has to
    // look at the result.
    QVERIFY(!k.append("10", {"1"}));
    QCOMPARE(k.done(), ProbeMaxPoints);
}

// Texts are taken up to the first empty one, and at least four points must result. Their order is
// free and they may be negative. The number in an error message counts from 1, so a bad text at
// index 1 is reported as point 2.
void tst_ProbeProgress::setPoints_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<QString>("error");
    const QString tooFew = QStringLiteral("温度点数不许少于4个！");
    QTest::newRow("four") << QStringList{"20", "40", "60", "80", "", "", "", "", ""} << true
                          << QList<double>{20, 40, 60, 80} << QString();
    QTest::newRow("descending, negative") << QStringList{"80", "40", "0", "-20.5", "", "", "", "", ""} << true
                                          << QList<double>{80, 40, 0, -20.5} << QString();
    // Four numbers are present, but only the 20 before the gap counts: 1 point is fewer than 4.
    QTest::newRow("gap ends the list") << QStringList{"20", "", "40", "60", "80", "", "", "", ""} << false
                                       << QList<double>{} << tooFew;
    QTest::newRow("nine") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << true
                          << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QString();
    // A text that is no number is reported by its position, not as a lack of points.
    QTest::newRow("minus alone") << QStringList{"20", "-", "60", "80", "", "", "", "", ""} << false
                                 << QList<double>{} << QStringLiteral("温度点2设置错误！");
    QTest::newRow("dot alone") << QStringList{"20", "40", "60", ".", "", "", "", "", ""} << false
                               << QList<double>{} << QStringLiteral("温度点4设置错误！");
    QTest::newRow("two dots") << QStringList{"1.2.3", "40", "60", "80", "", "", "", "", ""} << false
                              << QList<double>{} << QStringLiteral("温度点1设置错误！");
    // Builds nine empty strings, as from a form with nothing filled in.
    QTest::newRow("all empty") << QStringList(QVector<QString>(9).toList()) << false << QList<double>{} << tooFew;
}

void tst_ProbeProgress::setPoints()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, ok);
    QFETCH(QList<double>, points);
    QFETCH(QString, error);
    QList<bool> liquids = {false, true, false, false, false, false, false, false, false};
    // The -1 is a marker: if it is still there after a refused list, the output was not touched.
    QList<double> got = {-1};
    QList<bool> flags;
    QString message;
    QCOMPARE(collectSetPoints(texts, liquids, got, flags, message), ok);
    if (ok) {
        QCOMPARE(got, points);
        // The flags are cut to the number of points: four points give false, true, false, false
        // out of the nine.
        QCOMPARE(flags, liquids.mid(0, points.size()));
    } else {
        QCOMPARE(got, QList<double>{-1});
        QCOMPARE(message, error);
    }
}

// Acceptable is a finished number, Intermediate may still become one by further typing, and
// Invalid cannot. A lone minus has to be Intermediate, or no negative value could be typed; it can
// therefore reach collectSetPoints(), which refuses it.
void tst_ProbeProgress::setPointValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("number") << "25.5" << int(QValidator::Acceptable);
    QTest::newRow("negative") << "-20" << int(QValidator::Acceptable);
    QTest::newRow("minus") << "-" << int(QValidator::Intermediate);
    QTest::newRow("dot") << "." << int(QValidator::Intermediate);
    QTest::newRow("letters") << "a" << int(QValidator::Invalid);
    QTest::newRow("inner minus") << "2-5" << int(QValidator::Invalid);
}

void tst_ProbeProgress::setPointValidator()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QRegularExpressionValidator validator{QRegularExpression(setPointPattern())};
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
}

// Stores one filled object, loads a second one and compares them, then reads the file directly.
// The direct look is needed because a key misspelt in both store() and load() would still survive
// the round trip.
void tst_ProbeProgress::settingsRoundTrip()
{
    ScratchDir dir;
    ThermistorSettings s;
    s.field = {"油槽", "串口", "/dev/pts/3", "9600"};
    s.criteria = {"Fluke 1586A", "网络", "127.0.0.1", "3490"};
    s.collection = {"4306A", "网络", "127.0.0.1", "5980"};
    s.delay = "2";
    s.index = "0.01";
    s.number = "CH101";
    s.mode = "ITS90-4W";
    s.R0 = "25.5";
    s.D = "-0.001";
    // The first and the last of the nine entries are set, so a loop that starts or ends one off is
    // noticed.
    s.setPoints[0] = "20";
    s.setPoints[8] = "90";
    s.liquids[1] = true;
    // A name outside Latin-1 shows whether the text encoding survives the file.
    s.progress.owner = "演示探头组";
    s.progress.calibration.append("20.0000", {"1000.5", "1001.5"});
    s.progress.verification.append("20.0000", {"20.01"});
    s.store();

    const ThermistorSettings r = ThermistorSettings::load();
    QCOMPARE(r.field.IP, QStringLiteral("/dev/pts/3"));
    QCOMPARE(r.criteria.Mode, QStringLiteral("网络"));
    QCOMPARE(r.collection.Port, QStringLiteral("5980"));
    QCOMPARE(r.delay, QStringLiteral("2"));
    QCOMPARE(r.index, QStringLiteral("0.01"));
    QCOMPARE(r.number, QStringLiteral("CH101"));
    QCOMPARE(r.mode, QStringLiteral("ITS90-4W"));
    QCOMPARE(r.R0, QStringLiteral("25.5"));
    QCOMPARE(r.D, QStringLiteral("-0.001"));
    QCOMPARE(r.setPoints, s.setPoints);
    QCOMPARE(r.liquids, s.liquids);
    QCOMPARE(r.progress.owner, QStringLiteral("演示探头组"));
    QCOMPARE(r.progress.calibration.temperatures, QStringList{"20.0000"});
    QCOMPARE(r.progress.calibration.points.at(0), (QStringList{"1000.5", "1001.5"}));
    QCOMPARE(r.progress.verification.points.at(0), QStringList{"20.01"});

    // The keys are the ones other programs and older files use.
    QSettings ini("config.ini", QSettings::IniFormat);
    // Without the codec, Qt 5 would read the UTF-8 bytes as Latin-1 and the Chinese names would
    // not match.
    ini.setIniCodec("UTF-8");
    QCOMPARE(ini.value("TChannel/Channel").toString(), QStringLiteral("演示探头组"));
    // Keys count from 1 while the lists count from 0: points[0] is DeviceOhm1, setPoints[8] is
    // Temp9 and liquids[1] is Liquid2. Calibration values are kept under Ohm keys, verification
    // values under Temp keys.
    QCOMPARE(ini.value("TCalibration/DeviceOhm1").toStringList(), (QStringList{"1000.5", "1001.5"}));
    QCOMPARE(ini.value("TVerification/DeviceTemp1").toStringList(), QStringList{"20.01"});
    QCOMPARE(ini.value("TSet/Temp9").toString(), QStringLiteral("90"));
    QCOMPARE(ini.value("TSet/Liquid2").toBool(), true);
    QCOMPARE(ini.value("TStandardizer/Number").toString(), QStringLiteral("CH101"));
    QCOMPARE(ini.value("TField/Name").toString(), QStringLiteral("油槽"));
}

void tst_ProbeProgress::missingKeysReadEmpty()
{
    ScratchDir dir;
    const ThermistorSettings r = ThermistorSettings::load();
    QVERIFY(r.field.Name.isEmpty());
    QVERIFY(r.delay.isEmpty());
    // Even with no settings stored, the lists have their full length, so code may index them
    // without a size check.
    QCOMPARE(r.setPoints.size(), ProbeMaxPoints);
    QVERIFY(r.setPoints.at(0).isEmpty());
    QCOMPARE(r.liquids.size(), ProbeMaxPoints);
    QVERIFY(!r.liquids.at(0));
    QCOMPARE(r.progress.calibration.done(), 0);
    // The value lists are there although done() is 0, so their number says nothing about progress.
    QCOMPARE(r.progress.calibration.points.size(), ProbeMaxPoints);
}

// A finished calibration whose fit could not be stored is remembered across
// a restart, until its points are dropped or the owner changes.
void tst_ProbeProgress::unsavedFitIsKept()
{
    ScratchDir dir;
    ProbeProgress p;
    p.owner = "A";
    // Gives four points at 20.0000, 30.0000, 40.0000 and 50.0000.
    for (int i = 0; i < 4; ++i)
        p.calibration.append(QString::number(20 + 10 * i, 'f', 4), {"1000"});
    // Nothing has been stored yet, so the flag must load as false whatever p holds in memory.
    QVERIFY(!ProbeProgress::load().unsavedFit);
    p.unsavedFit = true;
    p.store(ProbeRunKind::Calibration);
    QVERIFY(ProbeProgress::load().unsavedFit);
    QVERIFY(ProbeProgress::load().hasPoints());
    // Neither storing the other kind nor storing everything may wipe the flag.
    p.store(ProbeRunKind::Verification);
    p.store();
    QVERIFY(ProbeProgress::load().unsavedFit);

    ProbeProgress q = ProbeProgress::load();
    QVERIFY(q.takeOwnership("B"));
    QVERIFY(!q.unsavedFit);
    QVERIFY(!q.hasPoints());
    // The cleared flag has to be written too, replacing the true one in the file; otherwise the
    // next load would bring it back for the new owner.
    q.store();
    QVERIFY(!ProbeProgress::load().unsavedFit);
}

// A restart drops the temperatures, and with them the count of done points, but keeps the measured
// values. It affects one kind and leaves the owner alone.
void tst_ProbeProgress::restartEmptiesOnlyTheTemperatures()
{
    ProbeProgress p;
    p.owner = "A";
    p.calibration.append("20.0000", {"1000"});
    p.verification.append("20.0000", {"20.0"});
    p.unsavedFit = true;
    p.restart(ProbeRunKind::Verification);
    QCOMPARE(p.verification.done(), 0);
    QCOMPARE(p.verification.points.at(0), QStringList{"20.0"});
    // The flag belongs to the calibration, so restarting a verification must not drop it;
    // restarting the calibration does.
    QVERIFY(p.unsavedFit);
    QVERIFY(p.hasPoints());
    p.restart(ProbeRunKind::Calibration);
    QCOMPARE(p.calibration.done(), 0);
    QCOMPARE(p.calibration.points.at(0), QStringList{"1000"});
    QVERIFY(!p.unsavedFit);
    // Both value lists still hold data here, so hasPoints() has to go by the temperatures.
    QVERIFY(!p.hasPoints());
    QCOMPARE(p.owner, QStringLiteral("A"));
}

// Storing a single kind must write that kind alone. Otherwise a stale or emptied copy in memory
// would overwrite the other kind's progress in the file.
void tst_ProbeProgress::storeOneKindKeepsTheOther()
{
    ScratchDir dir;
    ProbeProgress p;
    p.owner = "A";
    p.verification.append("20.0000", {"20.0"});
    p.store();
    ProbeProgress q = ProbeProgress::load();
    q.calibration.append("30.0000", {"900"});
    q.verification.clear();   // in memory only
    q.store(ProbeRunKind::Calibration);
    const ProbeProgress r = ProbeProgress::load();
    QCOMPARE(r.calibration.temperatures, QStringList{"30.0000"});
    QCOMPARE(r.verification.temperatures, QStringList{"20.0000"});
}

namespace {
// Entry k of each comma-separated list belongs to channel k. Coefficients that differ, such as -4,
// -4.1 and -4.2, reveal a record built from the wrong position.
Tool::Struct_Standardizer probeFile()
{
    Tool::Struct_Standardizer s;
    s.Name = "A";
    s.NumberChannels = "3";
    s.ChannelNumbers = "1,2,3";
    s.SensorTypes = "NTC-2W,NTC-3W,NTC-4W";
    s.SensorModels = "M1,M2,M3";
    s.Gains = "1,1,1";
    s.Offsets = "0,0.1,0";
    s.B0_R0 = "-4,-4.1,-4.2";
    s.B1 = "4000,4001,4002";
    s.B2 = "0,0,0";
    s.B3 = "0,0,1";
    return s;
}
} // namespace

void tst_ProbeProgress::probeRecords()
{
    QList<Struct_Channel> records;
    QString error;
    // The flag chooses the unit the unit is asked for: true gives Ohm, false gives ℃.
    QVERIFY(ProbeChannels::probeRecords(probeFile(), true, records, error));
    QCOMPARE(records.size(), 3);
    // The wiring comes from the end of the sensor type: 2W, 3W and 4W become two, three and four
    // wires.
    QCOMPARE(records[0].Wiring, QStringLiteral("二线制"));
    QCOMPARE(records[1].Wiring, QStringLiteral("三线制"));
    QCOMPARE(records[2].Wiring, QStringLiteral("四线制"));
    QCOMPARE(records[1].SensorType, QStringLiteral("热敏电阻"));
    QCOMPARE(records[1].SensorModel, QStringLiteral("M2"));
    QCOMPARE(records[1].Unit, QStringLiteral("Ohm"));
    // B0_R0 lands in A and B3 in D, while R0 of a thermistor record is a plain 0.
    QCOMPARE(records[1].A, QStringLiteral("-4.1"));
    QCOMPARE(records[2].D, QStringLiteral("1"));
    QCOMPARE(records[1].Offset, QStringLiteral("0.1"));
    QCOMPARE(records[1].R0, QStringLiteral("0"));
    // The list still holds the first call's records; the ℃ in entry 0 shows that they are replaced
    // and not added to.
    QVERIFY(ProbeChannels::probeRecords(probeFile(), false, records, error));
    QCOMPARE(records[0].Unit, QStringLiteral("℃"));
}

void tst_ProbeProgress::probeRecordsRefuseShortLists_data()
{
    QTest::addColumn<int>("field");
    // The order must match the pointer array in probeRecordsRefuseShortLists(), since only the
    // index is passed on; a mismatch would mislabel a failing row.
    const char *names[] = {"SensorTypes", "SensorModels", "B0_R0", "B1", "B2", "B3", "Gains", "Offsets", "ChannelNumbers empty"};
    for (int i = 0; i < 9; ++i)
        QTest::newRow(names[i]) << i;
}

void tst_ProbeProgress::probeRecordsRefuseShortLists()
{
    QFETCH(int, field);
    Tool::Struct_Standardizer s = probeFile();
    // Fields 0 to 7 get two entries against three channels; field 8, the channel numbers, is
    // emptied instead.
    QString *fields[] = {&s.SensorTypes, &s.SensorModels, &s.B0_R0, &s.B1, &s.B2, &s.B3, &s.Gains, &s.Offsets, &s.ChannelNumbers};
    *fields[field] = field == 8 ? QString() : QStringLiteral("x,y");
    QList<Struct_Channel> records;
    QString error;
    QVERIFY(!ProbeChannels::probeRecords(s, true, records, error));
    // A refusal leaves no partial records behind, so a caller cannot go on with some of the
    // channels.
    QVERIFY(records.isEmpty());
    QVERIFY(!error.isEmpty());
}

// The channel loses its CH but keeps leading zeros, so CH001 becomes 001 and has to be handled as
// text. The mode is split into model and wiring, as R(T)-2W into R(T) and two wires, and R(T)
// makes the sensor a thermistor where the other two rows give a platinum resistor.
void tst_ProbeProgress::criteriaRecord_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("wiring");
    QTest::newRow("ITS90-4W") << "CH101" << "ITS90-4W" << "101" << "铂电阻" << "ITS90" << "四线制";
    QTest::newRow("PT385-3W") << "CH001" << "PT385-3W" << "001" << "铂电阻" << "PT385" << "三线制";
    QTest::newRow("R(T)-2W") << "CH110" << "R(T)-2W" << "110" << "热敏电阻" << "R(T)" << "二线制";
}

void tst_ProbeProgress::criteriaRecord()
{
    QFETCH(QString, channel);
    QFETCH(QString, mode);
    QFETCH(QString, number);
    QFETCH(QString, type);
    QFETCH(QString, model);
    QFETCH(QString, wiring);
    ProbeChannels::StandardSensor sensor;
    sensor.channel = channel;
    sensor.mode = mode;
    sensor.R0 = "25.5";
    sensor.A = "-0.001";
    const Struct_Channel c = ProbeChannels::criteriaRecord(sensor);
    QCOMPARE(c.Channel, number);
    QCOMPARE(c.SensorType, type);
    QCOMPARE(c.SensorModel, model);
    QCOMPARE(c.Wiring, wiring);
    QCOMPARE(c.Unit, QStringLiteral("℃"));
    QCOMPARE(c.R0, QStringLiteral("25.5"));
    QCOMPARE(c.A, QStringLiteral("-0.001"));
    // Gain 1 and offset 0 are the neutral values, as StandardSensor is given no correction here.
    QCOMPARE(c.Gain, QStringLiteral("1"));
    QCOMPARE(c.Offset, QStringLiteral("0"));
}

// A window is stable when it holds fifteen readings and the span from lowest to highest is
// strictly below the index. That is why index 0 fails even for flat readings: a span of 0 is not
// below 0.
void tst_ProbeProgress::stabilityWindow_data()
{
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<double>("index");
    QTest::addColumn<bool>("stable");
    QList<double> flat = QVector<double>(15, 25.0).toList();
    QList<double> halfSpan;
    // One 25.0, thirteen times 25.2 and one 25.5 give a span of 0.5. Both ends are exact in
    // binary, so the row with an index of 0.5 tests true equality and not rounding.
    for (int i = 0; i < 15; ++i)
        halfSpan << (i == 0 ? 25.0 : i == 14 ? 25.5 : 25.2);
    QTest::newRow("fourteen readings") << flat.mid(0, 14) << 0.5 << false;
    QTest::newRow("fifteen flat") << flat << 0.5 << true;
    QTest::newRow("index 0 never") << flat << 0.0 << false;
    QTest::newRow("span equal to index") << halfSpan << 0.5 << false;
    QTest::newRow("span below index") << halfSpan << 0.5000001 << true;
    QList<double> slides = halfSpan;
    slides << 25.3;   // the oldest (25.0) drops out: span 0.3
    QTest::newRow("next reading decides anew") << slides << 0.5 << true;
}

void tst_ProbeProgress::stabilityWindow()
{
    QFETCH(QList<double>, readings);
    QFETCH(double, index);
    QFETCH(bool, stable);
    StabilityWindow w;
    for (double r : readings)
        w.add(r);
    QCOMPARE(w.stable(index), stable);
    // Sixteen readings are added in the last row, so this also shows that the window does not grow
    // past its size.
    QVERIFY(w.count() <= StabilityWindow::Size);
}

// Runs the tests under a QCoreApplication, so no display is needed; the validator works without
// one.
QTEST_GUILESS_MAIN(tst_ProbeProgress)
#include "tst_probeprogress.moc"
