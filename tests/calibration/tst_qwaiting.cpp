// The export runner against a scratch database: the cycle-file checks, the
// samples it loads, the confirmation and save dialogs, and how it reports
// the writers' results.
#include "calibration/DataExportConfirm.h"
#include "calibration/QWaiting.h"
#include "calibration/ReportFill.h"
#include "DataExportFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace DataExportFixture;

// Each test stores its run in a fresh scratch database, drives a QWaiting over it and checks both
// the results and the dialogs raised on the way. ScriptedDialogs plays the user: queued texts and
// buttons answer the dialogs, and its seen list records the requests in order, so a test can also
// prove that nothing was asked. The DataExportConfirm dialog is answered through onModal instead
// and does not show up in seen.
class TestQWaiting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test calls a _data slot first, then runs the slot of the same name once per row, with
    // init and cleanup around each row. No row therefore sees cycles or samples stored by an
    // earlier one.
    void cycleFileRules_data();
    void cycleFileRules();
    void uniformityFileBroken_data();
    void uniformityFileBroken();
    void noCycleFilesNoLookup();
    void loadsInTimeOrderWithinRange();
    void fahrenheitPath();
    void fahrenheitFiguresAreCelsiusConverted_data();
    void fahrenheitFiguresAreCelsiusConverted();
    void certificateThroughConfirmation();
    void cancelledConfirmationWritesNothing();
    void rawDataWithoutCycleFile();
    void unknownFormatSaysSo();
    void saveNameGetsTheExportSuffix_data();
    void saveNameGetsTheExportSuffix();
    void completedNameIsNotReplacedSilently_data();
    void completedNameIsNotReplacedSilently();
    void analysesOfPreparedData();

private:
    // Runs one export the way the data browser does and waits for its end.
    void runExport(QWaiting &waiting, int kind, const QString &format, const Tool::Struct_Calibration &r);

    // Null between cleanup and the next init, so two scratch databases are not alive at once.
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestQWaiting::init()
{
    // reset builds the new database before it destroys an old one. That order does no harm here
    // because cleanup has already emptied the pointer.
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
    // Unit and decimals are globals of the whole process, and several tests change them. Without
    // this reset a test that runs after a ℉ test would load and print in ℉, with that test's
    // decimals.
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::TemperatureAccuracy = 1;
}

void TestQWaiting::cleanup()
{
    m_db.reset();
}

// StartExport does the checks and asks for confirmation and file name; the result messages come
// only once the dialog runs. The refused and cancelled tests go through here as well, so they also
// rely on exec returning by itself when StartExport has turned the export down.
void TestQWaiting::runExport(QWaiting &waiting, int kind, const QString &format, const Tool::Struct_Calibration &r)
{
    waiting.StartExport(kind, format, r, runStart(), runStart().addDays(1));
    waiting.open();
    waiting.exec();
}

// Each row fixes which rule answers first. 95,25,60 also lacks a rise of ten degrees, yet the
// message must name steps 1 and 2. A rise of exactly ten (25,35,25) passes, and nine (25,34,20)
// does not.
void TestQWaiting::cycleFileRules_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("temperatures");
    QTest::addColumn<QString>("message");    // empty: the check passes

    // The files hold ℃ values and the verdicts must not depend on the display unit. 25 to 34 is a
    // rise of 16.2 in ℉, so a limit of ten applied to converted values would wrongly let it pass.
    for (const QString unit : {QStringLiteral("℃"), QStringLiteral("℉")}) {
        const QByteArray u = unit.toUtf8();
        QTest::newRow(u + " 25 95 60") << unit << "25,95,60" << QString();
        QTest::newRow(u + " 25 34 20") << unit << "25,34,20" << "升降温循环文件的升降温温差需要大于十度！";
        QTest::newRow(u + " 25 35") << unit << "25,35" << "升降温循环文件步骤不能小于3步！";
        QTest::newRow(u + " 95 25 60") << unit << "95,25,60" << "升降温循环文件步骤1温度需要小于步骤2温度！";
        QTest::newRow(u + " 25 95 96") << unit << "25,95,96" << "升降温循环文件步骤3温度需要小于步骤2温度！";
        QTest::newRow(u + " 25 35 25") << unit << "25,35,25" << QString();
    }
}

void TestQWaiting::cycleFileRules()
{
    QFETCH(QString, unit);
    QFETCH(QString, temperatures);
    QFETCH(QString, message);
    Tool::TemperatureUnit = unit;
    // One time of "1" per temperature, so 25,95,60 gets 1,1,1. With equal lengths the file is well
    // formed and only the temperature rules can reject it.
    addCycle("rate", temperatures, QStringList(QVector<QString>(temperatures.split(',').size(), "1").toList()).join(','));

    ScriptedDialogs dialogs;
    QWaiting waiting;
    // The arguments after the format are uniformity rows, rate rows, uniformity steps, rate steps
    // and segments. They stay empty here because CheckCyclicFile reads the steps from the stored
    // cycle file. The run names no uniformity file, so only the rate rules are exercised.
    waiting.setExportData(run("r", 1, QString(), "rate"), "Excel", {}, {}, {}, {}, {});
    QCOMPARE(waiting.CheckCyclicFile(), message.isEmpty());
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(dialogs.seen.first().title, QStringLiteral("警告"));
}

// The first two rows store a file under the name the run asks for, but its step count disagrees
// with the length of one list. The third stores a sound file under another name, so the lookup
// itself fails and has its own message.
void TestQWaiting::uniformityFileBroken_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("temperatures");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");

    QTest::newRow("count 3, four temperatures") << "3" << "95,60,72,40" << "1,1,1,1" << "uni" << "循环文件异常！";
    QTest::newRow("times short") << "3" << "95,60,72" << "1,1" << "uni" << "循环文件异常！";
    QTest::newRow("file gone") << "3" << "95,60,72" << "1,1,1" << "other" << "未查找到循环文件！";
}

void TestQWaiting::uniformityFileBroken()
{
    QFETCH(QString, count);
    QFETCH(QString, temperatures);
    QFETCH(QString, times);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    // The count is passed explicitly so that it can contradict the lists, for example 3 with four
    // temperatures.
    addCycle(fileName, temperatures, times, count);

    ScriptedDialogs dialogs;
    QWaiting waiting;
    waiting.setExportData(run("r", 1, "uni"), "Excel", {}, {}, {}, {}, {});
    QVERIFY(!waiting.CheckCyclicFile());
    QCOMPARE(dialogs.texts(), QStringList{message});
}

void TestQWaiting::noCycleFilesNoLookup()
{
    ScriptedDialogs dialogs;
    QWaiting waiting;
    // Neither cycle name is set. That counts as a passed check with no steps, not as a file that
    // could not be found.
    waiting.setExportData(run("r", 1), "Excel", {}, {}, {}, {}, {});
    QVERIFY(waiting.CheckCyclicFile());
    QVERIFY(dialogs.seen.isEmpty());
    QVERIFY(waiting.uniformitySteps().isEmpty() && waiting.rateSteps().isEmpty());
}

void TestQWaiting::loadsInTimeOrderWithinRange()
{
    // Stored out of time order: the later half first.
    addSamples("r", Tool::ModelUniformity, {{63}, {64}, {65}}, 1, runStart().addSecs(3));
    // Samples are one second apart, so these fall on seconds 0 to 2 and the batch stored before
    // them on seconds 3 to 5. The run has one probe, which makes {61, 9} a row of the wrong width.
    addSamples("r", Tool::ModelUniformity, {{60}, {61, 9}, {62}});
    addSamples("r", Tool::ModelRate, {{30}, {31}});
    // Same model and same seconds, but another run: 99 would turn up in the values if the query
    // did not filter by run.
    addSamples("other", Tool::ModelUniformity, {{99}});

    QWaiting waiting;
    waiting.setExportData(run("r", 1, "uni", "rate"), "Excel", {}, {}, {}, {}, {});
    // From on the first sample, To on the fifth: both included; the row with
    // two values is left out.
    waiting.QueryCalibrationData(runStart(), runStart().addSecs(4));
    QList<double> values;
    for (const Export::SampleRow &row : waiting.uniformityRows())
        values << row.Values.first();
    // Second 1 is dropped for its width and 65 at second 5 lies past the end, which leaves 60, 62,
    // 63 and 64. Had the rows come in stored order, 63 would be first.
    QCOMPARE(values, (QList<double>{60, 62, 63, 64}));
    QCOMPARE(waiting.rateRows().size(), 2);

    // A run without a rate cycle file loads no rate rows.
    waiting.setExportData(run("r", 1, "uni"), "Excel", {}, {}, {}, {}, {});
    // The wider range now takes in 65 too: six stored rows less the one of the wrong width give
    // five. The rate samples are still in the database, so it is the missing file name that keeps
    // them out.
    waiting.QueryCalibrationData(runStart(), runStart().addSecs(60));
    QCOMPARE(waiting.uniformityRows().size(), 5);
    QVERIFY(waiting.rateRows().isEmpty());
}

// Cycle files and samples are stored in ℃; steps and rows must come out of QWaiting already
// converted, and the analysis then works on the converted values.
void TestQWaiting::fahrenheitPath()
{
    Tool::TemperatureUnit = QStringLiteral("℉");
    addCycle("uni", "95,60", "1,1");
    addCycle("rate", "25,95,60", "1,1,1");
    addSamples("r", Tool::ModelUniformity, {{37.123456}});
    const QList<QVector<double>> rate{{25}, {28}, {31}, {50}, {80}, {91}, {95}, {95}, {89}, {70}, {64}, {60}};
    addSamples("r", Tool::ModelRate, rate);

    QWaiting waiting;
    waiting.setExportData(run("r", 1, "uni", "rate"), "Excel", {}, {}, {}, {}, {});
    QVERIFY(waiting.CheckCyclicFile());
    QCOMPARE(waiting.uniformitySteps().first().Temperature, 203.0);
    QCOMPARE(waiting.rateSteps()[2].Temperature, 140.0);
    waiting.QueryCalibrationData(runStart(), runStart().addSecs(60));
    // The value is 98.8222208, not 98.8: rows are loaded unrounded although the setting is one
    // decimal. The comparison is fuzzy because the conversion is done in floating point.
    QVERIFY(qFuzzyCompare(waiting.uniformityRows().first().Values.first(), 37.123456 * 1.8 + 32));

    QStringList texts;
    QCOMPARE(waiting.RateAnalysisData(texts), 0);
    // The rise is taken from 31 to 91 ℃, which is 87.8 to 195.8 ℉ over three one-second steps: 108
    // / 3 = 36.0. The fall runs from 89 to 64 ℃, 192.2 to 147.2 ℉ over two steps: 45 / 2 = 22.5.
    // The samples at 28 and 95 lie outside both stretches.
    QCOMPARE(texts, (QStringList{"87.8", "195.8", "3", "36.0", "192.2", "147.2", "2", "22.5"}));
}

namespace {

// What a certificate prints for one run, unrounded: the uniformity table
// with the expanded uncertainty of each row, and the eight rate texts.
struct CertificateFigures {
    Export::UniformityTable table;
    QList<double> uncertainties;
    QStringList rates;
};

// The run of fahrenheitFiguresAreCelsiusConverted: two probes whose values
// carry more digits than any decimals setting prints.
void addPreciseRun()
{
    addCycle("uni", "95,60", "1,1");
    addCycle("rate", "25,95,60", "1,1,1");
    QList<QVector<double>> uniformity;
    // Thirty samples at 95 and thirty at 60. The remainders scatter the values without a random
    // source, so both units are computed from identical samples and a failure can be repeated.
    // Probe 1 stays within -0.0311 and +0.1059 of the base, probe 2 within +0.2318 and +0.3434, so
    // spread and uncertainty are not zero.
    for (int i = 0; i < 60; ++i) {
        const double base = i < 30 ? 95.0 : 60.0;
        uniformity << QVector<double>{base + 0.0137 * ((i * 7) % 11) - 0.0311,
                                      base + 0.2318 + 0.0093 * ((i * 5) % 13)};
    }
    addSamples("r", Tool::ModelUniformity, uniformity);
    QList<QVector<double>> rate;
    const QList<double> profile{25.4173, 27.9821, 31.2467, 48.7319, 71.1183, 88.6542, 91.3377, 94.8761,
                                95.1239, 88.7713, 79.2281, 66.4127, 64.1379, 60.5521};
    // The second probe reads 0.1173 to 0.1255 higher than the first, so the mean of the probes
    // differs from either of them.
    for (int i = 0; i < profile.size(); ++i)
        rate << QVector<double>{profile[i], profile[i] + 0.1173 + 0.0041 * (i % 3)};
    addSamples("r", Tool::ModelRate, rate);
}

// Runs the whole path from check to analysis in one unit. The globals must be set before
// CheckCyclicFile and QueryCalibrationData, since both convert as they load. They stay changed on
// return, until the next call or the next init. A failure gives empty figures, which the caller
// notices by the table size.
CertificateFigures certificateFigures(const QString &unit, int decimals)
{
    Tool::TemperatureUnit = unit;
    Tool::TemperatureAccuracy = decimals;
    QWaiting waiting;
    waiting.setExportData(run("r", 2, "uni", "rate"), "Excel", {}, {}, {}, {}, {});
    if (!waiting.CheckCyclicFile())
        return {};
    waiting.QueryCalibrationData(runStart(), runStart().addSecs(600));
    // The two plateaus as the confirmation would cut them.
    const QList<Export::SampleRow> rows = waiting.uniformityRows();
    // The second call hands back what was just loaded and adds the segments, which the query does
    // not supply. Rows 5 to 24 lie inside the first plateau (0 to 29) and rows 35 to 54 inside the
    // second (30 to 59), clear of the step between them.
    waiting.setExportData(waiting.run(), "Excel", rows, waiting.rateRows(), waiting.uniformitySteps(),
                          waiting.rateSteps(), {rows.mid(5, 20), rows.mid(35, 20)});
    CertificateFigures figures;
    if (waiting.UniformityAnalysisData(figures.table) != 0 || waiting.RateAnalysisData(figures.rates) != 0)
        return {};
    for (const Export::UniformityRow &row : qAsConst(figures.table))
        figures.uncertainties << ReportFill::uncertainty(row, 12).toDouble();
    return figures;
}

} // namespace

void TestQWaiting::fahrenheitFiguresAreCelsiusConverted_data()
{
    QTest::addColumn<int>("decimals");
    for (int d = 0; d <= 4; ++d)
        QTest::newRow(qPrintable(QStringLiteral("%1 decimals").arg(d))) << d;
}

// A ℉ certificate says what the ℃ one says: every figure is the ℃ figure
// converted (× 9/5, + 32 for a temperature), to the last printed digit.
void TestQWaiting::fahrenheitFiguresAreCelsiusConverted()
{
    QFETCH(int, decimals);
    addPreciseRun();
    // The reference is taken with 12 decimals so that rounding happens once, after conversion.
    // Rounding first can change the last digit: 37.04 ℃ is 98.672, printed 98.7 ℉ at one decimal,
    // but 37.0 ℃ would give 98.6.
    const CertificateFigures celsius = certificateFigures(QStringLiteral("℃"), 12);
    const CertificateFigures fahrenheit = certificateFigures(QStringLiteral("℉"), decimals);
    QCOMPARE(celsius.table.size(), 2);
    QCOMPARE(fahrenheit.table.size(), 2);
    QCOMPARE(fahrenheit.rates.size(), 8);

    const auto printed = [decimals](double value) { return ReportFill::fixed(value, decimals); };
    // A temperature takes the offset of 32 and a difference only the factor: 95 ℃ becomes 203 ℉,
    // while a spread of 0.5 ℃ becomes 0.9 ℉. Spread, uncertainty and the two rates are
    // differences.
    const auto temperature = [&](double c) { return printed(c * 9.0 / 5.0 + 32.0); };
    const auto difference = [&](double c) { return printed(c * 9.0 / 5.0); };
    for (int k = 0; k < 2; ++k) {
        const Export::UniformityRow &c = celsius.table.at(k);
        const Export::UniformityRow &f = fahrenheit.table.at(k);
        QCOMPARE(printed(Export::setTemperature(f)), temperature(Export::setTemperature(c)));
        for (int p = 0; p < 2; ++p)
            QCOMPARE(printed(Export::probeMean(f, p)), temperature(Export::probeMean(c, p)));
        QCOMPARE(printed(Export::spread(f)), difference(Export::spread(c)));
        QCOMPARE(printed(Export::overallMean(f)), temperature(Export::overallMean(c)));
        QCOMPARE(ReportFill::uncertainty(f, decimals), difference(celsius.uncertainties.at(k)));
    }
    const QStringList &c = celsius.rates;
    // Texts 0, 1, 4 and 5 are temperatures, 3 and 7 are rates. Texts 2 and 6 are durations, which
    // must be the same in both units and must not follow the decimals setting.
    const QStringList expected{temperature(c[0].toDouble()), temperature(c[1].toDouble()), c[2],
                               difference(c[3].toDouble()), temperature(c[4].toDouble()),
                               temperature(c[5].toDouble()), c[6], difference(c[7].toDouble())};
    QCOMPARE(fahrenheit.rates, expected);
}

void TestQWaiting::certificateThroughConfirmation()
{
    addCycle("uni", "95,60", "1,1");
    addRun(run("r", 2, "uni"));
    addSamples("r", Tool::ModelUniformity, twoPlateaus(2));

    ScriptedDialogs dialogs;
    dialogs.pushText(m_db->file("certificate.xls"));
    // The handler has to be in place before runExport, because the confirmation is modal and
    // blocks StartExport until a button is clicked.
    onModal<DataExportConfirm>([](DataExportConfirm *d) {
        d->findChild<QPushButton *>("pushButton_OK")->click();
    });
    QWaiting waiting;
    runExport(waiting, Export::KindCertificate, "Excel", run("r", 2, "uni"));

    // The confirmation cut the samples into one segment for each of the two steps, 95 and 60.
    QCOMPARE(waiting.segments().size(), 2);
    QCOMPARE(dialogs.seen.first().kind, Dialogs::Request::SaveFile);
    QCOMPARE(dialogs.seen.first().title, QStringLiteral("保存文件"));
    QCOMPARE(dialogs.seen.first().text, QStringLiteral("Config Files (*.xls)"));
    QCOMPARE(waiting.path(), m_db->file("certificate.xls"));
    // The test's program folder holds no templates: the writer reports the
    // template that did not open, and nothing claims success.
    QCOMPARE(dialogs.lastText(), QStringLiteral("模板打开失败！"));
    QVERIFY(auditEntries().isEmpty());
    QVERIFY(!QFile::exists(m_db->file("certificate.xls")));
}

void TestQWaiting::cancelledConfirmationWritesNothing()
{
    addCycle("uni", "95,60", "1,1");
    addSamples("r", Tool::ModelUniformity, twoPlateaus(1));

    ScriptedDialogs dialogs;
    // No file name is queued: after a cancel the export must stop before it would ask for one.
    onModal<DataExportConfirm>([](DataExportConfirm *d) {
        d->findChild<QPushButton *>("pushButton_Cancel")->click();
    });
    QWaiting waiting;
    runExport(waiting, Export::KindOriginalRecord, "Word", run("r", 1, "uni"));
    QVERIFY(!waiting.isOk());
    QVERIFY(dialogs.seen.isEmpty());    // no save dialog, no message
    QVERIFY(auditEntries().isEmpty());
}

void TestQWaiting::rawDataWithoutCycleFile()
{
    // The run names cycle files that were deleted since; raw data needs none.
    addSamples("r", Tool::ModelUniformity, {{60, 61}, {60, 61}});
    // The rate sample starts ten seconds in, clear of the two uniformity samples, and each phase
    // must be loaded although neither cycle file can be found.
    addSamples("r", Tool::ModelRate, {{30, 31}}, 1, runStart().addSecs(10));

    ScriptedDialogs dialogs;
    dialogs.pushText(m_db->file("raw.xls"));
    QWaiting waiting;
    runExport(waiting, Export::KindRawData, "Excel", run("r", 2, "deleted", "deleted too"));
    QCOMPARE(waiting.uniformityRows().size(), 2);
    QCOMPARE(waiting.rateRows().size(), 1);
    QVERIFY(!dialogs.texts().contains("未查找到循环文件！"));
    QCOMPARE(dialogs.seen.first().kind, Dialogs::Request::SaveFile);
    QCOMPARE(dialogs.lastText(), QStringLiteral("数据导出成功！"));
    QCOMPARE(auditEntries(), QStringList{audit(73, "原始数据导出：r")});
    QVERIFY(QFileInfo(m_db->file("raw.xls")).size() > 0);
}

void TestQWaiting::unknownFormatSaysSo()
{
    // The cycle file exists, so the format is the only thing left to complain about. No handler
    // waits for the confirmation either: the format has to be refused before that dialog opens.
    addCycle("uni", "95,60", "1,1");
    ScriptedDialogs dialogs;
    QWaiting waiting;
    runExport(waiting, Export::KindCertificate, "Html", run("r", 1, "uni"));
    QCOMPARE(dialogs.texts(), QStringList{"导出格式设置错误！"});
    QVERIFY(!waiting.isOk());
}

// A suffix counts as present only if it is one this export writes, in either case of letters;
// anything else after a dot is part of the name. So ".18" of a date and ".pdf" on a Word export
// both get the real suffix appended. Raw data accepts .xls as well as .xlsx, and a trailing dot is
// used rather than doubled.
void TestQWaiting::saveNameGetsTheExportSuffix_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");

    const int raw = Export::KindRawData;
    const int certificate = Export::KindCertificate;
    const int record = Export::KindOriginalRecord;
    QTest::newRow("raw, bare name") << raw << "Excel" << "raw" << "Config Files (*.xlsx)" << "raw.xlsx";
    QTest::newRow("raw, .xls kept") << raw << "Excel" << "raw.xls" << "Config Files (*.xlsx)" << "raw.xls";
    QTest::newRow("raw, trailing dot") << raw << "Excel" << "raw." << "Config Files (*.xlsx)" << "raw.xlsx";
    QTest::newRow("certificate Excel") << certificate << "Excel" << "证书" << "Config Files (*.xls)" << "证书.xls";
    QTest::newRow("certificate Word") << certificate << "Word" << "证书" << "Config Files (*.doc)" << "证书.doc";
    QTest::newRow("record PDF") << record << "PDF" << "记录" << "Config Files (*.pdf)" << "记录.pdf";
    QTest::newRow("record Word, own suffix kept") << record << "Word" << "记录.doc" << "Config Files (*.doc)"
                                                  << "记录.doc";
    QTest::newRow("own suffix in capitals kept") << certificate << "PDF" << "证书.PDF" << "Config Files (*.pdf)"
                                                 << "证书.PDF";
    QTest::newRow("raw, .xlsx kept") << raw << "Excel" << "raw.xlsx" << "Config Files (*.xlsx)" << "raw.xlsx";
    QTest::newRow("date with dots") << certificate << "Excel" << "cert 2026.12.18" << "Config Files (*.xls)"
                                    << "cert 2026.12.18.xls";
    QTest::newRow("raw, date with dots") << raw << "Excel" << "raw 2026.12.18" << "Config Files (*.xlsx)"
                                         << "raw 2026.12.18.xlsx";
    QTest::newRow("another format's suffix") << record << "Word" << "记录.pdf" << "Config Files (*.doc)"
                                             << "记录.pdf.doc";
    QTest::newRow("another program's suffix") << record << "Word" << "记录.rtf" << "Config Files (*.doc)"
                                              << "记录.rtf.doc";
}

// A name typed without a suffix in the save dialog gets the export's own, so
// the file opens with the program that reads it.
void TestQWaiting::saveNameGetsTheExportSuffix()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    addSamples("r", Tool::ModelRate, {{30, 31}});

    ScriptedDialogs dialogs;
    dialogs.pushText(m_db->file(typed));
    QWaiting waiting;
    // No cycle files: no confirmation before the save dialog.
    waiting.StartExport(kind, format, run("r", 2), runStart(), runStart().addDays(1));
    QVERIFY(waiting.isOk());
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen.first().kind, Dialogs::Request::SaveFile);
    QCOMPARE(dialogs.seen.first().text, filter);
    QCOMPARE(waiting.path(), m_db->file(written));
}

void TestQWaiting::completedNameIsNotReplacedSilently_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("ok");
    QTest::newRow("replace") << int(QMessageBox::Yes) << true;
    QTest::newRow("keep") << int(QMessageBox::No) << false;
}

// The user types "raw" while "raw.xlsx" exists. The save dialog can only ask about the name it was
// given, so once the suffix is added the export must ask about the completed name itself.
void TestQWaiting::completedNameIsNotReplacedSilently()
{
    QFETCH(int, button);
    QFETCH(bool, ok);
    QFile existing(m_db->file("raw.xlsx"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    addSamples("r", Tool::ModelRate, {{30, 31}});

    ScriptedDialogs dialogs;
    dialogs.pushText(m_db->file("raw"));
    dialogs.pushButton(QMessageBox::StandardButton(button));
    QWaiting waiting;
    runExport(waiting, Export::KindRawData, "Excel", run("r", 2));
    // Request 0 is the save dialog. The question has to come after it, when the full name is
    // known.
    QCOMPARE(dialogs.seen.at(1).kind, Dialogs::Request::Question);
    QCOMPARE(dialogs.seen.at(1).text, QStringLiteral("文件“raw.xlsx”已存在，是否替换？"));
    QCOMPARE(waiting.isOk(), ok);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    if (ok) {
        // A workbook is a zip archive and starts with "PK", so these two bytes show that the old
        // content is gone.
        QCOMPARE(existing.read(2), QByteArray("PK"));
        QCOMPARE(auditEntries(), QStringList{audit(73, "原始数据导出：r")});
    } else {
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        QVERIFY(auditEntries().isEmpty());
    }
}

void TestQWaiting::analysesOfPreparedData()
{
    const QList<Export::SampleRow> rows{{runStart(), {60.1, 59.8}}, {runStart().addSecs(1), {60.3, 59.9}}};
    QWaiting waiting;
    // Rows, one step of 60 and one segment are handed in directly. The analyses need neither
    // CheckCyclicFile nor QueryCalibrationData beforehand.
    waiting.setExportData(run("r", 2, "uni"), "Excel", rows, {}, {{60, 1}}, {}, {rows});
    Export::UniformityTable table;
    QCOMPARE(waiting.UniformityAnalysisData(table), 0);
    QCOMPARE(table.size(), 1);
    // The mean runs over both probes and both samples: (60.1 + 59.8 + 60.3 + 59.9) / 4 = 60.025.
    QVERIFY(qFuzzyCompare(Export::overallMean(table.first()), 60.025));
    // A run without a rate cycle file: eight empty texts, no error.
    QStringList texts;
    QCOMPARE(waiting.RateAnalysisData(texts), 0);
    QCOMPARE(texts.size(), 8);
}

// QTEST_MAIN sets up a widget application, which the dialogs need. The moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestQWaiting)
#include "tst_qwaiting.moc"
