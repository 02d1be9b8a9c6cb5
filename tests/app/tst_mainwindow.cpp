// The main window after the login: page switching with its refusals while a
// worker runs, the dialog actions, the settings page's signals, the language
// switch and the exit confirmation.

#include "core/DatabaseWatch.h"
#include "core/ExitHook.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "core/SampleStore.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Tool.h"
#include "UiSupport.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationLinear.h"
#include "CalibrationFixture.h"
#include "FakeCollection.h"
#include "widgets/SettingsPage.h"
#include "core/WorkerHost.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

using namespace UiSupport;

// A page whose worker the test starts and stops.
class StandIn : public WorkerHost
{
public:
    // The index is the one the page factory was called with, so a test can tell which page the
    // window asked for.
    explicit StandIn(int index) : index(index) {}
    // The flag alone decides this answer. Setting it makes the window treat the page as busy
    // without a thread having to run.
    bool workerAlive() const override { return running; }
    const int index;
    bool running = false;
};

// The window holds the page as a QWidget and the test reaches its StandIn side, so both bases are
// needed. page() crosses from one to the other with a dynamic_cast.
class StandInPage : public QWidget, public StandIn
{
public:
    StandInPage(int index, QWidget *parent) : QWidget(parent), StandIn(index) {}
};

// The settings page as the window sees it: backup settings in, database and
// language requests out.
class StandInSettings : public SettingsPage, public StandIn
{
    Q_OBJECT
public:
    // SettingsPage has to stay the first base: moc expects the QObject side of a class with
    // several bases to come first.
    StandInSettings(int index, QWidget *parent) : SettingsPage(parent), StandIn(index) {}
    void SetBackups(bool autoBackup, int cycle, QString path) override
    {
        // The three values are kept as one list, so a test compares them in a single step. An
        // empty list means the window has not passed any settings yet.
        backups = QVariantList{autoBackup, cycle, path};
    }
    // Counting the calls, not just noting one, lets languageSwitch() check that each switch
    // retranslates the page exactly once.
    void retranslateUi() override { ++retranslated; }
    QVariantList backups;
    int retranslated = 0;
};

namespace {

// QIcon has no comparison operator, so icons are compared by their pixels. Both sides must be
// rendered at the same size, here 50 by 50.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(50, 50).toImage();
}

// Closes the next modal dialog that opens and remembers its title.
struct ModalCloser
{
    // Stays empty when no dialog was closed, so comparing it with an expected title also proves
    // that a dialog opened.
    QString title;
    QTimer timer;
    // A modal dialog blocks the code that opened it but runs an event loop of its own, in which
    // this timer still fires. That is how the dialog gets closed while the triggering call has not
    // returned.
    ModalCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Visible dialogs are taken whether modal or not. If several are open in one round,
            // each is rejected and the title of the last one remains.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(w);
                if (dialog && dialog->isVisible()) {
                    title = dialog->windowTitle();
                    dialog->reject();
                }
            }
        });
        // The polling starts with the object, so it must be created before the action that opens
        // the dialog; afterwards would be too late, as that call waits for the dialog to end.
        timer.start(5);
    }
};

} // namespace

// init() and cleanup() run around each data row as well as each plain test, so each starts with a
// new database, an empty dialog record and a window on page 0. The page factory is static and
// outlives them: a test that replaces it has to put it back.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void switchPages_data();
    void switchPages();
    void samePageNotRebuilt();
    void refusedWhileRunning_data();
    void refusedWhileRunning();
    void leavingAfterRunStops();
    void probeCalibrationFromCalibrationPage();
    void dialogsOpenWhileRunning_data();
    void dialogsOpenWhileRunning();
    void settingsPageWiring();
    void languageSwitch();
    void heldNoticeLastsTheLock();
    void trainingShowsInTheTitle();
    void exitConfirmation_data();
    void exitConfirmation();
    void exitWithLinearityWindowOpen_data();
    void exitWithLinearityWindowOpen();
    void exitWithDataStillWaiting_data();
    void exitWithDataStillWaiting();
    void heldDatabaseWaitIsBounded_data();
    void heldDatabaseWaitIsBounded();
    void qtOwnTextsFollowTheLanguage();
    void realCalibrationRunHoldsThePage();
    void toolBarFitsDefaultWidth_data();
    void toolBarFitsDefaultWidth();

private:
    StandIn *page() const { return dynamic_cast<StandIn *>(m_window->currentPage()); }
    // The action is looked up by object name and not checked for null, so the name must exist in
    // the window. trigger() runs the connected slots before it returns, so results can be compared
    // on the next line.
    void trigger(const char *action) { m_window->findChild<QAction *>(action)->trigger(); }
    QString pageTitle() const { return m_window->findChild<QLabel *>("label_PageTitle")->text(); }

    // Declared in the order they are built. Members are destroyed in reverse, so the window goes
    // before the dialog script and the database it was started with.
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PCR> m_window;
};

void TestMainWindow::initTestCase()
{
    initPcrResources();
    Tool::setWaitScale(0.001);
    PCR::setPageFactory([](int index, const QString &, QWidget *parent) -> QWidget * {
        if (index == 7)
            return new StandInSettings(index, parent);
        return new StandInPage(index, parent);
    });
}

void TestMainWindow::init()
{
    ExitHook::reset();
    // By default the exit status is ignored. exitWithLinearityWindowOpen() puts a recording
    // handler in its place.
    ExitHook::setHandler([](int) {});
    // The order matters: the user needs the database, and the login needs the user, the language
    // setting and the translations. The name alice comes back later as the operator of the exit
    // entry.
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(Tool::addUesrManagement(userRow("alice", "secret")));
    Tool::writeSetting("SystemSet/Language", QStringLiteral("中文"));
    QVERIFY(copyTranslations());
    // In place before the window starts, so that a message box during start or login is recorded
    // too. The last check of this function relies on that.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = startLoggedIn(*m_db);
    QCOMPARE(m_window->currentIndex(), 0);
    QVERIFY(m_dialogs->seen.isEmpty());
}

void TestMainWindow::cleanup()
{
    // A test that fails half way returns with the flag still set; it is cleared so that the window
    // does not go down with a page that claims to be busy.
    if (page())
        page()->running = false;
    // Torn down in the reverse order of init(): the window first, while the database and the
    // dialog script still exist.
    m_window.reset();
    m_dialogs.reset();
    m_db.reset();
    ExitHook::reset();
}

void TestMainWindow::switchPages_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    // The stem of the image file. Electrometer, for example, stands for Electrometer_grey.png
    // while its page is open and Electrometer.png otherwise.
    QTest::addColumn<QString>("icon");
    QTest::newRow("measuring instruments") << "Action_Electrometer" << 1 << QStringLiteral("测温仪器管理")
                                           << "Electrometer";
    QTest::newRow("placement maps") << "Action_Layout" << 2 << QStringLiteral("布点图设置") << "Layout";
    QTest::newRow("calibration") << "Action_Calibration" << 3 << QStringLiteral("PCR仪设备校准") << "Calibrate";
    QTest::newRow("data export") << "Action_DataExport" << 4 << QStringLiteral("数据导出") << "DataExport";
    QTest::newRow("users") << "Action_Admin" << 5 << QStringLiteral("用户管理") << "Admin";
    QTest::newRow("audit log") << "Action_AuditLog" << 6 << QStringLiteral("审计日志") << "AuditLog";
    QTest::newRow("settings") << "Action_SystemSet" << 7 << QStringLiteral("系统设置") << "SystemSet";
    QTest::newRow("probe calibration") << "Action_StandardizerCalibration" << 8 << QStringLiteral("探头校准")
                                       << "Standardizer";
}

void TestMainWindow::switchPages()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, icon);

    // QPointer turns null when the widget is destroyed. No event loop runs before the check, so a
    // deletion put off with deleteLater() would still leave it set and fail the test.
    QPointer<QWidget> old = m_window->currentPage();
    trigger(qPrintable(action));

    QCOMPARE(m_window->currentIndex(), index);
    QVERIFY(old.isNull());   // the page left is deleted at once
    QCOMPARE(page()->index, index);
    QCOMPARE(pageTitle(), title);
    QVERIFY(m_dialogs->seen.isEmpty());
    auto *opened = m_window->findChild<QAction *>(action);
    QCOMPARE(iconImage(opened->icon()), iconImage(QIcon(":/PCR/Image/" + icon + "_grey.png")));
    // The window starts on page 0, so this is the action of the page just left. It must have its
    // normal icon back, or two actions would look open at once.
    auto *left = m_window->findChild<QAction *>("Action_RCRDevice");
    QCOMPARE(iconImage(left->icon()), iconImage(QIcon(":/PCR/Image/RCRDevice.png")));

    // Going back creates a fresh page.
    trigger("Action_RCRDevice");
    QCOMPARE(m_window->currentIndex(), 0);
    QCOMPARE(iconImage(opened->icon()), iconImage(QIcon(":/PCR/Image/" + icon + ".png")));
}

void TestMainWindow::samePageNotRebuilt()
{
    // The action below belongs to page 0, which is already open. The same widget has to remain,
    // without a message box.
    QWidget *before = m_window->currentPage();
    trigger("Action_RCRDevice");
    QCOMPARE(m_window->currentPage(), before);
    QVERIFY(m_dialogs->seen.isEmpty());
}

void TestMainWindow::refusedWhileRunning_data()
{
    QTest::addColumn<int>("runningPage");
    QTest::newRow("calibration running") << 3;
    QTest::newRow("probe calibration running") << 8;
    QTest::newRow("instrument connection test running") << 1;
}

void TestMainWindow::refusedWhileRunning()
{
    QFETCH(int, runningPage);
    // The flag can be set only after arriving, since it belongs to the new page. The start page is
    // idle and lets the switch through.
    m_window->ChangeWidget(runningPage);
    page()->running = true;
    QWidget *running = m_window->currentPage();
    const QString title = pageTitle();

    const char *pageActions[] = {"Action_SystemSet", "Action_RCRDevice", "Action_Electrometer",
                                 "Action_Layout", "Action_Calibration", "Action_DataExport",
                                 "Action_Admin", "Action_AuditLog", "Action_StandardizerCalibration"};
    // Counted over nine actions. The action of the open page is the one that may stay silent, so
    // eight refusals are expected whichever page is running.
    int refusals = 0;
    for (const char *action : pageActions) {
        const int before = m_dialogs->seen.size();
        trigger(action);
        QCOMPARE(m_window->currentPage(), running);
        QCOMPARE(m_window->currentIndex(), runningPage);
        QCOMPARE(pageTitle(), title);
        // Recognised by the missing box, not by name, so the same loop serves the three rows. The
        // total after the loop catches an action that is silent without being the page's own.
        if (m_dialogs->seen.size() == before)
            continue;   // its own action: nothing to do
        ++refusals;
        const Dialogs::Request &box = m_dialogs->seen.last();
        QCOMPARE(box.kind, Dialogs::Request::Information);
        // From page 3 the probe calibration has a refusal of its own, and it wins over the one
        // about the running device. From pages 8 and 1 the general text applies to the other
        // actions.
        if (runningPage == 3 && QByteArray(action) == "Action_StandardizerCalibration") {
            QCOMPARE(box.title, QStringLiteral("警告"));
            QCOMPARE(box.text, QStringLiteral("校准界面不允许打开设置！"));
        } else {
            QCOMPARE(box.title, QStringLiteral("提示"));
            QCOMPARE(box.text, QStringLiteral("设备正在运行中，请停止运行！"));
        }
    }
    QCOMPARE(refusals, 8);
}

void TestMainWindow::leavingAfterRunStops()
{
    trigger("Action_Calibration");
    page()->running = true;
    trigger("Action_DataExport");
    QCOMPARE(m_window->currentIndex(), 3);

    // The same action is tried again with only the flag changed, so the flag alone explains why it
    // was refused before. The earlier refusal must leave nothing behind that blocks this switch.
    page()->running = false;
    trigger("Action_DataExport");
    QCOMPARE(m_window->currentIndex(), 4);
    auto *calibration = m_window->findChild<QAction *>("Action_Calibration");
    QCOMPARE(iconImage(calibration->icon()), iconImage(QIcon(":/PCR/Image/Calibrate.png")));
}

void TestMainWindow::probeCalibrationFromCalibrationPage()
{
    trigger("Action_Calibration");
    QWidget *calibration = m_window->currentPage();
    // The worker is idle here, so this refusal depends on the page being left and not on a run.
    trigger("Action_StandardizerCalibration");
    QCOMPARE(m_window->currentPage(), calibration);
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(m_dialogs->seen[0].title, QStringLiteral("警告"));
    QCOMPARE(m_dialogs->seen[0].text, QStringLiteral("校准界面不允许打开设置！"));

    // With the audit log in between, the same action works: page 8 can be reached, just not
    // directly from page 3.
    trigger("Action_AuditLog");
    trigger("Action_StandardizerCalibration");
    QCOMPARE(m_window->currentIndex(), 8);
}

void TestMainWindow::dialogsOpenWhileRunning_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("cycle files") << "Action_CyclicFile" << QStringLiteral("步骤文件");
    QTest::newRow("probe files") << "Action_Standardizer" << QStringLiteral("探头管理");
    QTest::newRow("about box") << "Action_Help" << QStringLiteral("关于");
}

void TestMainWindow::dialogsOpenWhileRunning()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    trigger("Action_Calibration");
    page()->running = true;

    // Has to exist before the trigger, which returns only after the closer has rejected the
    // dialog.
    ModalCloser closer;
    trigger(qPrintable(action));
    QCOMPARE(closer.title, title);
    QCOMPARE(m_window->currentIndex(), 3);
    // The three windows are plain QDialogs and do not go through the scripted requests. An empty
    // record therefore means that no refusal was shown.
    QVERIFY(m_dialogs->seen.isEmpty());
}

void TestMainWindow::settingsPageWiring()
{
    Tool::writeSetting("Backups/AutoBackup", true);
    Tool::writeSetting("Backups/BackupsCycle", 3);
    Tool::writeSetting("Backups/BackupPath", "/srv/backups");
    m_window->ChangeWidget(0);
    // The stored values must be written before this call, and the page opened after it. The window
    // reads them here and passes them on to the settings page when that is created.
    m_window->ReadBackupSet();
    trigger("Action_SystemSet");
    auto *settings = dynamic_cast<StandInSettings *>(m_window->currentPage());
    QVERIFY(settings);
    QCOMPARE(settings->backups, (QVariantList{true, 3, QString("/srv/backups")}));

    QList<Tool::Struct_UesrManagement> users;
    // The signal is handled before emit returns. The failing query shows that the database is
    // really closed, and the one after the open signal that it is usable again with its single
    // user.
    emit settings->sp_SQListClose_signals();
    QVERIFY(!Tool::getUesrManagement(users, QString()));
    emit settings->sp_SQListOpen_signals();
    QVERIFY(Tool::getUesrManagement(users, QString()));
    QCOMPARE(users.size(), 1);
    QVERIFY(m_dialogs->seen.isEmpty());
}

void TestMainWindow::languageSwitch()
{
    trigger("Action_SystemSet");
    auto *settings = dynamic_cast<StandInSettings *>(m_window->currentPage());
    QVERIFY(settings);

    emit settings->sp_Language_signals("English");
    QCOMPARE(m_window->windowTitle(), QString("PCR Calibration System"));
    QCOMPARE(m_window->findChild<QAction *>("Action_SystemSet")->text(), QString("System Settings"));
    QCOMPARE(m_window->findChild<QAction *>("Action_CyclicFile")->toolTip(), QString("Cycle File Settings"));
    QCOMPARE(settings->retranslated, 1);
    // The status bar follows at once, not only after a restart.
    QCOMPARE(pageTitle(), QString("System Settings"));
    QCOMPARE(m_window->findChild<QLabel *>("label_Version")->text(),
             QString("<b>Vantor</b> PCR Calibration System V1.0.0"));
    // Only the beginning is compared, because the user's name follows it.
    QVERIFY(m_window->findChild<QLabel *>("label_User")->text().startsWith("Current user: "));
    // The open page keeps its grey icon.
    QCOMPARE(iconImage(m_window->findChild<QAction *>("Action_SystemSet")->icon()),
             iconImage(QIcon(":/PCR/Image/SystemSet_grey.png")));

    emit settings->sp_Language_signals(QStringLiteral("中文"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("PCR仪校准系统软件"));
    QCOMPARE(pageTitle(), QStringLiteral("系统设置"));
    QVERIFY(m_window->findChild<QLabel *>("label_User")->text().startsWith(QStringLiteral("当前用户为：")));
    QCOMPARE(settings->retranslated, 2);

    // The switches added no second status line: the one there tells of a
    // database held by another program.
    const QList<QLabel *> held = m_window->findChildren<QLabel *>("label_DatabaseHeld");
    QCOMPARE(held.size(), 1);
    QVERIFY(held[0]->isHidden());
    {
        // A second named connection to the same file plays the other program. The inner block ends
        // it and its query before removeDatabase(), which needs the connection to be out of use.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
        other.setDatabaseName(QSqlDatabase::database().databaseName());
        QVERIFY(other.open());
        QSqlQuery hold(other);
        // An ordinary write lock may still let readers in. The exclusive one blocks the read below
        // as well, and that failed read is what brings up the notice.
        QVERIFY(hold.exec("BEGIN EXCLUSIVE"));
        QList<Tool::Struct_PCRDevice> devices;
        QVERIFY(!Tool::getPCRDevice(devices, QString()));
        QVERIFY(hold.exec("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other program");
    // The lock is already gone, but the event loop has not run since, so the watch has had no
    // chance to take the notice down.
    QVERIFY(!held[0]->isHidden());
    QCOMPARE(held[0]->text(), QStringLiteral("数据库被占用，请稍后再试！"));
}

// The notice of a database held by another program stays as long as the
// lock does, however long, and goes by itself once the database reads again.
// The watch's looks, 1 s apart in the program, come every 10 ms here.
void TestMainWindow::heldNoticeLastsTheLock()
{
    DatabaseWatch &watch = DatabaseWatch::instance();
    watch.setLookMs(DatabaseWatch::DefaultLookMs / 100);
    // The watch is a single shared object, so the short interval would carry over into later
    // tests. The guard also restores it when a failed check leaves the function early.
    const auto restore = qScopeGuard([&watch] { watch.setLookMs(DatabaseWatch::DefaultLookMs); });
    QLabel *held = m_window->findChild<QLabel *>("label_DatabaseHeld");
    QVERIFY(held->isHidden());

    // Reads have to fail here too, because the notice is provoked by a read.
    Locker locker(m_db->file("PCR.db3"), Locker::Hold::Everything);
    QVERIFY(locker.ok());
    QList<Tool::Struct_PCRDevice> devices;
    QVERIFY(!Tool::getPCRDevice(devices, QString()));
    QVERIFY(!held->isHidden());
    // Well past the ten seconds after which the notice used to go.
    QVERIFY(waitUntil([&watch] { return watch.looks() >= 15; }, 10000));
    QVERIFY(!held->isHidden());
    QCOMPARE(held->text(), QStringLiteral("数据库被占用，请稍后再试！"));

    QVERIFY(locker.release());
    // The notice goes away in a later look of the watch, so the event loop has to run before this
    // can become true.
    QTRY_VERIFY(held->isHidden());
    QVERIFY(!watch.held());
}

// A program started for simulator training says so in its title, in
// either language.
void TestMainWindow::trainingShowsInTheTitle()
{
    // init() has already opened a window at normal pace. It is dropped and opened again after the
    // scale is set, so that the title is tested as built at start.
    m_window.reset();
    Tool::setTrainingScale(0.05);
    // The scale is static, so leaving it at 0.05 would change the title and the timing of the
    // tests that follow.
    const auto atTruePace = qScopeGuard([] { Tool::setTrainingScale(1.0); });
    m_window = startLoggedIn(*m_db);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("PCR仪校准系统软件（训练模式：时间×0.05）"));

    trigger("Action_SystemSet");
    auto *settings = dynamic_cast<StandInSettings *>(m_window->currentPage());
    QVERIFY(settings);
    emit settings->sp_Language_signals("English");
    QCOMPARE(m_window->windowTitle(), QString("PCR Calibration System (training: time ×0.05)"));
    emit settings->sp_Language_signals(QStringLiteral("中文"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("PCR仪校准系统软件（训练模式：时间×0.05）"));
}

void TestMainWindow::exitConfirmation_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("No keeps the window") << false << int(QMessageBox::No) << false;
    QTest::newRow("Yes closes") << false << int(QMessageBox::Yes) << true;
    // The queued Yes is not used in this row: the refusal is an information box and the question
    // does not come up.
    QTest::newRow("refused while a worker runs") << true << int(QMessageBox::Yes) << false;
}

void TestMainWindow::exitConfirmation()
{
    QFETCH(bool, running);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    trigger("Action_Calibration");
    page()->running = running;
    m_window->show();
    // Queued beforehand, because the question is asked and answered inside close().
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));

    QCOMPARE(m_window->close(), closed);
    QCOMPARE(m_window->isVisible(), !closed);

    // One box in each row: while a worker runs, the refusal replaces the question instead of
    // coming before or after it.
    QCOMPARE(m_dialogs->seen.size(), 1);
    const Dialogs::Request &box = m_dialogs->seen[0];
    if (running) {
        QCOMPARE(box.kind, Dialogs::Request::Information);
        QCOMPARE(box.text, QStringLiteral("设备正在运行中，请停止运行！"));
    } else {
        QCOMPARE(box.kind, Dialogs::Request::Question);
        QCOMPARE(box.title, QStringLiteral("退出程序"));
        QCOMPARE(box.text, QStringLiteral("确认退出程序"));
        // Enter on the question keeps the program running.
        QCOMPARE(box.defaultButton, QMessageBox::No);
    }
    const QList<Tool::Struct_AuditLog> rows = auditRows();
    // A confirmed exit adds one entry to that of the login, making two. After a No or a refusal
    // the login's entry stays alone.
    QCOMPARE(rows.size(), closed ? 2 : 1);   // the login's entry comes first
    if (closed) {
        QCOMPARE(rows.last().Details, QStringLiteral("退出软件。"));
        QCOMPARE(rows.last().Type, QStringLiteral("用户管理-登录"));
        QCOMPARE(rows.last().Operator, QString("alice"));
    }
}

// A linearity window still waiting for its values: the exit asks before it
// drops them, with No as the default; Yes ends the program even though that
// window would keep the event loop going.
void TestMainWindow::exitWithLinearityWindowOpen_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("No keeps both windows") << int(QMessageBox::No) << false;
    QTest::newRow("Yes ends the program") << int(QMessageBox::Yes) << true;
}

void TestMainWindow::exitWithLinearityWindowOpen()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QList<int> exits;
    ExitHook::setHandler([&exits](int status) { exits << status; });
    CalibrationLinear linear;
    linear.SetData(QStringLiteral("项目一"));
    linear.show();
    m_window->show();
    // The answers are used in the order they are queued: Yes to the general exit question, then
    // the row's answer to the one about the linearity data. Without the first Yes the second
    // question would not be reached.
    m_dialogs->pushButton(QMessageBox::Yes);
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    QCOMPARE(m_window->close(), closed);
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("确认退出程序"),
                                              QStringLiteral("样本线性数据尚未保存，退出将丢失这些数据，确认退出程序？")}));
    QCOMPARE(m_dialogs->seen.last().defaultButton, QMessageBox::No);
    // A confirmed exit calls the hook exactly once with status 0, and a No does not call it at
    // all.
    QCOMPARE(exits, closed ? QList<int>{0} : QList<int>{});
    // Two truth values are compared, so one line checks both rows: the exit entry is the last one
    // exactly when the program ended.
    QCOMPARE(auditRows().last().Details == QStringLiteral("退出软件。"), closed);
    QVERIFY(linear.isVisible());   // the program ends with it, or it stays
}

// Entries the database has not taken yet (another program holds its lock),
// or only the exit's own entry that meets the lock: the exit names the loss,
// No is its default, and No keeps them waiting. The exit entry is stored only
// when the program really ends: after a No it never reaches the trail, not
// even once the lock is gone.
void TestMainWindow::exitWithDataStillWaiting_data()
{
    QTest::addColumn<bool>("entryWaiting");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("entry waiting: No keeps the program") << true << int(QMessageBox::No) << false;
    QTest::newRow("entry waiting: Yes ends it") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("lock only: No keeps the program") << false << int(QMessageBox::No) << false;
    QTest::newRow("lock only: Yes ends it") << false << int(QMessageBox::Yes) << true;
}

void TestMainWindow::exitWithDataStillWaiting()
{
    QFETCH(bool, entryWaiting);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    // Short times keep the test quick and let several retries fall into its span, which the check
    // at the question depends on.
    SampleStore::instance().setLockWaitMs(50);
    SampleStore::instance().setRetryMs(20);
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    const QString waitingEntry = QStringLiteral("停止校准，保存数据。");
    // With the lock held the entry cannot be stored and waits in SampleStore, which gives the
    // count of 1 below.
    if (entryWaiting)
        Tool::SaveAuditLog(Tool::Audit::Calibrate, waitingEntry);
    const int before = SampleStore::instance().pending();
    QCOMPARE(before, entryWaiting ? 1 : 0);

    m_window->show();
    m_dialogs->pushButton(QMessageBox::Yes);
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    // The retries go on while the question is open: nothing of the exit may
    // be waiting to be written by then.
    int pendingAtQuestion = -1;
    m_dialogs->onRequest = [&pendingAtQuestion](const Dialogs::Request &) {
        pendingAtQuestion = SampleStore::instance().pending();
    };
    QCOMPARE(m_window->close(), closed);
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("确认退出程序"),
                                              QStringLiteral("仍有数据未能保存，退出将丢失这些数据，确认退出程序？")}));
    QCOMPARE(m_dialogs->seen.last().defaultButton, QMessageBox::No);
    QCOMPARE(pendingAtQuestion, before);
    // Yes adds the exit's own entry to those waiting: 1 becomes 2, or 0 becomes 1 in the rows with
    // the lock only. After No the count is unchanged.
    QCOMPARE(SampleStore::instance().pending(), before + (closed ? 1 : 0));   // with the exit's own entry

    QVERIFY(locker.release());
    // The store writes the waiting entries in its timed retries, so the event loop must run until
    // none is left. Reading the trail earlier could miss them.
    QTRY_COMPARE(SampleStore::instance().pending(), 0);
    const QStringList details = [] {
        QStringList out;
        for (const Tool::Struct_AuditLog &row : auditRows())
            out << row.Details;
        return out;
    }();
    QCOMPARE(details.contains(QStringLiteral("退出软件。")), closed);
    // Being last also fixes the order: an entry that waited before the exit is stored ahead of it.
    // With the lock only and a No, the login's entry is still the last one.
    QCOMPARE(details.last(), closed ? QStringLiteral("退出软件。")
                                    : entryWaiting ? waitingEntry : QStringLiteral("用户登录。"));
}

void TestMainWindow::heldDatabaseWaitIsBounded_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("as opened at start") << QString();
    QTest::newRow("reopened after a restore") << "restore";
    QTest::newRow("after the store's retries") << "retries";
}

// Another program holds the database: a statement on the window's own
// connection waits a moment for the lock (so that a brief one passes
// unnoticed), then fails, well before a frozen window would be noticed. The
// real wait is measured, whatever the connection was told.
void TestMainWindow::heldDatabaseWaitIsBounded()
{
    QFETCH(QString, before);
    // Closing and reopening sets up the connection again, and the limit on waiting must survive
    // that. It is done before the lock is taken, so that only the timed statement meets it.
    if (before == "restore") {
        trigger("Action_SystemSet");
        auto *settings = dynamic_cast<StandInSettings *>(m_window->currentPage());
        QVERIFY(settings);
        emit settings->sp_SQListClose_signals();
        emit settings->sp_SQListOpen_signals();
    }
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    // This case needs the lock first: without it the entry would be stored at once and there would
    // be nothing to retry.
    if (before == "retries") {
        SampleStore::instance().setRetryMs(20);
        Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("开始校准。"));
        QCOMPARE(SampleStore::instance().pending(), 1);
        auto *retry = SampleStore::instance().findChild<QTimer *>(QStringLiteral("retry"));
        QVERIFY(retry);
        int retries = 0;
        // Serves as the context of the connection. When the block ends it is destroyed before the
        // counter, so the timer cannot call the lambda with a dangling reference.
        QObject counting;
        connect(retry, &QTimer::timeout, &counting, [&retries] { ++retries; });
        // The second timeout can come only after the first has been handled, so at least one full
        // retry has been through by then.
        QVERIFY(waitUntil([&retries] { return retries >= 2; }, 10000));
    }

    QSqlQuery write(QSqlDatabase::database());
    QElapsedTimer waited;
    waited.start();
    // IMMEDIATE asks for the write lock at once, where a plain BEGIN would put it off until the
    // first write. The whole wait thus falls into this one timed statement.
    QVERIFY(!write.exec(QStringLiteral("BEGIN IMMEDIATE")));
    const qint64 ms = waited.elapsed();
    QCOMPARE(write.lastError().nativeErrorCode(), QStringLiteral("5"));   // SQLITE_BUSY
    // Under 100 ms the statement would hardly have waited for a brief lock, and from 2000 ms on
    // the window would seem frozen. The 5000 ms that Qt's SQLite driver uses by default would fail
    // here.
    QVERIFY2(ms >= 100 && ms < 2000, qPrintable(QStringLiteral("waited %1 ms").arg(ms)));

    QVERIFY(locker.release());
    // Lets the entry from the retries case reach this test's database before cleanup() removes it.
    QTRY_COMPARE(SampleStore::instance().pending(), 0);
}

// Qt's own texts (standard buttons) are in the chosen language too.
void TestMainWindow::qtOwnTextsFollowTheLanguage()
{
    // translate() returns the source text when no translator knows it. The Chinese word thus
    // proves that Qt's own translation is loaded, and the English one below that it no longer
    // applies.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    trigger("Action_SystemSet");
    auto *settings = dynamic_cast<StandInSettings *>(m_window->currentPage());
    QVERIFY(settings);
    emit settings->sp_Language_signals("English");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    emit settings->sp_Language_signals(QStringLiteral("中文"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

// The real calibration page, not a stand-in: while its run is under way, and
// while a stopped worker is still ending, neither a page switch nor the exit
// takes the page away.
void TestMainWindow::realCalibrationRunHoldsThePage()
{
    QVERIFY(CalibrationFixture::addRegisters());
    FakeCollection *unit = nullptr;
    // The page creates its collection through this factory, which also hands the test a pointer
    // for controlling it. The lambda refers to a local variable, so the factory must be removed
    // before the test ends.
    Calibration::setCollectionFactory([&unit] { return unit = new FakeCollection; });
    PCR::setPageFactory([](int index, const QString &, QWidget *parent) -> QWidget * {
        if (index == 3)
            return new Calibration(parent);
        return new StandInPage(index, parent);
    });
    m_window->ChangeWidget(3);
    auto *calibration = qobject_cast<Calibration *>(m_window->currentPage());
    QVERIFY(calibration);
    QVERIFY(unit);
    // Set before the start button is pressed, or the worker could be past its first reading
    // already.
    unit->holdAtRead = 0;   // the first reading waits until released
    CalibrationFixture::fillForm(*calibration, QStringLiteral("项目一"), QTime(1, 0, 0), QStringLiteral("5"));
    CalibrationFixture::press(*calibration);
    QVERIFY(calibration->Running);
    // Running is set by the press, but the worker needs a moment to get to its reading. From here
    // on it is known to be held there.
    QTRY_VERIFY(unit->holding);

    // A failed comparison in here leaves only the lambda. The test is marked as failed but goes on
    // with the next step.
    const auto refused = [&](const char *action) {
        const int before = m_dialogs->seen.size();
        trigger(action);
        QCOMPARE(m_window->currentPage(), static_cast<QWidget *>(calibration));
        QCOMPARE(m_dialogs->seen.size(), before + 1);
        QCOMPARE(m_dialogs->seen.last().text, QStringLiteral("设备正在运行中，请停止运行！"));
    };
    refused("Action_RCRDevice");
    m_window->show();
    QVERIFY(!m_window->close());
    QCOMPARE(m_dialogs->seen.last().text, QStringLiteral("设备正在运行中，请停止运行！"));

    // Stopped and saved, but the worker is still inside its reading.
    m_dialogs->pushButton(QMessageBox::Save);
    CalibrationFixture::press(*calibration);
    // Running is already false while the worker still exists. The refusal that follows shows that
    // the window goes by workerAlive() and not by this flag.
    QVERIFY(!calibration->Running);
    refused("Action_Layout");

    unit->release();
    // The worker ends only after its reading returns, so this has to be waited for. After that the
    // same kind of switch goes through.
    QTRY_VERIFY(!calibration->workerAlive());
    trigger("Action_RCRDevice");
    QCOMPARE(m_window->currentIndex(), 0);
    Calibration::setCollectionFactory(nullptr);
    initTestCase();   // the stand-in pages again
}

// At the default width every toolbar action is on the bar, in either
// language; none hides behind the extension arrow.
void TestMainWindow::toolBarFitsDefaultWidth_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << QStringLiteral("中文");
    QTest::newRow("English") << QStringLiteral("English");
}

void TestMainWindow::toolBarFitsDefaultWidth()
{
    QFETCH(QString, language);
    trigger("Action_SystemSet");
    auto *settings = dynamic_cast<StandInSettings *>(m_window->currentPage());
    QVERIFY(settings);
    // The language is changed through the settings page, the way a user does it, so the bar is
    // measured with the texts that a switch really leaves on it.
    emit settings->sp_Language_signals(language);
    // Shown first: a window is fitted to the (small) test screen when it
    // is shown; the default width is then given by hand.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->resize(1299, 800);
    QToolBar *bar = m_window->findChild<QToolBar *>("toolBar");
    QVERIFY(bar);
    // Gives the bar the chance to lay itself out for the new width. Visibility read before that
    // could still be that of the old size.
    QApplication::processEvents();
    // This is Qt's internal name for the arrow button. A missing button is accepted, so the loop
    // below checks the actions themselves and does not depend on the name.
    QToolButton *more = bar->findChild<QToolButton *>("qt_toolbar_ext_button");
    QVERIFY(!more || !more->isVisible());
    for (QAction *action : bar->actions())
        QVERIFY2(bar->widgetForAction(action) && bar->widgetForAction(action)->isVisible(),
                 qPrintable(action->text()));
    // Translators are installed for the whole application, not for this window, so the language is
    // set back to the one the other tests expect.
    emit settings->sp_Language_signals(QStringLiteral("中文"));
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included because
// classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
