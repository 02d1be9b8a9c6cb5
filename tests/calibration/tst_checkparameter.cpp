// The pre-start check of the calibration page: every code with its message,
// in the order the steps run.

#include "calibration/Calibration.h"
#include "CalibrationFixture.h"
#include "FakeCollection.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QtTest>

using namespace CalibrationFixture;

// Runs CheckParameter on a real Calibration page over a new scratch database for each case and
// compares both the returned code and the text it writes. Qt Test calls init and cleanup around
// each row of codes_data, so records stored for one row cannot reach the next. Both tests fill the
// registers before they construct the page, then fill its form and run the check. The last test
// goes on to save the run and reads it back, to see which records were taken from the combo boxes.
class tst_CheckParameter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void codes_data();
    void codes();
    void chosenItemIsTheRecordUsed();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

void tst_CheckParameter::init()
{
    // reset() constructs the new database before it deletes an old one; cleanup() empties the
    // pointer first, so two never exist at once.
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    logIn();
    Tool::TemperatureUnit = QStringLiteral("℃");
    // Set before a test constructs its page, so that page works with the fake instead of a real
    // collection.
    Calibration::setCollectionFactory([] { return new FakeCollection; });
}

// The page is a local of the test function and is already destroyed here, so the database outlives
// it. The factory is static state and has to be cleared by hand.
void tst_CheckParameter::cleanup()
{
    Calibration::setCollectionFactory(nullptr);
    m_db.reset();
}

void tst_CheckParameter::codes_data()
{
    QTest::addColumn<QString>("missing");      // register left empty
    QTest::addColumn<int>("points");           // placement-map wells; -1 as channels
    QTest::addColumn<QString>("taken");        // "run" or "samples" already under the name
    QTest::addColumn<QStringList>("fields");   // widget=value changes to a valid form
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Expected with codes 101 to 104 and also with 0: a passing check still overwrites the
    // caller's text, so only the code tells success.
    const QString dbError = QStringLiteral("数据库获取错误！");
    QTest::newRow("valid") << QString() << -1 << QString() << QStringList() << 0 << dbError;
    QTest::newRow("no PCR instrument") << "pcr" << -1 << QString() << QStringList() << 101 << dbError;
    QTest::newRow("no measuring instrument") << "meter" << -1 << QString() << QStringList() << 102 << dbError;
    QTest::newRow("no probe file") << "probes" << -1 << QString() << QStringList() << 103 << dbError;
    QTest::newRow("no placement map") << "layout" << -1 << QString() << QStringList() << 104 << dbError;
    // Two faults at once, 6 wells against 8 channels and an empty name. Getting 1 instead of 2
    // proves the map is checked first.
    QTest::newRow("map does not fit the probes, before the name")
        << QString() << 6 << QString() << QStringList{"lineEdit_ProjectName="} << 1
        << QStringLiteral("布点图与标准器不符！");
    QTest::newRow("empty name") << QString() << -1 << QString() << QStringList{"lineEdit_ProjectName="} << 2
                                << QStringLiteral("项目名称不能为空！");
    QTest::newRow("name of a stored run") << QString() << -1 << "run" << QStringList() << 2
                                          << QStringLiteral("项目名称重复！");
    // Samples are stored without a run record, yet the name counts as taken. Code 2 also stands
    // for an empty name, so only the message separates the cases.
    QTest::newRow("name of an unfinished run's samples") << QString() << -1 << "samples" << QStringList() << 2
                                                         << QStringLiteral("项目名称重复！");
    QTest::newRow("empty client") << QString() << -1 << QString() << QStringList{"lineEdit_Company="} << 3
                                  << QStringLiteral("送检单位不能为空！");
    QTest::newRow("empty ambient temperature")
        << QString() << -1 << QString() << QStringList{"lineEdit_AmbientTemperature="} << 4
        << QStringLiteral("环境温度不能为空！");
    QTest::newRow("empty humidity") << QString() << -1 << QString() << QStringList{"lineEdit_AmbientHumidity="}
                                    << 5 << QStringLiteral("环境湿度不能为空！");
    QTest::newRow("empty pressure") << QString() << -1 << QString() << QStringList{"lineEdit_AmbientPressure="}
                                    << 6 << QStringLiteral("环境压力不能为空！");
    QTest::newRow("empty calibrating person")
        << QString() << -1 << QString() << QStringList{"lineEdit_Calibrated="} << 7 << QStringLiteral("校准员不能为空！");
    QTest::newRow("empty checking person")
        << QString() << -1 << QString() << QStringList{"lineEdit_Checked="} << 8 << QStringLiteral("核验员不能为空！");
    const QString tooShort = QStringLiteral("采集间隔过短！");
    // Together with the next row this brackets the limit: 0.25 is refused and 0.3 is accepted.
    // Empty or malformed text ends in the same code 9.
    QTest::newRow("interval 0.25") << QString() << -1 << QString() << QStringList{"lineEdit_Interval=0.25"} << 9
                                   << tooShort;
    QTest::newRow("interval 0.3") << QString() << -1 << QString() << QStringList{"lineEdit_Interval=0.3"} << 0
                                  << dbError;
    QTest::newRow("empty interval") << QString() << -1 << QString() << QStringList{"lineEdit_Interval="} << 9
                                    << tooShort;
    QTest::newRow("interval no number") << QString() << -1 << QString() << QStringList{"lineEdit_Interval=1.2.3"}
                                        << 9 << tooShort;
    // Linearity does not count as a calibration item by itself, while the rate does, as the next
    // row shows.
    QTest::newRow("only sample linearity")
        << QString() << -1 << QString()
        << QStringList{"checkBox_Uniformity=0", "checkBox_Rate=0", "checkBox_Linear=1"} << 10
        << QStringLiteral("请设置校准项目！");
    QTest::newRow("rate alone") << QString() << -1 << QString()
                                << QStringList{"checkBox_Uniformity=0", "checkBox_Rate=1"} << 0 << dbError;
}

void tst_CheckParameter::codes()
{
    QFETCH(QString, missing);
    QFETCH(int, points);
    QFETCH(QString, taken);
    QFETCH(QStringList, fields);
    QFETCH(int, code);
    QFETCH(QString, message);

    Registers r;
    r.channels = 8;
    r.points = points;
    // Each flag is false only for its own keyword. With "meter" just r.meter is cleared; an empty
    // string leaves all four set.
    r.pcr = missing != "pcr";
    r.meter = missing != "meter";
    r.probes = missing != "probes";
    r.layout = missing != "layout";
    QVERIFY(addRegisters(r));
    // The apostrophe is SQL's string delimiter, so the duplicate-name rows also show that such a
    // name is stored and found intact.
    const QString project = QStringLiteral("项目'一");
    if (taken == "run") {
        Tool::Struct_Calibration run;
        run.CalibrationName = project;
        QVERIFY(Tool::addCalibration(run));
    } else if (taken == "samples") {
        QVERIFY(Tool::addCalibrationData({project, QString::fromUtf8(Tool::ModelUniformity),
                                          QStringLiteral("2024-01-01 08:00:00.000"), QStringLiteral("25.0")}));
    }

    Calibration page;
    // Starts from a valid form; the row's changes come afterwards so that they override these
    // values.
    fillForm(page, project, QTime(0, 1, 0), QStringLiteral("1"));
    for (const QString &field : fields) {
        const QString name = field.section('=', 0, 0);
        // Takes everything after the first "=", so "lineEdit_Company=" yields an empty value,
        // which is how a row clears a field.
        const QString value = field.section('=', 1);
        if (name.startsWith(QLatin1String("checkBox_")))
            setChecked(page, name, value == QLatin1String("1"));
        else
            setText(page, name, value);
    }
    // No row expects this text, so a check that left the argument untouched would fail.
    QString text = QStringLiteral("unchanged");
    QCOMPARE(page.CheckParameter(text), code);
    QCOMPARE(text, message);
}

// Numbers holding "--" (stored by an older version, before the registers
// refused them): the run takes the very records chosen, never those whose
// number is the text before the first "--".
void tst_CheckParameter::chosenItemIsTheRecordUsed()
{
    QVERIFY(addRegisters());
    QList<Tool::Struct_PCRDevice> devices;
    QVERIFY(Tool::getPCRDevice(devices, QStringLiteral("P1")));
    Tool::Struct_PCRDevice pcr = devices.first();
    // Cut at its first "--" this number becomes "P1", which also exists. A lookup by the cut
    // number would therefore succeed with the wrong device, and only the differing serial number
    // reveals it.
    pcr.Number = QStringLiteral("P1--X");
    pcr.SerialNumber = QStringLiteral("SN-X");
    QVERIFY(Tool::addPCRDevice(pcr));
    QList<Tool::Struct_Electrometer> meters;
    QVERIFY(Tool::getElectrometer(meters, QStringLiteral("E1")));
    Tool::Struct_Electrometer meter = meters.first();
    meter.Number = QStringLiteral("E1--X");
    meter.DeviceName = QStringLiteral("采集器X");
    meter.SerialNumber = QStringLiteral("SN-EX");
    QVERIFY(Tool::addElectrometer(meter));
    Tool::Struct_CyclicFile cycle{QStringLiteral("C1--X"), QStringLiteral("X程序"), QStringLiteral("2"),
                                  QStringLiteral("2024-01-01 08:00:00"), QStringLiteral("1,2"),
                                  QStringLiteral("60,95"), QStringLiteral("1,1")};
    QVERIFY(Tool::addCyclicFile(cycle));

    Calibration page;
    fillForm(page, QStringLiteral("项目X"), QTime(0, 1, 0), QStringLiteral("1"));
    // Selects by the start of the item text. The trailing "--" in the prefixes matters: "P1--"
    // alone would match both devices. A failed QVERIFY2 leaves only this lambda, not the test
    // function.
    const auto choose = [&](const char *name, const QString &prefix) {
        QComboBox *combo = page.findChild<QComboBox *>(QLatin1String(name));
        const int index = combo->findText(prefix, Qt::MatchStartsWith);
        QVERIFY2(index >= 0, name);
        combo->setCurrentIndex(index);
    };
    choose("comboBox_PCRList", QStringLiteral("P1--X--"));
    choose("comboBox_ElectrometerList", QStringLiteral("E1--X--"));
    choose("comboBox_Uniformity", QStringLiteral("C1--X--"));
    QString message;
    QCOMPARE(page.CheckParameter(message), 0);
    page.SaveCalibration();
    const QList<Tool::Struct_Calibration> stored = runs(QStringLiteral("项目X"));
    // Also guards the first() calls below, which need a non-empty list.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().PCRSerialNumber, QStringLiteral("SN-X"));
    QCOMPARE(stored.first().ElectrometerName, QStringLiteral("采集器X"));
    QCOMPARE(stored.first().Uniformity, QStringLiteral("X程序"));
}

// The page uses widgets, so it needs the application object this macro creates. The moc include
// follows because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_CheckParameter)
#include "tst_checkparameter.moc"
