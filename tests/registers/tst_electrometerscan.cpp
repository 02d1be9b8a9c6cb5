// The measuring-instrument page's connection test against the simulated
// acquisition unit, over TCP and a pseudo-terminal, and what happens when the
// page goes away while a test runs.

#include "core/WorkerHost.h"
#include "registers/Electrometer.h"
#include "RegisterFixture.h"
#include "Sim4306A.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

// Clicks the page's test button with a simulated unit, or nothing, at the other end, and checks
// the dialog that follows, the serial-number field and the state of the worker. The unit is set up
// first and the page pointed at it; the result comes only after the click has returned, so the
// tests wait in the event loop. Faults can be held back until the identity request arrives, which
// lets the handshake succeed first. The declaration here lets a fault be a column of the data
// table.
Q_DECLARE_METATYPE(Sim4306A::Fault)

namespace {

// Bytes 1 to 3 must be 03 10 00; byte 0 is not looked at. The size is tested first, as at() must
// not be called beyond the end: a request of three bytes is simply no match.
bool isIdentityRequest(const QByteArray &request)
{
    return request.size() >= 4 && quint8(request.at(1)) == 0x03 && quint8(request.at(2)) == 0x10
        && quint8(request.at(3)) == 0x00;
}

} // namespace

class TestElectrometerScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scan_data();
    void scan();
    void pageDeletedDuringTest();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestElectrometerScan::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    setUser(true);
}

void TestElectrometerScan::cleanup()
{
    // The serial row installs a provider of its own; it is removed here so that it goes even when
    // a check ended the test early.
    Tool::setSerialPortProvider(nullptr);
    m_db.reset();
}

void TestElectrometerScan::scan_data()
{
    QTest::addColumn<QString>("link");                   // "tcp", "pty" or "none"
    QTest::addColumn<Sim4306A::Fault>("fault");
    QTest::addColumn<bool>("identityOnly");               // the fault hits only the identity request
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // "typed" means that the text entered beforehand is still there, as after every failed test.
    QTest::addColumn<QString>("serialField");

    using F = Sim4306A::Fault;
    QTest::newRow("network") << "tcp" << F::None << false << "提示" << "测试成功！" << "4306A00001";
    QTest::newRow("serial line") << "pty" << F::None << false << "提示" << "测试成功！" << "4306A00001";
    QTest::newRow("identity split in pieces") << "tcp" << F::Split << true << "提示" << "测试成功！" << "4306A00001";
    // From here three rows let the handshake through and spoil only the identity reply, so the
    // message is about the serial number and not the connection.
    QTest::newRow("identity unanswered") << "tcp" << F::NoReply << true << "警告" << "获取序列号失败！" << "typed";
    QTest::newRow("identity with a bad checksum") << "tcp" << F::BadChecksum << true << "警告" << "获取序列号失败！" << "typed";
    QTest::newRow("identity too short") << "tcp" << F::Short << true << "警告" << "获取序列号失败！" << "typed";
    QTest::newRow("handshake unanswered") << "tcp" << F::NoReply << false << "警告" << "设备连接失败！" << "typed";
    QTest::newRow("nothing listening") << "none" << F::None << false << "警告" << "设备连接失败！" << "typed";
}

void TestElectrometerScan::scan()
{
    QFETCH(QString, link);
    QFETCH(Sim4306A::Fault, fault);
    QFETCH(bool, identityOnly);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, serialField);

    Sim4306A sim(Sim4306A::Config{});
    QString address, port;
    if (link == "tcp") {
        QVERIFY(sim.listenTcp());
        address = "127.0.0.1";
        port = QString::number(sim.tcpPort());
    } else if (link == "pty") {
        address = sim.openPty();
        QVERIFY(!address.isEmpty());
        // Has to be in place before the page switches to serial mode, as the pseudo-terminal can
        // only be chosen from the offered ports.
        Tool::setSerialPortProvider([address] { return QStringList{address}; });
    } else {
        // Listening briefly yields a port number that was free a moment ago; the server closes at
        // the end of this block, so a connection there finds nobody.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address = "127.0.0.1";
        port = QString::number(closed.serverPort());
    }
    if (identityOnly) {
        // The fault is set anew at each identity request, so a driver that repeats the request
        // meets it again.
        connect(&sim, &Sim4306A::requestReceived, &sim, [&sim, fault](const QByteArray &request) {
            if (isIdentityRequest(request))
                sim.setFault(fault, 1);
        });
    } else {
        sim.setFault(fault);
    }

    ScriptedDialogs dialogs;
    Electrometer page;
    QLineEdit *serial = page.findChild<QLineEdit *>("lineEdit_SerialNumber");
    serial->setText("typed");
    if (link == "pty") {
        page.findChild<QComboBox *>("comboBox_Communication")->setCurrentText("串口");
        // Without this check the test could run against another port and fail for a misleading
        // reason.
        QCOMPARE(page.findChild<QComboBox *>("comboBox_Com")->currentText(), address);
    } else {
        page.findChild<QLineEdit *>("lineEdit_Com")->setText(address);
        page.findChild<QLineEdit *>("lineEdit_BaudRate")->setText(port);
    }

    QPushButton *test = page.findChild<QPushButton *>("pushButton_Scan");
    test->click();
    // Checked before the event loop runs again: the button must be blocked by the click itself, so
    // that a second test cannot start beside the first.
    QVERIFY(!test->isEnabled());
    QVERIFY(page.workerAlive());

    QTRY_COMPARE_WITH_TIMEOUT(dialogs.seen.size(), 1, 30000);
    QVERIFY(!page.workerAlive());
    QVERIFY(test->isEnabled());
    // Failures arrive as the same kind of dialog; only title and text tell them from a success.
    QCOMPARE(dialogs.seen.first().kind, Dialogs::Request::Information);
    QCOMPARE(dialogs.seen.first().title, title);
    QCOMPARE(dialogs.seen.first().text, text);
    QCOMPARE(serial->text(), serialField);
    if (serialField != "typed")
        QCOMPARE(serial->cursorPosition(), 0);
    // A test changes nothing stored and writes no audit entry.
    QVERIFY(auditEntries().isEmpty());

    // The test closes the unit, so a second test on the same page works too.
    sim.setFault(Sim4306A::Fault::None);
    // Leaves the plain network and serial rows. The link has to be tested too, since the row with
    // nothing listening also has no fault.
    if (link != "none" && !identityOnly && fault == Sim4306A::Fault::None) {
        test->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.seen.size(), 2, 30000);
        QCOMPARE(dialogs.seen.last().text, text);
    }
}

void TestElectrometerScan::pageDeletedDuringTest()
{
    Sim4306A::Config config;
    config.lateMs = 1500;   // the identity reply comes after the driver gave up
    Sim4306A sim(config);
    QVERIFY(sim.listenTcp());
    bool identityAsked = false;
    connect(&sim, &Sim4306A::requestReceived, &sim, [&](const QByteArray &request) {
        // Only the first identity request is delayed; the second page's request further down must
        // get its answer in time.
        if (isIdentityRequest(request) && !identityAsked) {
            identityAsked = true;
            sim.setFault(Sim4306A::Fault::Late, 1);
        }
    });

    ScriptedDialogs dialogs;
    auto *page = new Electrometer;
    page->findChild<QLineEdit *>("lineEdit_Com")->setText("127.0.0.1");
    page->findChild<QLineEdit *>("lineEdit_BaudRate")->setText(QString::number(sim.tcpPort()));
    page->findChild<QPushButton *>("pushButton_Scan")->click();
    // Waits until the worker is in the middle of the identity exchange, so that the page is
    // deleted while a reply is still due.
    QTRY_VERIFY_WITH_TIMEOUT(identityAsked, 20000);
    QVERIFY(page->workerAlive());

    // The main window refuses to leave such a page; deleting it anyway must
    // neither wait for the unit nor leave the worker with freed objects.
    delete page;
    // The worker gives up, closes the unit and ends on its own.
    QTRY_COMPARE_WITH_TIMEOUT(DetachedWorkers::alive(), 0, 20000);
    // The abandoned test reports nothing, so the single dialog awaited below can only come from
    // the second page.
    QVERIFY(dialogs.seen.isEmpty());

    // The unit is free again for the next page.
    Electrometer next;
    next.findChild<QLineEdit *>("lineEdit_Com")->setText("127.0.0.1");
    next.findChild<QLineEdit *>("lineEdit_BaudRate")->setText(QString::number(sim.tcpPort()));
    next.findChild<QPushButton *>("pushButton_Scan")->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.seen.size(), 1, 30000);
    QCOMPARE(dialogs.seen.first().text, QStringLiteral("测试成功！"));
}

QTEST_MAIN(TestElectrometerScan)
#include "tst_electrometerscan.moc"
