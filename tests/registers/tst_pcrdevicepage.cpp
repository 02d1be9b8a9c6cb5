// The PCR-instrument page's derived state and re-calibration date, and what
// it keeps of a calibration run's date.

#include "registers/PCRDevice.h"
#include "RegisterFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

namespace {
// A masked date field's text, empty when no digit is filled in.
QString maskedText(const QLineEdit *edit)
{
    // With an input mask, text() still returns the separators when nothing was entered, so an
    // empty field can't be recognised by isEmpty(); a digit is looked for instead.
    const QString text = edit->text();
    return text.contains(QRegularExpression("[0-9]")) ? text : QString();
}
} // namespace

class TestPCRDevicePage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stateShown_data();
    void stateShown();
    void modifyKeepsCalibrationDate();
    void rememberedValuesOffered();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

// Each test starts on a new database. No page is built here, because a page loads its data on
// construction and the tests have to store their devices first.
void TestPCRDevicePage::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
}

void TestPCRDevicePage::cleanup()
{
    m_db.reset();
}

void TestPCRDevicePage::stateShown_data()
{
    QTest::addColumn<QString>("calibrated");   // written as a run would
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("due");          // re-calibration field
    QTest::addColumn<QString>("dateField");    // calibration-date field

    // The years are counted from today, so the valid row stays in the future and the expired ones
    // in the past whenever the test runs.
    const int year = QDate::currentDate().year();
    const QString lastYear = QString::number(year - 1);
    const QString nextYear = QString::number(year + 1);
    // 31 January plus one month: the last day of February of that year.
    auto endOfFebruary = [](int y) { return QString::number(y) + "-02-" + QString::number(QDate(y, 2, 1).daysInMonth()); };
    QTest::newRow("never calibrated") << "" << "12" << "未校" << false << "" << "";
    QTest::newRow("valid") << nextYear + "-01-31 10:00:00" << "1" << "已校" << false
                           << endOfFebruary(year + 1) + " 10:00" << nextYear + "-01-31 10:00";
    QTest::newRow("expired") << lastYear + "-01-31 10:00:00" << "1" << "过期" << true
                             << endOfFebruary(year - 1) + " 10:00" << lastYear + "-01-31 10:00";
    // A cycle that is not a whole number adds no months: the due date equals the calibration date,
    // which is already past, so the state is expired.
    QTest::newRow("fractional cycle, past date") << lastYear + "-06-01 08:00:00" << "12.5" << "过期" << true
                                                 << lastYear + "-06-01 08:00" << lastYear + "-06-01 08:00";
}

void TestPCRDevicePage::stateShown()
{
    QFETCH(QString, calibrated);
    QFETCH(QString, cycle);
    QFETCH(QString, state);
    QFETCH(bool, red);
    QFETCH(QString, due);
    QFETCH(QString, dateField);

    // The device is stored without a calibration date. The date is then set by its own call, which
    // finds the device by S1, and the row without a date skips that call.
    QVERIFY(Tool::addPCRDevice({"001", "Cycler", "M1", "S1", "Maker", "标准", "", cycle, "C-1", ""}));
    if (!calibrated.isEmpty())
        QVERIFY(Tool::modifyPCRDeviceCalibrationDate("S1", calibrated));

    ScriptedDialogs dialogs;
    PCRDevice page;
    QTableWidget *table = page.findChild<QTableWidget *>("tableWidget_List");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), state);
    // Comparing the result with the flag checks both ways: an expired device must be red, and the
    // others must not be.
    QCOMPARE(table->item(0, 0)->foreground().color() == QColor(255, 0, 0), red);
    QCOMPARE(table->item(0, 7)->text(), calibrated);   // with its seconds

    doubleClickRow(&page, table, 0);
    QCOMPARE(page.findChild<QComboBox *>("comboBox_CalibrationState")->currentText(), state);
    // The due date is not stored by the test; the page derives it from the calibration date and
    // the cycle. The two date fields stop at the minute, while the list above keeps the seconds.
    QCOMPARE(maskedText(page.findChild<QLineEdit *>("lineEdit_Stability")), due);
    QCOMPARE(maskedText(page.findChild<QLineEdit *>("lineEdit_CalibrationDate")), dateField);
    QCOMPARE(page.findChild<QLineEdit *>("lineEdit_CalibrationCycle")->text(), cycle);
    QVERIFY(dialogs.seen.isEmpty());
}

// The date field can show only 09:08 of 09:08:07. Saving its text would cut off the seconds, so a
// change to another field must leave the stored date as the calibration wrote it.
void TestPCRDevicePage::modifyKeepsCalibrationDate()
{
    const QString calibrated = QString::number(QDate::currentDate().year() + 1) + "-03-15 09:08:07";
    QVERIFY(Tool::addPCRDevice({"001", "Cycler", "M1", "S1", "Maker", "标准", "", "12", "C-1", ""}));
    QVERIFY(Tool::modifyPCRDeviceCalibrationDate("S1", calibrated));

    ScriptedDialogs dialogs;
    PCRDevice page;
    QTableWidget *table = page.findChild<QTableWidget *>("tableWidget_List");
    doubleClickRow(&page, table, 0);
    // This field is the one stored as Remarks, as the check below shows, despite its name.
    page.findChild<QLineEdit *>("lineEdit_AccuracyGrade")->setText("moved to lab 2");
    page.findChild<QPushButton *>("pushButton_Modify")->click();
    QVERIFY(dialogs.seen.isEmpty());

    QList<Tool::Struct_PCRDevice> stored;
    QVERIFY(Tool::getPCRDevice(stored, "001"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().CalibrationDate, calibrated);
    QCOMPARE(stored.first().Remarks, QStringLiteral("moved to lab 2"));
    // The calibration date lies in next year, so the refreshed list must still show the device as
    // calibrated.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("已校"));
}

// The remembered values are stored under a key for each field, before the page is built. Two names
// and one maker must appear in their own boxes only, so the model box, for which nothing was
// stored, stays empty.
void TestPCRDevicePage::rememberedValuesOffered()
{
    QVERIFY(Tool::addDataSheet("PCR设备名称", "Cycler A"));
    QVERIFY(Tool::addDataSheet("PCR设备名称", "Cycler B"));
    QVERIFY(Tool::addDataSheet("PCR设备制造单位", "Maker"));
    PCRDevice page;
    QComboBox *names = page.findChild<QComboBox *>("comboBox_DeviceName");
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->itemText(1), QStringLiteral("Cycler B"));
    QCOMPARE(page.findChild<QComboBox *>("comboBox_Manufacturer")->count(), 1);
    QCOMPARE(page.findChild<QComboBox *>("comboBox_DeviceModel")->count(), 0);
    // No value was stored for this box, so its two entries come with the page itself.
    QComboBox *modes = page.findChild<QComboBox *>("comboBox_CalibrationMode");
    QCOMPARE(modes->count(), 2);
    QCOMPARE(modes->itemText(1), QStringLiteral("内校"));
}

QTEST_MAIN(TestPCRDevicePage)
#include "tst_pcrdevicepage.moc"
