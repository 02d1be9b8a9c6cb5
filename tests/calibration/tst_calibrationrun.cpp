// End to end: registers made through the Tool functions, a two-phase run
// with sample linearity against the simulated acquisition unit over TCP,
// then the run record, every sample and the linearity result in PCR.db3.

#include "calibration/Calibration.h"
#include "CalibrationFixture.h"
#include "calibration/CalibrationLinear.h"
#include "Sim4306A.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <algorithm>

using namespace CalibrationFixture;

// Drives the calibration page as an operator would, start, continue, then the linearity window,
// and reads the results back through the same Tool functions the program uses. The steps depend on
// each other: the simulator must listen before its port can be registered, the registers must
// exist before the form is filled, and the run must be stored before the linearity values can be
// added to it.
class tst_CalibrationRun : public QObject
{
    Q_OBJECT
private slots:
    void twoPhaseRunIsStored();
};

void tst_CalibrationRun::twoPhaseRunIsStored()
{
    // Declared first, so it is destroyed last, after the page and the simulator that are created
    // below it.
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    // In place before the first press, because both stop messages are read back from it at the end
    // of the run.
    HookedDialogs dialogs;
    logIn();
    Tool::TemperatureUnit = QStringLiteral("℉");
    // Shortens the waits: a one-minute phase has to end within the 30 s limits below. The stored
    // sample times are still expected 2 s apart. The scale is global to Tool, so the last line of
    // the test puts it back to 1.0.
    Tool::setWaitScale(0.05);

    Sim4306A::Config config;
    config.profile = SimProfile(25, {{95, 20}, {60, 20}}, 3.0, 0);
    Sim4306A sim(config);
    // Port 0 lets the system pick a free port, so the number is known only after this call and is
    // then copied into the register.
    QVERIFY(sim.listenTcp(0));
    Registers r;
    r.port = QString::number(sim.tcpPort());
    QVERIFY(addRegisters(r));

    const QString project = QStringLiteral("PCR-2024-001");
    Calibration page;
    fillForm(page, project, QTime(0, 1, 0), QStringLiteral("2"));
    // Entered in ℉ and expected back in ℃: (77 - 32) * 5 / 9 = 25.00.
    setText(page, QStringLiteral("lineEdit_AmbientTemperature"), QStringLiteral("77"));
    setChecked(page, QStringLiteral("checkBox_Rate"), true);
    setChecked(page, QStringLiteral("checkBox_Linear"), true);
    page.findChild<QComboBox *>(QStringLiteral("comboBox_Rate"))->setCurrentIndex(1);

    // Uniformity phase.
    const QDateTime pressed = QDateTime::currentDateTime();
    press(page);
    // The wait keeps the event loop turning, so the worker's reports reach the page before the
    // button is read.
    QTRY_VERIFY_WITH_TIMEOUT(!page.workerAlive(), 30000);
    QCOMPARE(buttonText(page), QStringLiteral("继续"));
    // With two phases nothing is written after the first one; the record appears only when the
    // second is covered.
    QVERIFY(runs(project).isEmpty());

    // Rate phase, with its own duration and interval taken from the first start.
    page.findChild<QTimeEdit *>(QStringLiteral("timeEdit_Long"))->setTime(QTime(0, 0, 30));
    // If the page did read it again, 30 s at 9 s would give 4 samples (0, 9, 18, 27) instead of
    // the 16 expected below, and the record would not say 2.
    setText(page, QStringLiteral("lineEdit_Interval"), QStringLiteral("9"));   // not re-read
    setStart(page, QDateTime::currentDateTime());
    press(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page.workerAlive(), 30000);
    QCOMPARE(buttonText(page), QStringLiteral("开始"));
    // One message for each phase, and no other dialog in between.
    QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("校准停止!"), QStringLiteral("校准停止!")}));

    // The run record.
    const auto stored = runs(project);
    QCOMPARE(stored.size(), 1);
    const Tool::Struct_Calibration &run = stored.first();
    const Tool::Struct_Standardizer probes = probeFile(4);
    QCOMPARE(run.CalibrationName, project);
    QCOMPARE(run.Company, QStringLiteral("送检单位甲"));
    QCOMPARE(run.ProjectRemarks, QStringLiteral("备注"));
    const QDateTime checked = QDateTime::fromString(run.CalibrationDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The stored text has whole seconds and the click may cross a second boundary, so a difference
    // of one second passes.
    QVERIFY(qAbs(checked.secsTo(pressed)) <= 1);
    QCOMPARE(run.Interval, QStringLiteral("2"));
    QCOMPARE(run.AmbientTemperature, QStringLiteral("25.00"));
    QCOMPARE(run.AmbientHumidity, QStringLiteral("45"));
    QCOMPARE(run.AmbientPressure, QStringLiteral("1000"));
    QCOMPARE(run.Calibrated, QStringLiteral("张三"));
    QCOMPARE(run.Checked, QStringLiteral("李四"));
    QCOMPARE(run.PCRDeviceName, QStringLiteral("荧光定量PCR仪"));
    QCOMPARE(run.PCRDeviceModel, QStringLiteral("X-96"));
    QCOMPARE(run.PCRSerialNumber, QStringLiteral("SN-1"));
    QCOMPARE(run.PCRManufacturer, QStringLiteral("某某仪器"));
    QCOMPARE(run.PCRCertificateNumber, QStringLiteral("CERT-1"));
    QCOMPARE(run.ElectrometerName, QStringLiteral("采集器一"));
    QCOMPARE(run.StandardizerName, probes.Name);
    QCOMPARE(run.NumberChannels, QStringLiteral("4"));
    QCOMPARE(run.ChannelNumbers, probes.ChannelNumbers);
    QCOMPARE(run.Parameters, probes.Parameters);
    QCOMPARE(run.Uniformity, QStringLiteral("升温"));
    QCOMPARE(run.Rate, QStringLiteral("降温"));
    // Still empty here: the linearity values are written to the run only when their window is
    // closed.
    QCOMPARE(run.CalibrationLinear, QString());
    QCOMPARE(run.LayoutName, QStringLiteral("L1"));
    QCOMPARE(run.LayoutPoints, QStringLiteral("1:1,1:2,1:3,1:4"));
    QList<Tool::Struct_PCRDevice> pcr;
    QVERIFY(Tool::getPCRDevice(pcr, QStringLiteral("P1")));
    // The run also stamps the device's own register, with exactly the same text as the record.
    QCOMPARE(pcr.first().CalibrationDate, run.CalibrationDate);

    // Every sample: its phase, its time on the phase's schedule, four ℃
    // values as the unit reported them.
    const auto rows = samples(project);
    // Both ends of a phase are sampled: 60 s / 2 s + 1 = 31 and 30 s / 2 s + 1 = 16.
    QCOMPARE(rows.size(), 31 + 16);
    for (int phase = 0; phase < 2; ++phase) {
        const int from = phase == 0 ? 0 : 31;
        const int count = phase == 0 ? 31 : 16;
        const QString model = QString::fromUtf8(phase == 0 ? Tool::ModelUniformity : Tool::ModelRate);
        QList<qint64> spacing;
        for (int i = from; i < from + count; ++i) {
            const auto &row = rows.at(i);
            QCOMPARE(row.Name, project);
            QCOMPARE(row.Model, model);
            const QStringList values = row.Data.split(',');
            QCOMPARE(values.size(), 4);
            // The limits also catch values stored in ℉, where anything above about 35.6 ℃ would
            // exceed 96.
            for (const QString &v : values)
                QVERIFY2(v.toDouble() > 24.0 && v.toDouble() < 96.0, qPrintable(v));
            // The first row of a phase has no predecessor in it; the pause between the phases must
            // not count as spacing.
            if (i > from) {
                const auto time = [](const Tool::Struct_CalibrationData &d) {
                    return QDateTime::fromString(d.Time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
                };
                spacing << time(rows.at(i - 1)).msecsTo(time(row));
            }
        }
        std::sort(spacing.begin(), spacing.end());
        // The median is compared, not each gap, so a few late samples on a busy machine do not
        // fail the test.
        QVERIFY2(qAbs(spacing.at(spacing.size() / 2) - 2000) <= 400, qPrintable(QString::number(spacing.at(spacing.size() / 2))));
    }

    QList<Tool::Struct_AuditLog> audit;
    Tool::getAuditLog(audit, QString(), QString(), QString(), QString());
    QCOMPARE(audit.size(), 2);
    for (const auto &entry : audit) {
        QCOMPARE(entry.Type, QStringLiteral("设备校准-校准"));
        QCOMPARE(entry.Details, QStringLiteral("开始校准。"));
        QCOMPARE(entry.Operator, QStringLiteral("校准员甲"));
    }

    // The linearity window opened for the stored run.
    CalibrationLinear *linear = nullptr;
    // The window is searched among the top-level widgets because the page hands out no pointer to
    // it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<CalibrationLinear *>(w))
            linear = l;
    QVERIFY(linear);
    QVERIFY(linear->isVisible());
    // Becomes null when the window is deleted, which is how the test sees that closing also
    // destroys it.
    QPointer<CalibrationLinear> guard(linear);
    QStringList typed;
    for (const char *name : {"tableWidget_Data", "tableWidget_Data1"}) {
        QTableWidget *table = linear->findChild<QTableWidget *>(QLatin1String(name));
        for (int row = 0; row < 2; ++row)
            for (int column = 1; column < table->columnCount(); ++column) {
                // Each cell gets its own number, 0.00, 0.01, 0.02 and so on, so a swapped row,
                // column or table shows in the joined text. Column 0 is left alone.
                typed << QString::number(typed.size() * 0.01, 'f', 2);
                table->setItem(row, column, new QTableWidgetItem(typed.last()));
            }
    }
    QVERIFY(linear->close());
    // Deletion may come only after close() has returned, so the event loop is given time for it.
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(runs(project).first().CalibrationLinear, typed.join(','));
    Tool::setWaitScale(1.0);
}

QTEST_MAIN(tst_CalibrationRun)
#include "tst_calibrationrun.moc"
