// The measuring-instrument page's connection settings: the two modes, the
// serial-port list and showing a stored instrument's settings.

#include "registers/Electrometer.h"
#include "RegisterFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

// Drives an Electrometer page through its named child widgets and checks what the widgets then
// show and what Tool reads back from the database. Before each test a new scratch database and a
// fixed pair of serial ports are put in place, and both are taken away afterwards. Records,
// settings and remembered values have to be stored before the page under test is built, since its
// lists and defaults are expected to hold them at once. The data-driven tests send one input per
// row through the form.
class TestElectrometerPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensInNetworkMode();
    void switchingModes();
    void showStoredSettings_data();
    void showStoredSettings();
    void defaultAddressFromSettings_data();
    void defaultAddressFromSettings();
    void validityIsStoredAsDate_data();
    void validityIsStoredAsDate();
    void longRememberedValueKeepsFormWidth();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestElectrometerPage::init()
{
    // QtTest runs init() and cleanup() around every data row as well, so each row can add
    // instrument 001 to an empty register.
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
    // The names are given out of order: switchingModes() expects ttyS0 to be current although it
    // comes second here.
    Tool::setSerialPortProvider([] { return QStringList{"ttyS1", "ttyS0"}; });
}

void TestElectrometerPage::cleanup()
{
    // The provider is set by a static call and outlasts the page, so the lambda is taken out again
    // here, even after a failed check.
    Tool::setSerialPortProvider(nullptr);
    m_db.reset();
}

void TestElectrometerPage::opensInNetworkMode()
{
    Electrometer page;
    QCOMPARE(page.findChild<QComboBox *>("comboBox_Communication")->currentText(), QStringLiteral("网络"));
    QCOMPARE(page.findChild<QLabel *>("label_Com")->text(), QStringLiteral("IP地址："));
    QCOMPARE(page.findChild<QLabel *>("label_BaudRate")->text(), QStringLiteral("端口号："));
    QLineEdit *address = page.findChild<QLineEdit *>("lineEdit_Com");
    // The page is never shown, so isVisible() would be false for every child; isHidden() tells
    // which widgets the mode itself has hidden.
    QVERIFY(!address->isHidden());
    // Only the form is checked here, since the value depends on a setting. Empty or unreadable
    // text gives a QHostAddress without the IPv4 protocol and fails.
    QVERIFY(QHostAddress(address->text()).protocol() == QAbstractSocket::IPv4Protocol);
    QCOMPARE(page.findChild<QLineEdit *>("lineEdit_BaudRate")->text(), QStringLiteral("5980"));
    QCOMPARE(page.findChild<QLineEdit *>("lineEdit_BaudRate")->maxLength(), 6);
    QVERIFY(page.findChild<QComboBox *>("comboBox_Com")->isHidden());
    QVERIFY(page.findChild<QComboBox *>("comboBox_BaudRate")->isHidden());
    QVERIFY(!page.workerAlive());
}

void TestElectrometerPage::switchingModes()
{
    Electrometer page;
    QComboBox *mode = page.findChild<QComboBox *>("comboBox_Communication");
    QComboBox *ports = page.findChild<QComboBox *>("comboBox_Com");
    QComboBox *rates = page.findChild<QComboBox *>("comboBox_BaudRate");
    // Typed before the switch to serial mode, to be found again after switching back.
    page.findChild<QLineEdit *>("lineEdit_Com")->setText("10.0.0.7");

    mode->setCurrentText("串口");
    QCOMPARE(page.findChild<QLabel *>("label_Com")->text(), QStringLiteral("串口号："));
    QCOMPARE(page.findChild<QLabel *>("label_BaudRate")->text(), QStringLiteral("波特率："));
    QVERIFY(!ports->isHidden());
    QVERIFY(page.findChild<QLineEdit *>("lineEdit_Com")->isHidden());
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(rates->count(), 8);
    QCOMPARE(rates->currentText(), QStringLiteral("4800"));
    // Index 7 is the last of the eight rates.
    QCOMPARE(rates->itemText(7), QStringLiteral("115200"));

    // The port list is read from the system at every switch.
    Tool::setSerialPortProvider([] { return QStringList{"ttyUSB0"}; });
    mode->setCurrentText("网络");
    QCOMPARE(page.findChild<QLineEdit *>("lineEdit_Com")->text(), QStringLiteral("10.0.0.7"));
    QVERIFY(ports->isHidden());
    mode->setCurrentText("串口");
    // One entry shows that the list was replaced; adding to the old one would have given three.
    QCOMPARE(ports->count(), 1);
    QCOMPARE(ports->currentText(), QStringLiteral("ttyUSB0"));
}

void TestElectrometerPage::showStoredSettings_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("storedAfterModify");   // "mode address port"

    QTest::newRow("network") << "网络" << "192.168.3.9" << "6000" << "网络 192.168.3.9 6000";
    QTest::newRow("serial, port present") << "串口" << "ttyS1" << "9600" << "串口 ttyS1 9600";
    // COM7 is not among the two ports offered, so the port stays at ttyS0 while the rate still
    // follows the record. Modifying then stores "ttyS0 19200".
    QTest::newRow("serial, port missing keeps the current item") << "串口" << "COM7" << "19200" << "串口 ttyS0 19200";
    // 1234 is not in the rate list, so 4800 stays current and is what gets stored.
    QTest::newRow("serial, unknown rate keeps the current item") << "串口" << "ttyS1" << "1234" << "串口 ttyS1 4800";
}

void TestElectrometerPage::showStoredSettings()
{
    QFETCH(QString, mode);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, storedAfterModify);

    QVERIFY(Tool::addElectrometer({"001", "Unit A", "4306A", "Maker", "SN1", "过期", "C-1", "2030-01-01 00:00",
                                   "0.1", mode, address, port}));
    ScriptedDialogs dialogs;
    Electrometer page;
    QTableWidget *table = page.findChild<QTableWidget *>("tableWidget_List");
    // The list shows the record as stored, even a port or rate that the form cannot select.
    QCOMPARE(row(table, 0), (QStringList{"001", "Unit A", "4306A", "Maker", "SN1", "过期", "C-1",
                                         "2030-01-01 00:00", "0.1", mode, address, port}));
    // Loads the row into the form; the checks that follow read the form and no longer the table.
    doubleClickRow(&page, table, 0);
    QCOMPARE(page.findChild<QComboBox *>("comboBox_Communication")->currentText(), mode);
    QCOMPARE(page.findChild<QComboBox *>("comboBox_CalibrationState")->currentText(), QStringLiteral("过期"));
    QCOMPARE(page.findChild<QLineEdit *>("lineEdit_CalibrationCycle")->text(), QStringLiteral("2030-01-01 00:00"));

    // Nothing was edited after loading, so the stored record now shows what the form really held,
    // including any item that stayed current.
    page.findChild<QPushButton *>("pushButton_Modify")->click();
    QVERIFY(dialogs.seen.isEmpty());
    QList<Tool::Struct_Electrometer> stored;
    QVERIFY(Tool::getElectrometer(stored, "001"));
    QCOMPARE(QStringList({stored.first().SignalMode, stored.first().IP_COM, stored.first().Port_BaudRate}).join(' '),
             storedAfterModify);
}

// The address a new instrument starts with is the one the connection dialog
// offers too.
void TestElectrometerPage::defaultAddressFromSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::newRow("set") << "10.1.1.1" << "10.1.1.1";
    QTest::newRow("unset") << "" << "192.168.1.100";
}

void TestElectrometerPage::defaultAddressFromSettings()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    Tool::writeSetting("Device/DefaultIP", setting);
    Electrometer page;
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // the address would remain set for later tests. The page has already read it when it was
    // built.
    Tool::writeSetting("Device/DefaultIP", QString());
    QCOMPARE(page.findChild<QLineEdit *>("lineEdit_Com")->text(), shown);
}

// The validity is stored as "yyyy-MM-dd hh:mm" or left empty; a date without
// a time counts from midnight; what is no date is refused with a message.
void TestElectrometerPage::validityIsStoredAsDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // "!" refused
    QTest::newRow("date and time") << "2027-12-17 08:30" << "2027-12-17 08:30";
    QTest::newRow("date only") << "2027-12-17" << "2027-12-17 00:00";
    QTest::newRow("nothing") << "" << "";
    // This row and the next fit the pattern but name a day and an hour that do not exist; the last
    // two break off early.
    QTest::newRow("no such day") << "2027-02-30 08:00" << "!";
    QTest::newRow("no such hour") << "2027-12-17 25:00" << "!";
    QTest::newRow("half a time") << "2027-12-17 08" << "!";
    QTest::newRow("half a date") << "2027-12" << "!";
}

void TestElectrometerPage::validityIsStoredAsDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ScriptedDialogs dialogs;
    Electrometer page;
    // The accepted rows show that these three fields are enough for an add, so a refusal in the
    // other rows is due to the validity alone.
    page.findChild<QLineEdit *>("lineEdit_Number")->setText("001");
    page.findChild<QComboBox *>("comboBox_DeviceName")->setCurrentText("Unit A");
    page.findChild<QLineEdit *>("lineEdit_SerialNumber")->setText("SN1");
    QLineEdit *validity = page.findChild<QLineEdit *>("lineEdit_CalibrationCycle");
    validity->clear();
    validity->setText(typed);
    page.findChild<QPushButton *>("pushButton_Add")->click();

    QList<Tool::Struct_Electrometer> rows;
    // The read must succeed even when it finds nothing: a refused row expects true together with
    // an empty list.
    QVERIFY(Tool::getElectrometer(rows, "001"));
    if (stored == "!") {
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("有效期不是有效的日期！")});
        QVERIFY(rows.isEmpty());
        QCOMPARE(auditEntries(), QStringList{});
    } else {
        QVERIFY(dialogs.seen.isEmpty());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().CalibrationCycle, stored);
    }
}

// One very long remembered model must not widen the form: the combos keep a
// width of their own and the form its width.
void TestElectrometerPage::longRememberedValueKeepsFormWidth()
{
    // Built before the long value is stored, to give the width the form has without it.
    Electrometer plain;
    const int before = plain.minimumSizeHint().width();
    QVERIFY(Tool::addDataSheet("测温仪设备型号", QString(300, QLatin1Char('M'))));
    Electrometer page;
    QComboBox *model = page.findChild<QComboBox *>("comboBox_DeviceModel");
    // Makes sure the long value did reach the combo; with an empty one the width checks would
    // prove nothing.
    QCOMPARE(model->count(), 1);
    // Even at two pixels a letter, 300 letters would need 600, so a combo that followed its
    // content would exceed the limit.
    QVERIFY2(model->sizeHint().width() < 400, qPrintable(QString::number(model->sizeHint().width())));
    QCOMPARE(page.minimumSizeHint().width(), before);
}

QTEST_MAIN(TestElectrometerPage)
#include "tst_electrometerpage.moc"
