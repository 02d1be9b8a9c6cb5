// The stored choices in the English program: windows show them in English,
// the database keeps the Chinese texts the program compares, and a language
// switched at run time relabels what is already shown.

#include "admin/AdminAdd.h"
#include "admin/AdminEdit.h"
#include "registers/Electrometer.h"
#include "registers/PCRDevice.h"
#include "RegisterFixture.h"
#include "ShownText.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "widgets/StoredChoices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

namespace {

// Runs pages and dialogs on a scratch database and compares texts that can differ: the entries of
// a combo box, what a table shows, and what the record stores. This helper asks shownText for a
// cell as displayed, which need not equal the item's own text. A test calls english() before
// building a window, or while one is open to check relabelling. Since the catalogue is installed
// for the whole application, cleanup removes it so that the next test starts in Chinese.
QString shown(QTableWidget *table, int row, int column)
{
    return shownText(table, table->model()->index(row, column));
}

// Keeps the order of the box, so comparing the result checks order and number of entries as well
// as their texts.
QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class TestStoredChoices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void display_data();
    void display();
    void pcrModeStoredAsChinese();
    void electrometerChoicesStoredAsChinese();
    void userLevelAndStateStoredAsChinese();
    void languageSwitchRelabels();

private:
    void english();

    std::unique_ptr<ScratchDatabase> m_db;
    // Created in init and deleted by hand in cleanup; the tests use its texts to explain a save
    // that did not happen.
    ScriptedDialogs *m_dialogs = nullptr;
    // Loaded once and installed test by test. The application keeps only a pointer to it, so it
    // has to outlive each installation.
    QTranslator m_english;
};

// If loading fails here, Qt Test runs none of the tests. With PCR_BUILD_DIR unset the path becomes
// /pcr_en.qm.
void TestStoredChoices::initTestCase()
{
    // The built English catalogue, as the program loads it.
    QVERIFY(m_english.load(qEnvironmentVariable("PCR_BUILD_DIR") + QStringLiteral("/pcr_en.qm")));
}

// Runs before each data row too, so each row gets a new database. If that does not open, the test
// itself is not run.
void TestStoredChoices::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
    m_dialogs = new ScriptedDialogs;
}

void TestStoredChoices::cleanup()
{
    // Does nothing when the test never installed the catalogue.
    QCoreApplication::removeTranslator(&m_english);
    // Delivers what the removal posted now, while the dialogs and the database still exist, and
    // leaves nothing over for the next test.
    QCoreApplication::sendPostedEvents();
    delete m_dialogs;
    m_dialogs = nullptr;
    m_db.reset();
}

// Installing a catalogue tells the windows through posted events.
void TestStoredChoices::english()
{
    QCoreApplication::installTranslator(&m_english);
    // Without this an open window would keep its old texts until the event loop next ran, and
    // languageSwitchRelabels compares right after the call.
    QCoreApplication::sendPostedEvents();
}

void TestStoredChoices::display_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("calibration mode") << QStringLiteral("内校") << "In-house";
    QTest::newRow("state") << QStringLiteral("锁定") << "Locked";
    QTest::newRow("level") << QStringLiteral("管理员") << "Administrator";
    QTest::newRow("link mode") << QStringLiteral("串口") << "Serial port";
    QTest::newRow("instrument") << QStringLiteral("油槽") << "Bath";
    QTest::newRow("manual standard") << QStringLiteral("手动") << "Manual";
    QTest::newRow("audit type") << QStringLiteral("用户管理-登录") << "Users - login";
    QTest::newRow("simulated instrument") << QStringLiteral("TAVRO 4309A（模拟）") << "TAVRO 4309A (simulated)";
    QTest::newRow("data stays as it is") << QStringLiteral("某某仪器") << QStringLiteral("某某仪器");
    // A longer text that contains a choice is not itself one. The lookup must match the whole
    // text, or a user's data would be shown half translated.
    QTest::newRow("a choice inside data") << QStringLiteral("标准程序") << QStringLiteral("标准程序");
}

void TestStoredChoices::display()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Without the catalogue the text comes back unchanged. This holds for each row because cleanup
    // removed the translator after the one before.
    QCOMPARE(StoredChoices::display(stored), stored);
    english();
    QCOMPARE(StoredChoices::display(stored), shown);
}

// The English page offers the modes in English and stores the Chinese text;
// its list shows the stored mode in English.
void TestStoredChoices::pcrModeStoredAsChinese()
{
    english();
    PCRDevice page;
    auto *modes = page.findChild<QComboBox *>("comboBox_CalibrationMode");
    QCOMPARE(entries(modes), (QStringList{"Standard", "In-house"}));
    modes->setCurrentText("In-house");
    page.findChild<QLineEdit *>("lineEdit_Number")->setText("PCR-1");
    page.findChild<QComboBox *>("comboBox_DeviceName")->setCurrentText("TC-96");
    page.findChild<QComboBox *>("comboBox_DeviceModel")->setCurrentText("TC-96G");
    page.findChild<QComboBox *>("comboBox_Manufacturer")->setCurrentText("Maker");
    page.findChild<QLineEdit *>("lineEdit_SerialNumber")->setText("SN-1");
    page.findChild<QLineEdit *>("lineEdit_CalibrationCycle")->setText("12");
    page.findChild<QLineEdit *>("lineEdit_CertificateNumber")->setText("C-1");
    page.findChild<QPushButton *>("pushButton_Add")->click();

    QList<Tool::Struct_PCRDevice> stored;
    QVERIFY(Tool::getPCRDevice(stored, "PCR-1"));
    // The texts of the dialogs go into the failure message, so if the page refused the form, its
    // reason can be read there.
    QVERIFY2(stored.size() == 1, qPrintable(m_dialogs->texts().join('\n')));
    QCOMPARE(stored.first().CalibrationMode, QStringLiteral("内校"));
    auto *table = page.findChild<QTableWidget *>("tableWidget_List");
    QCOMPARE(table->rowCount(), 1);
    // The item keeps the Chinese text while the next check sees English: translation happens on
    // display, and code reading the item still gets the stored value.
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("内校"));
    QCOMPARE(shown(table, 0, 6), QString("In-house"));

    // Shown again from the record, the stored mode is chosen.
    modes->setCurrentIndex(0);
    table->selectRow(0);
    emit table->cellDoubleClicked(0, 0);
    // The box was just set to its first entry, Standard, so In-house can only have come from the
    // record.
    QCOMPARE(modes->currentText(), QString("In-house"));
}

// State and link mode: shown in English, chosen by what is stored, stored in
// Chinese; the serial mode still shows its ports.
void TestStoredChoices::electrometerChoicesStoredAsChinese()
{
    // A fixed port list makes the test independent of the ports of the machine it runs on.
    Tool::setSerialPortProvider([] { return QStringList{"ttyS0"}; });
    // The provider would outlast this test; the guard takes it off even when a failed check
    // returns early.
    const auto noPorts = qScopeGuard([] { Tool::setSerialPortProvider(nullptr); });
    // Written straight to the database, so the page meets Chinese texts it did not store itself.
    // Counted from zero, the state is field 5 and the link mode field 9, the same as their table
    // columns below.
    QVERIFY(Tool::addElectrometer({"EM-1", "Meter", "4306A", "Maker", "SN-1", QStringLiteral("过期"), "C-1",
                                   "2030-01-01 00:00", "0.1", QStringLiteral("串口"), "ttyS0", "9600"}));
    english();
    Electrometer page;
    auto *table = page.findChild<QTableWidget *>("tableWidget_List");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(shown(table, 0, 5), QString("Expired"));
    QCOMPARE(shown(table, 0, 9), QString("Serial port"));

    table->selectRow(0);
    emit table->cellDoubleClicked(0, 0);
    auto *modes = page.findChild<QComboBox *>("comboBox_Communication");
    auto *states = page.findChild<QComboBox *>("comboBox_CalibrationState");
    QCOMPARE(entries(modes), (QStringList{"Network", "Serial port"}));
    QCOMPARE(modes->currentText(), QString("Serial port"));
    QCOMPARE(states->currentText(), QString("Expired"));
    // The page is never shown, so isVisible would be false in any case; isVisibleTo tells whether
    // the box would appear along with the page.
    QVERIFY(page.findChild<QComboBox *>("comboBox_Com")->isVisibleTo(&page));

    // Only the state is changed. The link mode stays as loaded, so the last check proves that an
    // untouched choice is also written back in Chinese, not as its English label.
    states->setCurrentText("Normal");
    page.findChild<QPushButton *>("pushButton_Modify")->click();
    QList<Tool::Struct_Electrometer> stored;
    QVERIFY(Tool::getElectrometer(stored, "EM-1"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().CalibrationState, QStringLiteral("正常"));
    QCOMPARE(stored.first().SignalMode, QStringLiteral("串口"));
}

// The level decides the user's rights and the state whether he may log in:
// both are stored as the Chinese texts the program compares.
void TestStoredChoices::userLevelAndStateStoredAsChinese()
{
    english();
    {
        AdminAdd add;
        // The level is passed as the stored Chinese text although the window is in English.
        add.SetData(QStringLiteral("管理员"));
        auto *levels = add.findChild<QComboBox *>("comboBox_Rights");
        QCOMPARE(entries(levels), (QStringList{"Administrator", "Supervisor", "Operator"}));
        add.findChild<QLineEdit *>("lineEdit_Name")->setText("bob");
        add.findChild<QLineEdit *>("lineEdit_Password")->setText("secret");
        add.findChild<QLineEdit *>("lineEdit_Answer")->setText("answer");
        levels->setCurrentText("Operator");
        add.pt_OK_clicked();
    }
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, "bob"));
    QVERIFY2(users.size() == 1, qPrintable(m_dialogs->texts().join('\n')));
    QCOMPARE(users.first().Rights, QStringLiteral("操作员"));
    // The test chose no state, so this is the one a new user gets.
    QCOMPARE(users.first().State, QStringLiteral("正常"));
    QVERIFY(!users.first().SystemSet);

    AdminEdit edit;
    // The record holds Chinese texts while the box lists English ones, so the dialog has to match
    // by stored value: 操作员 must select Operator.
    edit.SetData(QStringLiteral("管理员"), users.first());
    auto *states = edit.findChild<QComboBox *>("comboBox_State");
    QCOMPARE(entries(states), (QStringList{"Normal", "Locked"}));
    QCOMPARE(edit.findChild<QComboBox *>("comboBox_Rights")->currentText(), QString("Operator"));
    states->setCurrentText("Locked");
    edit.pt_OK_clicked();
    // The list is reused. The checks on its first entry hold only if the call replaces the old
    // contents, where the state was still 正常.
    QVERIFY(Tool::getUesrManagement(users, "bob"));
    QCOMPARE(users.first().Rights, QStringLiteral("操作员"));
    QCOMPARE(users.first().State, QStringLiteral("锁定"));
}

// A page already open follows the language: its boxes and its list.
void TestStoredChoices::languageSwitchRelabels()
{
    QVERIFY(Tool::addElectrometer({"EM-1", "Meter", "4306A", "Maker", "SN-1", QStringLiteral("正常"), "C-1",
                                   "2030-01-01 00:00", "0.1", QStringLiteral("网络"), "127.0.0.1", "5980"}));
    // Built before the catalogue is installed, so its labels start in Chinese and have to change
    // while the page is open.
    Electrometer page;
    auto *modes = page.findChild<QComboBox *>("comboBox_Communication");
    auto *table = page.findChild<QTableWidget *>("tableWidget_List");
    QCOMPARE(modes->currentText(), QStringLiteral("网络"));
    QCOMPARE(shown(table, 0, 9), QStringLiteral("网络"));

    english();
    QCOMPARE(entries(modes), (QStringList{"Network", "Serial port"}));
    QCOMPARE(shown(table, 0, 9), QString("Network"));
    // The box now reads Network, yet its stored value is unchanged: relabelling must neither lose
    // the selection nor alter what would be saved.
    QCOMPARE(StoredChoices::current(modes), QStringLiteral("网络"));

    // The way back is checked too: the Chinese labels must return in the same order.
    QCoreApplication::removeTranslator(&m_english);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(entries(modes), (QStringList{QStringLiteral("网络"), QStringLiteral("串口")}));
    QCOMPARE(shown(table, 0, 9), QStringLiteral("网络"));
}

QTEST_MAIN(TestStoredChoices)
#include "tst_storedchoices.moc"
