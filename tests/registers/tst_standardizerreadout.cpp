// Reading the coefficients out of the acquisition unit (the simulator over
// TCP) into the probe-file editor, its failures, closing the editor while the
// read-out runs, and a read-out that follows another.

#include "ObjectThread.h"
#include "ProbeFixture.h"
#include "Sim4306A.h"
#include "registers/StandardizerAdd.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <utility>

using namespace RegisterFixture;
using namespace ProbeFixture;

namespace {
// Also notes whether the read-out button was enabled when a box showed.
class WatchingDialogs : public ScriptedDialogs
{
public:
    QPushButton *button = nullptr;
    QList<bool> enabledAtBox;
    Dialogs::Answer answer(const Dialogs::Request &request) override
    {
        enabledAtBox << (button && button->isEnabled());
        return ScriptedDialogs::answer(request);
    }
};

// Does what a user quick on the mouse does: acts on the next pass of the
// event loop after the button has come back, once.
class WhenEnabled : public QObject
{
public:
    WhenEnabled(QWidget *button, std::function<void()> action) : m_action(std::move(action))
    {
        button->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget *>(watched)->isEnabled() && m_action)
            QMetaObject::invokeMethod(this, std::exchange(m_action, nullptr), Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> m_action;
};

const int WorkerTimeout = 30000;

// A local port nobody listens on.
quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

const QStringList Defaults{"-4", "4000", "0", "0"};
} // namespace

class tst_StandardizerReadOut : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryChannel_data();
    void readsEveryChannel();
    void unitDoesNotOpen();
    void failureAtThirdChannel();
    void closeWaitsForTheWorker_data();
    void closeWaitsForTheWorker();
    void connectionChosenInTheDialog();
    void connectionDialogCancelled();
    void secondReadOutRightAfterTheFirst();
    void lateFillOfAJoinedReadOutDropped();

private:
    void prepare(int channels, quint16 port);
    void start() { m_editor->startReadOut(); }
    QTableWidget *table() { return child<QTableWidget>(m_editor.get(), "tableWidget_List"); }

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<WatchingDialogs> m_dialogs;
    std::unique_ptr<StandardizerAdd> m_editor;
    std::unique_ptr<Sim4306A> m_sim;
};

void tst_StandardizerReadOut::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    m_dialogs = std::make_unique<WatchingDialogs>();
    setUser(true);
    Sim4306A::Config config;
    config.lateMs = 800;
    m_sim = std::make_unique<Sim4306A>(config);
    QVERIFY(m_sim->listenTcp());
    m_editor = std::make_unique<StandardizerAdd>();
    m_dialogs->button = child<QPushButton>(m_editor.get(), "pushButton_Device");
}

void tst_StandardizerReadOut::cleanup()
{
    m_editor.reset();
    m_sim.reset();
    m_dialogs.reset();
    m_db.reset();
}

void tst_StandardizerReadOut::prepare(int channels, quint16 port)
{
    child<QComboBox>(m_editor.get(), "comboBox_CHNumber")->setCurrentText(QString::number(channels));
    child<QPushButton>(m_editor.get(), "pushButton_Set")->click();
    m_editor->m_Parameter.Mode = QStringLiteral("网络");
    m_editor->m_Parameter.IP = QStringLiteral("127.0.0.1");
    m_editor->m_Parameter.Port = QString::number(port);
}

void tst_StandardizerReadOut::readsEveryChannel_data()
{
    QTest::addColumn<int>("channels");
    QTest::newRow("4 channels") << 4;
    QTest::newRow("16 channels") << 16;
}

void tst_StandardizerReadOut::readsEveryChannel()
{
    QFETCH(int, channels);
    prepare(channels, m_sim->tcpPort());
    start();
    QVERIFY(m_editor->workerAlive());
    QVERIFY(!m_dialogs->button->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, WorkerTimeout);
    QVERIFY(!m_editor->workerAlive());
    QCOMPARE(m_dialogs->seen.first().title, QString("提示"));
    QCOMPARE(m_dialogs->lastText(), QString("获取成功！"));
    QCOMPARE(m_dialogs->enabledAtBox, QList<bool>{true});

    QCOMPARE(table()->rowCount(), channels);
    for (int i = 0; i < channels; ++i) {
        const Protocol4306A::Coefficients expected = m_sim->coefficients(i);
        QStringList cells;
        for (float value : expected)
            cells << QString::number(double(value), 'f', 8);
        QCOMPARE(row(table(), i).mid(1), cells);
    }
}

void tst_StandardizerReadOut::unitDoesNotOpen()
{
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    prepare(4, port);
    start();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, WorkerTimeout);
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QCOMPARE(m_dialogs->lastText(), QString("设备连接失败！"));
    QCOMPARE(m_dialogs->enabledAtBox, QList<bool>{true});
    QCOMPARE(row(table(), 0), QStringList{"101"} + Defaults);
}

void tst_StandardizerReadOut::failureAtThirdChannel()
{
    // Requests: handshake, channel 0, channel 1, channel 2 (silenced).
    connect(m_sim.get(), &Sim4306A::requestReceived, m_sim.get(), [this] {
        if (m_sim->requestCount() == 4)
            m_sim->setFault(Sim4306A::Fault::NoReply);
    });
    prepare(8, m_sim->tcpPort());
    start();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, WorkerTimeout);
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QCOMPARE(m_dialogs->lastText(), QString("获取序列号失败！"));
    QCOMPARE(m_dialogs->enabledAtBox, QList<bool>{true});
    for (int i = 0; i < 8; ++i)
        QCOMPARE(row(table(), i).mid(1), Defaults);
}

void tst_StandardizerReadOut::closeWaitsForTheWorker_data()
{
    QTest::addColumn<bool>("closeEvent");
    QTest::newRow("window closed") << true;
    QTest::newRow("dialog rejected") << false;
}

void tst_StandardizerReadOut::closeWaitsForTheWorker()
{
    QFETCH(bool, closeEvent);
    prepare(16, m_sim->tcpPort());
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    start();
    if (closeEvent)
        QVERIFY(!m_editor->close());
    else
        m_editor->reject();
    // Still open while the worker runs; it closes itself once the worker ends.
    QVERIFY(m_editor->isVisible());
    QVERIFY(m_editor->workerAlive());
    QTRY_VERIFY_WITH_TIMEOUT(!m_editor->isVisible(), WorkerTimeout);
    QVERIFY(!m_editor->workerAlive());
    QCOMPARE(m_editor->result(), int(QDialog::Rejected));
    // A read-out cut short by closing shows no message and fills nothing,
    // also once what the ended worker sent has been delivered.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_dialogs->seen.isEmpty());
    QCOMPARE(row(table(), 0).mid(1), Defaults);
    m_editor.reset();
}

void tst_StandardizerReadOut::connectionChosenInTheDialog()
{
    prepare(4, 0);
    m_editor->m_Parameter = DeviceParameter();
    const QString port = QString::number(m_sim->tcpPort());
    QString title;
    onNextModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        child<QComboBox>(dialog, "comboBox_Communication")->setCurrentText("网络");
        child<QLineEdit>(dialog, "lineEdit_Com")->setText("127.0.0.1");
        child<QLineEdit>(dialog, "lineEdit_BaudRate")->setText(port);
        child<QPushButton>(dialog, "pushButton_OK")->click();
    });
    child<QPushButton>(m_editor.get(), "pushButton_Device")->click();
    QCOMPARE(title, QString("通讯"));
    QCOMPARE(m_editor->m_Parameter.Name, QString("4306A"));
    QCOMPARE(m_editor->m_Parameter.Mode, QString("网络"));
    QCOMPARE(m_editor->m_Parameter.Port, port);
    QVERIFY(m_editor->workerAlive());
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, WorkerTimeout);
    QCOMPARE(m_dialogs->lastText(), QString("获取成功！"));
    QCOMPARE(row(table(), 3).at(1), QString::number(double(m_sim->coefficients(3)[0]), 'f', 8));

    // The choice is kept for the next read-out of this editor.
    onNextModal([&](QWidget *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_BaudRate")->text(), port);
    });
    child<QPushButton>(m_editor.get(), "pushButton_Device")->click();
    QVERIFY(!m_editor->workerAlive());
}

void tst_StandardizerReadOut::connectionDialogCancelled()
{
    prepare(4, m_sim->tcpPort());
    onNextModal([](QWidget *) {});
    child<QPushButton>(m_editor.get(), "pushButton_Device")->click();
    // No read-out started: no worker, and nothing said.
    QVERIFY(!m_editor->workerAlive());
    QVERIFY(child<QPushButton>(m_editor.get(), "pushButton_Device")->isEnabled());
    QVERIFY(m_dialogs->seen.isEmpty());
}

// The first read-out fails; the second starts as soon as the button is back.
// The first one's message is not left to arrive during the second: each
// shows its own with the button back, and the table holds what the second
// one read.
void tst_StandardizerReadOut::secondReadOutRightAfterTheFirst()
{
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    prepare(4, port);
    start();
    WhenEnabled second(m_dialogs->button, [this] {
        m_editor->m_Parameter.Port = QString::number(m_sim->tcpPort());
        start();
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 2, WorkerTimeout);
    QCOMPARE(m_dialogs->seen.at(0).text, QString("设备连接失败！"));
    QCOMPARE(m_dialogs->seen.at(1).text, QString("获取成功！"));
    QCOMPARE(m_dialogs->enabledAtBox, (QList<bool>{true, true}));
    QVERIFY(!m_editor->workerAlive());
    QCOMPARE(row(table(), 2).at(1), QString::number(double(m_sim->coefficients(2)[0]), 'f', 8));
}

// A read-out joined while its fill is still on its way (as joining a worker
// leaves it) is followed by one that cannot open the unit: the first one's
// values, arriving during the second, stay out of the table.
void tst_StandardizerReadOut::lateFillOfAJoinedReadOutDropped()
{
    // The unit answers from a thread of its own, so the first read-out ends
    // while this thread serves no event.
    ObjectThread<Sim4306A> unit([] {
        auto *sim = new Sim4306A(Sim4306A::Config());
        sim->listenTcp();
        return sim;
    });
    prepare(4, unit.object()->tcpPort());
    std::atomic_bool sent{false};
    connect(
        m_editor.get(), &StandardizerAdd::AddData_signals, m_editor.get(), [&sent] { sent = true; },
        Qt::DirectConnection);
    start();
    QElapsedTimer waited;
    waited.start();
    while (!sent && !waited.hasExpired(WorkerTimeout))
        QThread::msleep(5);
    QVERIFY(sent);
    m_editor->m_Worker.join();

    const quint16 port = closedPort();
    QVERIFY(port != 0);
    m_editor->m_Parameter.Port = QString::number(port);
    start();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->seen.size(), 1, WorkerTimeout);
    QCOMPARE(m_dialogs->lastText(), QString("设备连接失败！"));
    QVERIFY(!m_editor->workerAlive());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(row(table(), i).mid(1), Defaults);
}

QTEST_MAIN(tst_StandardizerReadOut)
#include "tst_standardizerreadout.moc"
