// The calibration page against a scripted acquisition unit: the form, the
// settings, one- and two-phase runs, stop with its three answers, device
// and communication failures, and the races between the stop question and
// the end of a run.

#include "calibration/Calibration.h"
#include "CalibrationFixture.h"
#include "calibration/CalibrationLinear.h"
#include "calibration/ChartView.h"
#include "calibration/SamplingSchedule.h"
#include "FakeCollection.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QtCharts/QLineSeries>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace CalibrationFixture;

namespace {

// Runs the real calibration page and its worker thread against a scripted unit, a scratch database
// and scripted dialogs, with run time compressed. init() installs a factory that puts a
// FakeCollection behind the page, and makePage() fills in a one-minute run at 5 s. A test then
// adjusts the form or the unit, queues the answers to coming questions, presses the page's one
// button and waits for the worker to end before it compares runs, samples, audit entries and
// dialog texts. Both ends of the duration are read, so a run gives duration / interval + 1
// readings: 60 / 5 + 1 = 13.
const QString Project = QStringLiteral("项目一");
const QString StopQuestion = QStringLiteral("是否保存数据?");
const QString CommQuestion = QStringLiteral("通讯异常，是否保存数据?");
// Audit entries are compared as whole lists of such texts, so an entry too many fails a test just
// as a missing one does.
const QString Started = QStringLiteral("设备校准-校准|开始校准。");
const QString StoppedSaved = QStringLiteral("设备校准-校准|停止校准，保存数据。");
const QString StoppedDropped = QStringLiteral("设备校准-校准|停止校准，不保存数据。");
// A run second lasts a real millisecond: the minute of a one-phase run at
// 5 s passes in 60 ms. What the checks count is readings, not time.
constexpr double WaitScale = 0.001;
// Runs that go on until the test stops them read every 50 ms real time, no
// faster than a busy machine stores and plots the readings.
constexpr double LongRunScale = 0.01;

// Turns the answer named in a data row into a message box button. A name it does not know comes
// out as Cancel; "Retry" is one of those, and failedContinue() maps it itself.
int answerOf(const QString &name)
{
    if (name == "Save")
        return QMessageBox::Save;
    if (name == "No")
        return QMessageBox::No;
    return QMessageBox::Cancel;
}

// Keeps the order of the samples, so that a test can check where one phase ends and the next
// begins, and not just how many readings each has.
QStringList models(const QList<Tool::Struct_CalibrationData> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.Model;
    return out;
}

} // namespace

// Every data row gets a new database, page and unit. The compressed run clock is shared by the
// whole process, though, so a test must not assume that run time equals the wall clock.
class tst_CalibrationPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formIsFilledFromTheRegisters();
    void ambientPressureField_data();
    void ambientPressureField();
    void startNeedsTheRight_data();
    void startNeedsTheRight();
    void settingsSurviveThePage();
    void ambientTemperatureKeepsItsUnit_data();
    void ambientTemperatureKeepsItsUnit();
    void ambientTemperatureTypedInCelsiusStoredInFahrenheitMode();
    void trainingRunSaysSo_data();
    void trainingRunSaysSo();
    void onePhaseRun_data();
    void onePhaseRun();
    void twoPhaseRun();
    void stopQuestion_data();
    void stopQuestion();
    void stopEndsTheUniformityPhaseOnly();
    void stopBeforeTheFirstReadingOfTwoPhases();
    void communicationFailure_data();
    void communicationFailure();
    void deviceFailure_data();
    void deviceFailure();
    void runEndsWhileStopQuestionIsOpen_data();
    void runEndsWhileStopQuestionIsOpen();
    void lateSampleAfterNoIsDropped();
    void failedRunInsertIsReported();
    void fahrenheitSettingStoresCelsius();
    void samplingWaitsForTheStartTime();
    void pageClosesUnderARunningWorker();
    void failedContinue_data();
    void failedContinue();
    void pageLeftBetweenPhasesKeepsTheFirstPhase();
    void secondPhaseEnds_data();
    void secondPhaseEnds();
    void storedTimeIsTheReadingTime();
    void lateSampleIsPlottedAtItsTime();

private:
    void makePage(const Registers &r = Registers());
    void runUntilStopped();
    void waitForIdle();

    // The page is declared after the database and the dialogs, so it would also be destroyed
    // before them without cleanup().
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<HookedDialogs> m_dialogs;
    std::unique_ptr<Calibration> m_page;
    // Not owned here. The factory sets it while a page is being built, so it is usable only after
    // makePage() and only as long as that page lives.
    FakeCollection *m_unit = nullptr;
};

void tst_CalibrationPage::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    m_dialogs.reset(new HookedDialogs);
    logIn();
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::setWaitScale(WaitScale);
    // The unit is handed to the page, and the pointer kept here is just for scripting it. A second
    // page gets a unit of its own, and m_unit then points to that one.
    Calibration::setCollectionFactory([this] { return m_unit = new FakeCollection; });
}

void tst_CalibrationPage::cleanup()
{
    // The page goes first: its destructor waits for the worker, writes the settings and may still
    // store a run, all of which need the unit, the dialogs or the database.
    m_page.reset();
    m_unit = nullptr;
    Calibration::setCollectionFactory(nullptr);
    Tool::setWaitScale(1.0);
    m_dialogs.reset();
    m_db.reset();
    // Removed after the page has written it. Otherwise the next test's form would start with this
    // test's values, and formIsFilledFromTheRegisters() expects an empty interval.
    QFile::remove(QStringLiteral("config.ini"));
}

void tst_CalibrationPage::makePage(const Registers &r)
{
    QVERIFY(addRegisters(r));
    m_page.reset(new Calibration);
    // Readings fall at 0, 5, ... 60 s, which gives the 13 samples that many tests count.
    fillForm(*m_page, Project, QTime(0, 1, 0), QStringLiteral("5"));
}

void tst_CalibrationPage::runUntilStopped()
{
    // At 5 s between readings, 23 hours are 16560 intervals. Even compressed to a hundredth they
    // last 828 s, so only the test or a failure ends the run. Call this after makePage(), which
    // would set the duration back.
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(23, 0, 0));
    Tool::setWaitScale(LongRunScale);
}

void tst_CalibrationPage::waitForIdle()
{
    // Asks for the worker and not for Running: after a stop, Running is false at once while the
    // worker may still be inside a reading.
    QVERIFY2(waitUntil([this] { return !m_page->workerAlive(); }, 20000), "the worker still runs");
}

void tst_CalibrationPage::formIsFilledFromTheRegisters()
{
    // Set before the page is built, because the page takes its unit label when it is made.
    Tool::TemperatureUnit = QStringLiteral("℉");
    QVERIFY(addRegisters());
    Calibration page;
    auto combo = [&page](const char *name) { return page.findChild<QComboBox *>(QLatin1String(name)); };
    QCOMPARE(combo("comboBox_PCRList")->currentText(), QStringLiteral("P1--X-96--SN-1"));
    QCOMPARE(combo("comboBox_ElectrometerList")->currentText(), QStringLiteral("E1--4306A--4306A00001"));
    QCOMPARE(combo("comboBox_StandardizerList")->currentText(), QStringLiteral("S1--探头组一"));
    QCOMPARE(combo("comboBox_Layout")->currentText(), QStringLiteral("L1"));
    // The three curve lists offer the same two entries and start disabled. Index 1 is the cooling
    // curve, which later tests choose by that number.
    for (const char *name : {"comboBox_Uniformity", "comboBox_Rate", "comboBox_Linear"}) {
        QCOMPARE(combo(name)->count(), 2);
        QCOMPARE(combo(name)->itemText(1), QStringLiteral("C2--降温"));
        QVERIFY(!combo(name)->isEnabled());
    }
    setChecked(page, QStringLiteral("checkBox_Uniformity"), true);
    QVERIFY(combo("comboBox_Uniformity")->isEnabled());
    setChecked(page, QStringLiteral("checkBox_Uniformity"), false);
    QVERIFY(!combo("comboBox_Uniformity")->isEnabled());
    setChecked(page, QStringLiteral("checkBox_Rate"), true);
    QVERIFY(combo("comboBox_Rate")->isEnabled());
    setChecked(page, QStringLiteral("checkBox_Linear"), true);
    // Unlike the other two, the linearity list stays disabled when its box is checked.
    QVERIFY(!combo("comboBox_Linear")->isEnabled());
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_AmbientTemperature_1"))->text(), QStringLiteral("℉"));
    QCOMPARE(buttonText(page), QStringLiteral("开始"));
    QVERIFY(!page.Running);
    // No settings yet: the interval is empty, not the form's "1".
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Interval"))->text(), QString());
}

void tst_CalibrationPage::ambientPressureField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The field takes whole numbers from 0 to 1100, both ends included.
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("mountain lab") << "850" << true;
    QTest::newRow("sea level") << "1013" << true;
    QTest::newRow("top of the range") << "1100" << true;
    QTest::newRow("above the range") << "1101" << false;
    QTest::newRow("five digits") << "10130" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("decimal") << "1013.2" << false;
}

void tst_CalibrationPage::ambientPressureField()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Calibration page;
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("lineEdit_AmbientPressure"));
    int pos = 0;
    // Only Acceptable counts as accepted. A validator may call a text Intermediate so that typing
    // can go on, and that is treated as refused here.
    QCOMPARE(field->validator()->validate(typed, pos) == QValidator::Acceptable, accepted);
}

void tst_CalibrationPage::startNeedsTheRight_data()
{
    QTest::addColumn<bool>("mayStart");
    QTest::newRow("granted") << true;
    QTest::newRow("not granted") << false;
}

void tst_CalibrationPage::startNeedsTheRight()
{
    QFETCH(bool, mayStart);
    // Replaces the login made by init(), and does so before the page is built.
    logIn(mayStart);
    makePage();
    QCOMPARE(buttonEnabled(*m_page), mayStart);
}

void tst_CalibrationPage::settingsSurviveThePage()
{
    makePage();
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(1, 30, 5));
    setText(*m_page, QStringLiteral("lineEdit_Interval"), QStringLiteral("0.5"));
    setText(*m_page, QStringLiteral("lineEdit_AmbientTemperature"), QStringLiteral("-3.5"));
    setText(*m_page, QStringLiteral("lineEdit_AmbientHumidity"), QStringLiteral("60"));
    setText(*m_page, QStringLiteral("lineEdit_AmbientPressure"), QStringLiteral("990"));
    // The settings are written when the page is destroyed, so the file can be checked only after
    // this line.
    m_page.reset();

    QSettings ini(QStringLiteral("config.ini"), QSettings::IniFormat);
    // The duration is stored with Chinese unit characters. Without this codec, QSettings would
    // read the INI file as Latin-1 and garble them.
    ini.setIniCodec("UTF-8");
    QCOMPARE(ini.value(QStringLiteral("Calibration/TimeLong")).toString(), QStringLiteral("01时30分05秒"));
    QCOMPARE(ini.value(QStringLiteral("Calibration/Interval")).toString(), QStringLiteral("0.5"));
    QCOMPARE(ini.value(QStringLiteral("Calibration/AmbientTemperature")).toString(), QStringLiteral("-3.5"));

    Calibration again;
    // A new page must turn the stored text back into the same time, which shows that writing and
    // reading use the same format.
    QCOMPARE(again.findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->time(), QTime(1, 30, 5));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("lineEdit_Interval"))->text(), QStringLiteral("0.5"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("lineEdit_AmbientHumidity"))->text(), QStringLiteral("60"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("lineEdit_AmbientPressure"))->text(), QStringLiteral("990"));
}

void tst_CalibrationPage::ambientTemperatureKeepsItsUnit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedUnit");   // empty: settings written before the unit was kept
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("remembered");   // the unit remembered with it
    const QString c = QStringLiteral("℃"), f = QStringLiteral("℉");
    // 23.4 x 9 / 5 + 32 = 74.12, and (74.12 - 32) x 5 / 9 = 23.40. A converted value has two
    // decimals, while a value that needs no conversion keeps the text as it was typed.
    QTest::newRow("℃ shown in ℉") << "23.4" << c << f << "74.12" << f;
    QTest::newRow("℉ shown in ℃") << "74.12" << f << c << "23.40" << c;
    // -40 is the same in both units, so only the two added decimals show that a conversion took
    // place.
    QTest::newRow("below zero") << "-40" << f << c << "-40.00" << c;
    QTest::newRow("same unit, as typed") << "23.4" << c << c << "23.4" << c;
    QTest::newRow("same unit ℉, as typed") << "74.1" << f << f << "74.1" << f;
    // Without a known unit there is nothing to convert from: the text stays, and from then on it
    // is remembered with the page's unit.
    QTest::newRow("unit not known, as typed") << "23.4" << QString() << f << "23.4" << f;
    QTest::newRow("no unit setting is ℃") << "74.12" << f << QString() << "23.40" << c;
    QTest::newRow("empty") << QString() << c << f << QString() << f;
    // A text that is no number cannot be converted and passes through unchanged, with the page's
    // unit remembered beside it.
    QTest::newRow("no number") << "-" << c << f << "-" << f;
}

// The remembered ambient temperature is shown in the page's unit, whatever
// unit it was typed in, and is remembered again with the unit it is shown in.
void tst_CalibrationPage::ambientTemperatureKeepsItsUnit()
{
    QFETCH(QString, typed);
    QFETCH(QString, typedUnit);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    QFETCH(QString, remembered);
    Tool::writeSetting(QStringLiteral("Calibration/AmbientTemperature"), typed);
    Tool::writeSetting(QStringLiteral("Calibration/AmbientTemperatureUnit"), typedUnit);
    Tool::TemperatureUnit = unit;
    {
        // The inner block ends the page's life, and with it come the writes that the checks below
        // read.
        Calibration page;
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_AmbientTemperature"))->text(), shown);
    }
    QCOMPARE(Tool::readSetting(QStringLiteral("Calibration/AmbientTemperature")).toString(), shown);
    QCOMPARE(Tool::readSetting(QStringLiteral("Calibration/AmbientTemperatureUnit")).toString(), remembered);
}

// Typed as 23.4 ℃, the unit set to ℉ afterwards, started without retyping:
// the run keeps 23.4 ℃.
void tst_CalibrationPage::ambientTemperatureTypedInCelsiusStoredInFahrenheitMode()
{
    makePage();
    setText(*m_page, QStringLiteral("lineEdit_AmbientTemperature"), QStringLiteral("23.4"));
    m_page.reset();
    Tool::TemperatureUnit = QStringLiteral("℉");
    m_page.reset(new Calibration);
    // The new page shows 74.12 here. The text is set aside because fillForm() overwrites the field
    // with its own ambient temperature.
    const QString ambient = m_page->findChild<QLineEdit *>(QStringLiteral("lineEdit_AmbientTemperature"))->text();
    fillForm(*m_page, Project, QTime(0, 0, 0), QStringLiteral("5"));
    setText(*m_page, QStringLiteral("lineEdit_AmbientTemperature"), ambient);
    press(*m_page);
    waitForIdle();
    QCOMPARE(runs(Project).size(), 1);
    // 74.12 ℉ comes back as 23.40 ℃. The second decimal shows that the value went through the
    // conversion.
    QCOMPARE(runs(Project).first().AmbientTemperature, QStringLiteral("23.40"));
}

void tst_CalibrationPage::trainingRunSaysSo_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("notice");   // empty: no line on the page
    QTest::addColumn<QString>("started");
    QTest::newRow("true pace") << 1.0 << QString() << Started;
    QTest::newRow("training") << 0.05
                              << QStringLiteral("训练模式：时间×0.05，仅供在模拟器上培训，所存数据不是真实的校准！")
                              << Started + QStringLiteral("（训练模式：时间×0.05）");
}

// Under the training scale a run's times are compressed: the page says so
// in plain sight, and the audit entry of its start marks the run.
void tst_CalibrationPage::trainingRunSaysSo()
{
    QFETCH(double, scale);
    QFETCH(QString, notice);
    QFETCH(QString, started);
    // Has to be set before makePage(), since the training line is part of the page as it is built.
    Tool::setTrainingScale(scale);
    // Run time passes at the pace of the other tests: the compressed clock
    // never goes back, and a faster one would leave them in its future.
    Tool::setWaitScale(WaitScale / Tool::trainingScale());
    // A failed check returns from the test early. The guard resets the scale on that path too, so
    // that later tests do not run as training.
    const auto atTruePace = qScopeGuard([] { Tool::setTrainingScale(1.0); });
    makePage();
    auto *line = m_page->findChild<QLabel *>(QStringLiteral("label_Training"));
    // At true pace there is no label at all, and the missing label is compared as an empty text.
    QCOMPARE(line ? line->text() : QString(), notice);
    // A duration of zero still takes one reading, which is enough for a run to be stored.
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 0));
    press(*m_page);
    waitForIdle();
    QCOMPARE(runs(Project).size(), 1);
    QCOMPARE(auditDetails(), QStringList{started});
}

void tst_CalibrationPage::onePhaseRun_data()
{
    QTest::addColumn<bool>("uniformity");
    QTest::addColumn<QString>("model");
    QTest::newRow("uniformity") << true << QString::fromUtf8(Tool::ModelUniformity);
    QTest::newRow("rate") << false << QString::fromUtf8(Tool::ModelRate);
}

void tst_CalibrationPage::onePhaseRun()
{
    QFETCH(bool, uniformity);
    QFETCH(QString, model);
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Uniformity"), uniformity);
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), !uniformity);
    // The cooling curve is chosen in both rows, also where the rate box is off. There the stored
    // run must still have an empty Rate: the box decides and not the list.
    m_page->findChild<QComboBox *>(QStringLiteral("comboBox_Rate"))->setCurrentIndex(1);
    press(*m_page);
    QCOMPARE(buttonText(*m_page), QStringLiteral("停止"));
    QVERIFY(m_page->Running);
    QVERIFY(m_page->workerAlive());
    waitForIdle();

    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    QVERIFY(buttonEnabled(*m_page));
    const auto rows = samples(Project);
    QCOMPARE(rows.size(), 13);
    QCOMPARE(models(rows), QStringList(QVector<QString>(13, model).toList()));
    // One sample holds the readings of all four channels, joined by commas and with the decimals
    // the unit delivered.
    QCOMPARE(rows.first().Data, QStringLiteral("25.000000,25.000000,25.000000,25.000000"));
    const auto stored = runs(Project);
    QCOMPARE(stored.size(), 1);
    const Tool::Struct_Calibration &run = stored.first();
    QCOMPARE(run.Uniformity, uniformity ? QStringLiteral("升温") : QString());
    QCOMPARE(run.Rate, uniformity ? QString() : QStringLiteral("降温"));
    QCOMPARE(run.Interval, QStringLiteral("5"));
    QCOMPARE(run.AmbientTemperature, QStringLiteral("23.5"));
    QCOMPARE(run.PCRSerialNumber, QStringLiteral("SN-1"));
    QCOMPARE(run.ElectrometerName, QStringLiteral("采集器一"));
    QCOMPARE(run.NumberChannels, QStringLiteral("4"));
    QCOMPARE(run.LayoutName, QStringLiteral("L1"));
    QVERIFY(run.CalibrationLinear.isEmpty());
    QList<Tool::Struct_PCRDevice> pcr;
    Tool::getPCRDevice(pcr, QStringLiteral("P1"));
    // Storing a run also stamps the device's register with the same date, so the two must agree
    // exactly.
    QCOMPARE(pcr.first().CalibrationDate, run.CalibrationDate);
    QCOMPARE(auditDetails(), QStringList{Started});
    // This message belongs to a run that ends by itself. stopQuestion() checks that it stays away
    // when the user ends the run.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("校准停止!")});
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("提示"));
    // The unit is closed once: a second close would show an end handled twice, and none a
    // connection left open.
    QCOMPARE(m_unit->closes.load(), 1);
}

void tst_CalibrationPage::twoPhaseRun()
{
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), true);
    press(*m_page);
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("继续"));
    QVERIFY(!m_page->Running);
    // After the first phase the samples are already in the database, but the run that owns them is
    // written only at the end of the second.
    QVERIFY(runs(Project).isEmpty());
    QCOMPARE(samples(Project).size(), 13);

    // The second phase takes 30 / 5 + 1 = 7 readings. The form is read again at "继续", so each
    // phase can have its own duration.
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 30));
    setStart(*m_page, QDateTime::currentDateTime());
    press(*m_page);
    QCOMPARE(buttonText(*m_page), QStringLiteral("停止"));
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    QCOMPARE(runs(Project).size(), 1);
    const QStringList tags = models(samples(Project));
    QCOMPARE(tags.size(), 13 + 7);
    QCOMPARE(tags.mid(0, 13), QStringList(QVector<QString>(13, QString::fromUtf8(Tool::ModelUniformity)).toList()));
    QCOMPARE(tags.mid(13), QStringList(QVector<QString>(7, QString::fromUtf8(Tool::ModelRate)).toList()));
    // Each phase writes its own start entry, although both belong to one run.
    QCOMPARE(auditDetails(), (QStringList{Started, Started}));
    // The unit is closed between the phases and opened again by the same object, so its counters
    // run on over both.
    QCOMPARE(m_unit->opens.load(), 2);

    // Run time here is compressed and runs ahead of the wall clock: the
    // second phase still follows the first on one time line, and its chart
    // starts where its samples do: after the first phase's last sample (not
    // at the wall clock, a whole phase behind), before its own first one.
    // How long after is the machine's business: a real millisecond here is
    // a run second.
    const QList<Tool::Struct_CalibrationData> rows = samples(Project);
    const auto timeOf = [](const Tool::Struct_CalibrationData &row) {
        return QDateTime::fromString(row.Time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    };
    // Checked first because an unreadable time gives an invalid date, and comparing with one
    // proves nothing. Row 12 is the last sample of the first phase and row 13 the first of the
    // second.
    QVERIFY(timeOf(rows.at(12)).isValid());
    QVERIFY2(timeOf(rows.at(13)) > timeOf(rows.at(12)), qPrintable(rows.at(13).Time + " after " + rows.at(12).Time));
    const ChartView *chart = m_page->findChild<ChartView *>();
    QVERIFY(chart);
    const QString range = chart->homeRange().start.toString(Qt::ISODateWithMs) + " between " + rows.at(12).Time
                          + " and " + rows.at(13).Time;
    QVERIFY2(chart->homeRange().start >= timeOf(rows.at(12)), qPrintable(range));
    QVERIFY2(chart->homeRange().start <= timeOf(rows.at(13)), qPrintable(range));
}

void tst_CalibrationPage::stopQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Save") << "Save";
    QTest::newRow("No") << "No";
    QTest::newRow("Cancel") << "Cancel";
}

void tst_CalibrationPage::stopQuestion()
{
    QFETCH(QString, answer);
    makePage();
    // The run must not reach its own end before the question is asked.
    runUntilStopped();
    press(*m_page);
    QTRY_VERIFY(samples(Project).size() >= 3);
    // The answer is queued before the press, because the question is asked and answered within it.
    m_dialogs->pushButton(QMessageBox::StandardButton(answerOf(answer)));
    press(*m_page);
    QCOMPARE(m_dialogs->seen.last().title, QStringLiteral("保存"));
    QCOMPARE(m_dialogs->lastText(), StopQuestion);

    if (answer == "Cancel") {
        QVERIFY(m_page->Running);
        QCOMPARE(buttonText(*m_page), QStringLiteral("停止"));
        // After Cancel the run goes on. A sample count that still grows proves it better than the
        // button text, which could simply be stale.
        const int before = samples(Project).size();
        QTRY_VERIFY(samples(Project).size() > before);
        QCOMPARE(auditDetails(), QStringList{Started});
        // Ends the continued run with Save, so this row shares the checks of the Save row below.
        // Its cancelled question must leave no audit entry.
        m_dialogs->pushButton(QMessageBox::Save);
        press(*m_page);
    }
    // The page counts the run as stopped as soon as the question is answered, before the worker
    // has ended.
    QVERIFY(!m_page->Running);
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    waitForIdle();
    QVERIFY(buttonEnabled(*m_page));
    if (answer == "No") {
        QVERIFY(runs(Project).isEmpty());
        // No also removes the samples that were stored while the run was going on.
        QVERIFY(samples(Project).isEmpty());
        QCOMPARE(auditDetails(), (QStringList{Started, StoppedDropped}));
    } else {
        QCOMPARE(runs(Project).size(), 1);
        QVERIFY(samples(Project).size() >= 3);
        QCOMPARE(auditDetails(), (QStringList{Started, StoppedSaved}));
    }
    QCOMPARE(m_dialogs->count(QStringLiteral("校准停止!")), 0);
}

void tst_CalibrationPage::stopEndsTheUniformityPhaseOnly()
{
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), true);
    runUntilStopped();
    press(*m_page);
    QTRY_VERIFY(samples(Project).size() >= 2);
    // With the rate phase still to come, a stop asks nothing: it only cuts the first phase short
    // and keeps its samples for "继续".
    press(*m_page);
    QVERIFY(m_dialogs->seen.isEmpty());
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("继续"));
    QVERIFY(runs(Project).isEmpty());

    // The rate phase then runs to its end and the run is stored.
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 10));
    press(*m_page);
    waitForIdle();
    QCOMPARE(runs(Project).size(), 1);
    const QStringList tags = models(samples(Project));
    // 10 s at 5 s gives readings at 0, 5 and 10. The first phase was stopped by hand, so only a
    // lower limit can be given for it.
    QCOMPARE(tags.count(QString::fromUtf8(Tool::ModelRate)), 3);
    QVERIFY(tags.count(QString::fromUtf8(Tool::ModelUniformity)) >= 2);
}

void tst_CalibrationPage::stopBeforeTheFirstReadingOfTwoPhases()
{
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), true);
    // Five hours ahead is up to 18 s of real waiting at this scale, well beyond the 5 s allowed
    // below, so the stop meets a worker that has read nothing yet.
    setStart(*m_page, QDateTime::currentDateTime().addSecs(3600 * 5));
    press(*m_page);
    // Four configured channels mean that the worker has opened and set up the unit and is now
    // waiting for the start time.
    QVERIFY(waitUntil([this] { return m_unit->channels().size() == 4; }, 5000));
    press(*m_page);
    waitForIdle();
    // Without a single reading there is no first phase to build on, so the button returns to "开始"
    // and does not offer "继续".
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    QVERIFY(m_dialogs->seen.isEmpty());
    QVERIFY(samples(Project).isEmpty());
    QCOMPARE(m_unit->closes.load(), 1);
}

void tst_CalibrationPage::communicationFailure_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Save") << "Save";
    QTest::newRow("No") << "No";
}

void tst_CalibrationPage::communicationFailure()
{
    QFETCH(QString, answer);
    makePage();
    // Readings are counted from 0: numbers 0, 1 and 2 succeed and number 3 fails, which leaves
    // exactly three samples.
    m_unit->failAtRead = 3;
    // This question is raised by the failing reading and not by a press, so its answer has to be
    // ready before the run starts.
    m_dialogs->pushButton(QMessageBox::StandardButton(answerOf(answer)));
    press(*m_page);
    waitForIdle();
    QCOMPARE(m_dialogs->texts(), QStringList{CommQuestion});
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("保存"));
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    QCOMPARE(m_unit->closes.load(), 1);
    if (answer == "Save") {
        QCOMPARE(runs(Project).size(), 1);
        QCOMPARE(samples(Project).size(), 3);
        // A run ended by a failure gets the same audit entry as one that the user stopped with
        // that answer.
        QCOMPARE(auditDetails(), (QStringList{Started, StoppedSaved}));
    } else {
        QVERIFY(runs(Project).isEmpty());
        QVERIFY(samples(Project).isEmpty());
        QCOMPARE(auditDetails(), (QStringList{Started, StoppedDropped}));
    }
}

void tst_CalibrationPage::deviceFailure_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("open fails") << false << QStringLiteral("连接设备失败！");
    QTest::newRow("channels refused") << true << QStringLiteral("测温仪异常，关闭！");
}

void tst_CalibrationPage::deviceFailure()
{
    QFETCH(bool, opens);
    QFETCH(QString, message);
    makePage();
    // The channels are refused in both rows. With openResult false the run fails before it gets
    // that far, so the message tells which step failed.
    m_unit->openResult = opens;
    m_unit->setChannelsResult = false;
    press(*m_page);
    waitForIdle();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QCOMPARE(m_dialogs->seen.first().title, QStringLiteral("警告"));
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    QVERIFY(runs(Project).isEmpty());
    // The start is logged before the unit is reached, and a run that never read anything gets no
    // stop entry.
    QCOMPARE(auditDetails(), QStringList{Started});
}

// The stop question stays open while the run reaches its end by itself: the
// duration is covered, or a reading fails. The answer decides, and the run
// is stored or discarded exactly once.
void tst_CalibrationPage::runEndsWhileStopQuestionIsOpen_data()
{
    QTest::addColumn<QString>("ending");   // "covered" or "failure"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("storedRuns");
    QTest::addColumn<bool>("samplesKept");
    QTest::addColumn<QStringList>("questions");
    const QStringList stop{StopQuestion};
    const QStringList stopThenComm{StopQuestion, CommQuestion};
    QTest::newRow("covered, Save") << "covered" << "Save" << 1 << true << stop;
    QTest::newRow("covered, No") << "covered" << "No" << 0 << false << stop;
    // Cancel lets the end that has already happened take its normal course: the run is stored and
    // the usual message follows the question.
    QTest::newRow("covered, Cancel") << "covered" << "Cancel" << 1 << true
                                     << (QStringList{StopQuestion, QStringLiteral("校准停止!")});
    // Once the stop question is answered with Save or No, the failure must not ask a second time.
    QTest::newRow("failure, Save") << "failure" << "Save" << 1 << true << stop;
    QTest::newRow("failure, No") << "failure" << "No" << 0 << false << stop;
    // Cancel settles nothing about the failure, so its own question follows and decides what
    // happens to the data.
    QTest::newRow("failure, Cancel then Save") << "failure" << "Cancel" << 1 << true << stopThenComm;
}

void tst_CalibrationPage::runEndsWhileStopQuestionIsOpen()
{
    QFETCH(QString, ending);
    QFETCH(QString, answer);
    QFETCH(int, storedRuns);
    QFETCH(bool, samplesKept);
    QFETCH(QStringList, questions);
    makePage();
    // The worker is held at its last reading (the 13th of the run, or the one
    // that fails) until the stop question is open, whatever the scheduler does.
    if (ending == "failure") {
        m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(23, 0, 0));
        // Failing and holding at the same number lets the worker stand inside the fifth reading
        // and fail as soon as it is released.
        m_unit->failAtRead = 4;
        m_unit->holdAtRead = 4;
    } else {
        // Number 12 is the 13th and last reading, at 60 s, so its release ends the run by itself.
        m_unit->holdAtRead = 12;
    }
    // Atomic because the worker's thread sets it while the test's thread polls it.
    std::atomic_bool ended{false};
    // The direct connection runs the lambda in the thread that emits, at that very moment. A
    // queued one would need this thread's event loop, which is busy with the question.
    connect(m_page.get(), &Calibration::SendOut_signals, m_page.get(),
            [&ended](qulonglong, int code, QString, QString) {
                if (code == Calibration::CodeCovered || code == Calibration::CodeCommFailure)
                    ended = true;
            }, Qt::DirectConnection);
    press(*m_page);
    QVERIFY(waitUntil([this] { return m_unit->holding.load(); }, 5000));
    m_dialogs->beforeQuestion = [this, &ended](const Dialogs::Request &) {
        // The worker ends and its last events arrive while the box is open,
        // served by the box's event loop as a real one would.
        m_unit->release();
        QVERIFY(waitUntil([&ended] { return ended.load(); }, 5000));
        // Delivers the worker's queued signals to the page while its question is still unanswered,
        // which is the race under test.
        QCoreApplication::sendPostedEvents();
    };
    m_dialogs->pushButton(QMessageBox::StandardButton(answerOf(answer)));
    m_dialogs->pushButton(QMessageBox::Save);   // the failure question, if asked
    press(*m_page);
    waitForIdle();

    QCOMPARE(runs(Project).size(), storedRuns);
    QCOMPARE(!samples(Project).isEmpty(), samplesKept);
    QCOMPARE(m_dialogs->texts(), questions);
    const QStringList audit = auditDetails();
    // A stop entry is written once, by whichever question was decided. A covered run whose
    // question was cancelled ended normally and has none.
    QCOMPARE(audit.count(StoppedSaved) + audit.count(StoppedDropped), answer == "Cancel" && ending == "covered" ? 0 : 1);
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    QVERIFY(buttonEnabled(*m_page));
}

// A reading in flight when No is answered arrives afterwards and must not
// be stored; and the next run cannot start before that worker has ended.
void tst_CalibrationPage::lateSampleAfterNoIsDropped()
{
    makePage();
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(23, 0, 0));
    // Readings 0 and 1 go through, and the third is held in flight while the question is answered.
    m_unit->holdAtRead = 2;
    press(*m_page);
    QVERIFY(waitUntil([this] { return m_unit->holding.load(); }, 5000));
    m_dialogs->pushButton(QMessageBox::No);
    press(*m_page);
    // The samples stored so far are gone at once, without waiting for the worker.
    QVERIFY(samples(Project).isEmpty());
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    // The text is already "开始", but the button stays disabled for as long as the old worker lives.
    QVERIFY(!buttonEnabled(*m_page));
    QVERIFY(m_page->workerAlive());
    press(*m_page);   // refused: the old worker is still reading
    QCOMPARE(m_unit->opens.load(), 1);

    m_unit->release();
    waitForIdle();
    // Serves whatever the worker sent before it ended, so a late sample has had its chance to be
    // stored before the check.
    QCoreApplication::processEvents();
    QVERIFY(samples(Project).isEmpty());
    QVERIFY(runs(Project).isEmpty());
    QVERIFY(buttonEnabled(*m_page));
    // The held reading was completed and no further one begun: 2 + 1 = 3.
    QCOMPARE(m_unit->reads.load(), 3);
}

void tst_CalibrationPage::failedRunInsertIsReported()
{
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Linear"), true);
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 10));
    press(*m_page);
    // Dropped once the run has started, so that nothing fails before the insert of the run at its
    // end.
    QSqlQuery(QStringLiteral("DROP TABLE Calibration"));
    waitForIdle();
    // The order counts: the page reports the end of the run first and the failed insert after it.
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("校准停止!"), QStringLiteral("添加数据失败！")}));
    QCOMPARE(m_dialogs->seen.last().title, QStringLiteral("警告"));
    // The calibration date is still updated and the linearity window opens.
    QList<Tool::Struct_PCRDevice> pcr;
    Tool::getPCRDevice(pcr, QStringLiteral("P1"));
    QVERIFY(!pcr.first().CalibrationDate.isEmpty());
    // The page opens this window as a top level of its own, so it is looked for among the
    // application's windows and not among the page's children.
    CalibrationLinear *linear = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<CalibrationLinear *>(w))
            linear = l;
    QVERIFY(linear && linear->isVisible());
    // Deleted directly, since its cells are empty and a close would be refused. Left alone, it
    // would stay open into the later tests.
    delete linear;
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
}

void tst_CalibrationPage::fahrenheitSettingStoresCelsius()
{
    Tool::TemperatureUnit = QStringLiteral("℉");
    makePage();
    m_unit->values = QStringList{"25.123456", "98.600000", "-4.500000", "100.000000"};
    // 77 ℉ is (77 - 32) x 5 / 9 = 25.00 ℃, which is what the run must hold. The readings need no
    // such conversion.
    setText(*m_page, QStringLiteral("lineEdit_AmbientTemperature"), QStringLiteral("77"));
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 0));
    press(*m_page);
    waitForIdle();
    const auto rows = samples(Project);
    QCOMPARE(rows.size(), 1);
    // The unit reports ℃ whatever the setting: stored as read.
    QCOMPARE(rows.first().Data, QStringLiteral("25.123456,98.600000,-4.500000,100.000000"));
    QCOMPARE(runs(Project).first().AmbientTemperature, QStringLiteral("25.00"));
    // The channels are told the display setting, yet the readings are stored without being
    // converted.
    QCOMPARE(m_unit->channels().first().Unit, QStringLiteral("℉"));
    // Only the curves show the display unit.
    ChartView *chart = m_page->findChild<ChartView *>();
    QCOMPARE(chart->curveCount(), 4);
    QCOMPARE(chart->curve(0)->name(), QStringLiteral("CH101"));
    // Each value is the reading x 1.8 + 32: 25.123456 gives 77.2222208 and -4.5 gives 23.9. They
    // are compared with a tolerance because the curve holds floating-point numbers.
    const QList<double> shown{77.2222208, 209.48, 23.9, 212.0};
    for (int i = 0; i < 4; ++i) {
        const QVector<QPointF> points = chart->curvePoints(i);
        QCOMPARE(points.size(), 1);
        QVERIFY2(qAbs(points.first().y() - shown.at(i)) < 1e-5, qPrintable(QString::number(points.first().y())));
    }
}

void tst_CalibrationPage::samplingWaitsForTheStartTime()
{
    makePage();
    // Ten minutes ahead: 0.6 s real, time enough to see the unit set up
    // before the first reading however busy the machine is. Ahead of run
    // time, which the compressed runs of the earlier tests have moved on.
    const QDateTime start = std::max(QDateTime::currentDateTime(), RunClock().now()).addSecs(600);
    setStart(*m_page, start);
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 10));
    press(*m_page);
    // Opened and configured at once, sampling only from the start time.
    QVERIFY(waitUntil([this] { return m_unit->channels().size() == 4; }, 5000));
    // The set-up is finished and still nothing has been read. Reading at once and throwing the
    // samples away would be caught here.
    QCOMPARE(m_unit->reads.load(), 0);
    waitForIdle();
    const auto rows = samples(Project);
    // The duration counts from the start time and not from the press: 0, 5 and 10 s after it.
    QCOMPARE(rows.size(), 3);
    QVERIFY(QDateTime::fromString(rows.first().Time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) >= start);
}

void tst_CalibrationPage::pageClosesUnderARunningWorker()
{
    makePage();
    runUntilStopped();
    press(*m_page);
    QTRY_VERIFY(samples(Project).size() >= 2);
    m_page.reset();   // waits for the worker; nothing is left running
    QCoreApplication::processEvents();
    // A one-phase run that is cut off by closing the page is not stored as a finished run. Only a
    // completed first phase is, as pageLeftBetweenPhasesKeepsTheFirstPhase() shows.
    QVERIFY(runs(Project).isEmpty());
}

namespace {
const QString ContinueQuestion = QStringLiteral("升降温速率校准未能开始。是否只保存均匀度校准数据?\n"
                                                "选择“重试”可再次开始升降温速率校准。");
}

// "继续" cannot open the unit or set its channels: the uniformity samples
// never stay without a run. Retry leaves "继续" to try again; Save keeps the
// first phase as a finished one-phase run.
void tst_CalibrationPage::failedContinue_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("answer");
    QTest::newRow("open fails, retry") << false << QStringLiteral("连接设备失败！") << "Retry";
    QTest::newRow("open fails, keep") << false << QStringLiteral("连接设备失败！") << "Save";
    QTest::newRow("channels refused, retry") << true << QStringLiteral("测温仪异常，关闭！") << "Retry";
    QTest::newRow("channels refused, keep") << true << QStringLiteral("测温仪异常，关闭！") << "Save";
}

void tst_CalibrationPage::failedContinue()
{
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QFETCH(QString, answer);
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), true);
    m_page->findChild<QComboBox *>(QStringLiteral("comboBox_Rate"))->setCurrentIndex(1);
    press(*m_page);
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("继续"));
    // Forgets the boxes of the first phase, so that the list below holds only those of the failed
    // second one.
    m_dialogs->seen.clear();

    // The unit is made to fail only now, because the first phase needed it working.
    m_unit->openResult = opens;
    m_unit->setChannelsResult = false;
    // Answers are used in the order they are queued: first the one for the warning, then the one
    // for the question.
    m_dialogs->pushButton(QMessageBox::Ok);   // the failure's own message
    m_dialogs->pushButton(answer == "Save" ? QMessageBox::Save : QMessageBox::Retry);
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 10));
    press(*m_page);
    waitForIdle();
    QCOMPARE(m_dialogs->texts(), (QStringList{message, ContinueQuestion}));
    // The failed second phase neither adds a sample nor takes one away from the first.
    QCOMPARE(samples(Project).size(), 13);

    if (answer == "Save") {
        QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
        const auto stored = runs(Project);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().Uniformity, QStringLiteral("升温"));
        // A cooling curve was chosen for the rate phase, but that phase never ran, so the stored
        // run must not name it.
        QCOMPARE(stored.first().Rate, QString());
        // The failed attempt has its own start entry. The stop entry comes from answering Save.
        QCOMPARE(auditDetails(), (QStringList{Started, Started, StoppedSaved}));
        QList<Tool::Struct_PCRDevice> pcr;
        Tool::getPCRDevice(pcr, QStringLiteral("P1"));
        QCOMPARE(pcr.first().CalibrationDate, stored.first().CalibrationDate);
        return;
    }
    // After Retry the page is where it was before the attempt, with the first phase's samples kept
    // and no run stored.
    QCOMPARE(buttonText(*m_page), QStringLiteral("继续"));
    QVERIFY(buttonEnabled(*m_page));
    QVERIFY(runs(Project).isEmpty());

    // The unit is back: the retried rate phase runs and the run is stored whole.
    m_unit->openResult = true;
    m_unit->setChannelsResult = true;
    press(*m_page);
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    const auto stored = runs(Project);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().Rate, QStringLiteral("降温"));
    const QStringList tags = models(samples(Project));
    QCOMPARE(tags.count(QString::fromUtf8(Tool::ModelUniformity)), 13);
    // The retry uses the 10 s still set in the form, hence three readings.
    QCOMPARE(tags.count(QString::fromUtf8(Tool::ModelRate)), 3);
}

// Between the phases the page may be left; its uniformity samples then become
// a one-phase run instead of samples that no run owns.
void tst_CalibrationPage::pageLeftBetweenPhasesKeepsTheFirstPhase()
{
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), true);
    press(*m_page);
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("继续"));
    QVERIFY(runs(Project).isEmpty());
    // The destructor writes the run, so the database must still be open at this point.
    m_page.reset();
    const auto stored = runs(Project);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().Rate, QString());
    QCOMPARE(samples(Project).size(), 13);
}

// The second phase of a two-phase run ends by a failed reading or by the
// stop question: Save keeps both phases under one run, No removes every
// sample of both.
void tst_CalibrationPage::secondPhaseEnds_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<QString>("answer");
    QTest::newRow("reading fails, Save") << true << "Save";
    QTest::newRow("reading fails, No") << true << "No";
    QTest::newRow("stopped, Save") << false << "Save";
    QTest::newRow("stopped, No") << false << "No";
}

void tst_CalibrationPage::secondPhaseEnds()
{
    QFETCH(bool, failure);
    QFETCH(QString, answer);
    makePage();
    setChecked(*m_page, QStringLiteral("checkBox_Rate"), true);
    press(*m_page);
    waitForIdle();
    QCOMPARE(buttonText(*m_page), QStringLiteral("继续"));
    m_dialogs->seen.clear();

    // Called only after the first phase, which has to end by itself with its 13 readings.
    runUntilStopped();
    // The unit goes on counting over both phases: the first used numbers 0 to 12, so 13 and 14
    // succeed and 15 fails, which leaves two rate samples.
    if (failure)
        m_unit->failAtRead = 13 + 2;
    // One answer serves both ways of ending, as each row raises just one question.
    m_dialogs->pushButton(QMessageBox::StandardButton(answerOf(answer)));
    press(*m_page);
    if (!failure) {
        // Waits for two readings of the rate phase itself. A count of all samples would already be
        // met by the first phase.
        QTRY_VERIFY(models(samples(Project)).count(QString::fromUtf8(Tool::ModelRate)) >= 2);
        press(*m_page);
    }
    waitForIdle();
    QCOMPARE(m_dialogs->texts(), QStringList{failure ? CommQuestion : StopQuestion});
    QCOMPARE(buttonText(*m_page), QStringLiteral("开始"));
    const QStringList tags = models(samples(Project));
    if (answer == "No") {
        QVERIFY(runs(Project).isEmpty());
        QVERIFY(tags.isEmpty());
        // Two start entries and one stop entry: the answer covers both phases together.
        QCOMPARE(auditDetails(), (QStringList{Started, Started, StoppedDropped}));
    } else {
        const auto stored = runs(Project);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().Uniformity, QStringLiteral("升温"));
        // The rate list was left at its first entry, so both phases name the same curve.
        QCOMPARE(stored.first().Rate, QStringLiteral("升温"));
        QCOMPARE(tags.count(QString::fromUtf8(Tool::ModelUniformity)), 13);
        QVERIFY(tags.count(QString::fromUtf8(Tool::ModelRate)) >= 2);
        QCOMPARE(auditDetails(), (QStringList{Started, Started, StoppedSaved}));
    }
}

// A unit slower than the interval: each reading is stored with the time it
// was taken, not the time the schedule had planned for it.
void tst_CalibrationPage::storedTimeIsTheReadingTime()
{
    makePage();
    // 12 ms real = 12 s of run time at the test's wait scale; interval 5 s.
    m_unit->readDelayMs = 12;
    press(*m_page);
    waitForIdle();
    const auto rows = samples(Project);
    // Late readings are not skipped: the run still takes all 13 and just lasts longer.
    QCOMPARE(rows.size(), 13);
    const auto time = [](const Tool::Struct_CalibrationData &d) {
        return QDateTime::fromString(d.Time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    };
    for (int i = 1; i < rows.size(); ++i) {
        const qint64 spacing = time(rows.at(i - 1)).msecsTo(time(rows.at(i)));
        // Readings 12 s apart pass with a second to spare for rounding and timing. Planned times
        // would be 5 s apart and fail.
        QVERIFY2(spacing >= 11000, qPrintable(QStringLiteral("%1: %2 ms").arg(i).arg(spacing)));
    }
}

// A sample that reaches the page after later ones is stored and plotted at
// the time it was read: the curve stays in time order.
void tst_CalibrationPage::lateSampleIsPlottedAtItsTime()
{
    makePage();
    m_page->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(23, 0, 0));
    m_unit->holdAtRead = 3;
    // A failed check must not leave the worker held for ever.
    FakeCollection *unit = m_unit;
    const auto releaseUnit = qScopeGuard([unit] { unit->release(); });
    // The number of the current run, learned from its real samples. The page drops samples of a
    // run it no longer follows, so the made-up one must carry it.
    qulonglong run = 0;
    connect(m_page.get(), &Calibration::SampleOut_signals, m_page.get(),
            [&run](qulonglong r, QString, QString, QDateTime, QStringList) { run = r; });
    press(*m_page);
    QVERIFY(waitUntil([this] { return m_unit->holding.load(); }, 5000));
    ChartView *chart = m_page->findChild<ChartView *>();
    // Waits for both the database and the chart. The worker is held at its fourth reading, so both
    // then stay at three.
    QVERIFY(waitUntil([chart] { return samples(Project).size() == 3 && chart->curvePoints(0).size() == 3; }, 5000));
    const QVector<QPointF> before = chart->curvePoints(0);
    // One millisecond after the first sample and thus before the second, so it belongs at index 1
    // of the curve.
    const QDateTime late = QDateTime::fromMSecsSinceEpoch(qint64(before.at(0).x()) + 1);
    // Emitted from the page's own thread, so the page has handled it by the time the next line
    // runs.
    emit m_page->SampleOut_signals(run, Project, QString::fromUtf8(Tool::ModelUniformity), late,
                                   {"30.000000", "31.000000", "32.000000", "33.000000"});

    const QVector<QPointF> points = chart->curvePoints(0);
    QCOMPARE(points.size(), 4);
    QCOMPARE(points.at(1), QPointF(double(late.toMSecsSinceEpoch()), 30.0));
    // Checks the series that is drawn as well as the points the chart reports, since a line drawn
    // out of order would run backwards.
    const QVector<QPointF> drawn = chart->curve(0)->pointsVector();
    for (int i = 1; i < drawn.size(); ++i)
        QVERIFY2(drawn.at(i - 1).x() <= drawn.at(i).x(), qPrintable(QString::number(i)));
    // Rows come back in the order they were stored, so the late sample is the last one although
    // its time is among the earliest.
    QCOMPARE(samples(Project).last().Time, late.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));

    m_dialogs->pushButton(QMessageBox::No);
    press(*m_page);
    // The worker is still held in its reading and cannot see the stop until it is let go, so this
    // must come before the wait.
    unit->release();
    waitForIdle();
}

QTEST_MAIN(tst_CalibrationPage)
#include "tst_calibrationpage.moc"
