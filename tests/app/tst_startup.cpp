// The start-up sequence of the main window: the database failure, a login
// that is not accepted, and a successful start with its first page, status
// bar, toolbar, timers, translation and log clean-up.

#include "core/ExitHook.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Tool.h"
#include "UiSupport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QScreen>
#include <QtTest>

using namespace UiSupport;

namespace {
// Rendered to pixels because QIcon has no comparison of its own. The 50 x 50 size is the toolbar's
// icon size, so startsOnFirstPage() compares the pictures at the size the user sees.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(50, 50).toImage();
}
} // namespace

// The start-up runs inside the PCR constructor, dialogs included, so each test prepares its files,
// settings and robot before it constructs the window and checks the outcome afterwards. The exit
// request, the current user and the scripted dialogs are shared state, which init() renews for
// every test and data row.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void databaseFailure();
    void unreadableDatabase_data();
    void unreadableDatabase();
    void loginNotAccepted_data();
    void loginNotAccepted();
    void startsOnFirstPage();
    void oldLogsRemovedAfterLogin();
    void translation_data();
    void translation();
    void clockShowsTime();

private:
    void addAlice(ScratchDatabase &db);
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestStartup::initTestCase()
{
    initPcrResources();
    Tool::setWaitScale(0.001);
}

// Runs before every data row too, so no user or exit request carries over from the previous start.
void TestStartup::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
    Tool::CurrentUser = Tool::Struct_UesrManagement();
    ExitHook::reset();
    // With a handler that does nothing, a requested exit leaves the test running, and pending()
    // and status() can be read after the constructor returns.
    ExitHook::setHandler([](int) {});
}

void TestStartup::cleanup()
{
    ExitHook::reset();
    m_dialogs.reset();
}

// Needs an open database. The language is set because most tests compare Chinese texts; without a
// setting the window comes up in English, as the "no setting" row of translation() shows.
void TestStartup::addAlice(ScratchDatabase &db)
{
    QVERIFY(db.isOpen());
    QVERIFY(Tool::addUesrManagement(userRow("alice", "secret")));
    Tool::writeSetting("SystemSet/Language", QStringLiteral("中文"));
}

void TestStartup::databaseFailure()
{
    ScratchDir dir;
    QVERIFY(QDir().mkdir("PCR.db3"));   // a folder cannot be opened as the database
    // No login is expected here. The robot is there to answer one that appears by mistake, and
    // sawLogin() then fails the test.
    LoginRobot robot(LoginRobot::Cancel);
    PCR window;

    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(m_dialogs->seen[0].kind, Dialogs::Request::Information);
    QCOMPARE(m_dialogs->seen[0].title, QStringLiteral("警告"));
    QCOMPARE(m_dialogs->seen[0].text, QStringLiteral("打开数据库失败！"));
    QVERIFY(!robot.sawLogin());
    QVERIFY(ExitHook::pending());
    QCOMPARE(ExitHook::status(), int(ExitHook::DatabaseFailed));
    // The constructor returns even though an exit was requested, and -1 shows that no page was
    // opened on the way.
    QCOMPARE(window.currentIndex(), -1);
}

void TestStartup::unreadableDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");   // in the log line after the message
    QTest::newRow("garbage") << "garbage" << "not an SQLite database";
    QTest::newRow("empty") << "empty" << "is empty";
    QTest::newRow("truncated") << "truncated" << "cut short";
    QTest::newRow("missing tables") << "tables" << "tables missing";
    QTest::newRow("no file") << "none" << "not found";
}

// Such a file used to open, and the login then said the user name was wrong.
void TestStartup::unreadableDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ScratchDir dir;
    // These two kinds begin as a real database with a user in it and are damaged afterwards; the
    // other kinds never were a database.
    if (kind == "truncated" || kind == "tables") {
        {
            ScratchDatabase db;
            addAlice(db);
            QSqlQuery query;
            if (kind == "tables") {
                // The file remains a valid SQLite database that opens normally, so only a look at
                // its list of tables can tell that something is wrong.
                for (const QString &table : {"Calibration", "CalibrationData", "AuditLog"})
                    QVERIFY(query.exec("DROP TABLE " + table));
            } else {
                // Padding: 200 rows of 1000 characters add about 200,000 characters, so cutting
                // the file in half takes away many whole pages.
                QVERIFY(query.prepare("INSERT INTO AuditLog (Time, Details) VALUES ('t', ?)"));
                for (int i = 0; i < 200; ++i) {
                    query.addBindValue(QString(1000, QLatin1Char('a' + i % 26)));
                    QVERIFY(query.exec());
                }
            }
            // Closed before the copy, so that the copied file holds everything written above.
            db.close();
            QVERIFY(QFile::copy(db.file("PCR.db3"), dir.file("PCR.db3")));
        }
        if (kind == "truncated") {
            QFile file(dir.file("PCR.db3"));
            // The SQLite header sits at the start of the file and survives the cut. The file still
            // looks like a database by its first bytes, but is shorter than its contents require.
            QVERIFY(file.resize(file.size() / 2));
        }
    } else if (kind != "none") {
        // Opening for writing creates the file, which is all that "empty" needs: zero bytes.
        // "none" skips this branch and leaves the folder without a file.
        QFile file(dir.file("PCR.db3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "garbage") {
            // A fixed pattern, the same on every run. It begins 0, 138, 25 (7919 % 251 = 138,
            // 15838 % 251 = 25), which is not the SQLite signature.
            for (int i = 0; i < 8192; ++i)
                file.putChar(char((i * 7919) % 251));
        }
    }
    // Must exist before the window, since the line it has to catch is logged during construction.
    MessageCapture capture;
    LoginRobot robot(LoginRobot::Cancel);
    PCR window;

    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(m_dialogs->seen[0].text, QStringLiteral("打开数据库失败！"));
    QVERIFY(!robot.sawLogin());
    QCOMPARE(ExitHook::status(), int(ExitHook::DatabaseFailed));
    const QStringList logged = capture.messages.filter(QStringLiteral("打开数据库失败！"));
    // The box shows the same text for every kind; only the log line tells the reasons apart, and
    // it is written once.
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains(reason), qPrintable(logged.first()));
    if (kind == "none")
        QVERIFY(!QFile::exists(dir.file("PCR.db3")));   // not created empty
}

void TestStartup::loginNotAccepted_data()
{
    // The enum value travels as an int, a type QtTest already knows, and is cast back in the test.
    QTest::addColumn<int>("action");
    QTest::newRow("cancel") << int(LoginRobot::Cancel);
    QTest::newRow("close button") << int(LoginRobot::Close);
    QTest::newRow("escape") << int(LoginRobot::Escape);
}

void TestStartup::loginNotAccepted()
{
    QFETCH(int, action);
    ScratchDatabase db;
    addAlice(db);
    // The test's own connection is closed first, so the window opens the database file itself.
    db.close();

    LoginRobot robot{LoginRobot::Action(action)};
    PCR window;

    QVERIFY(robot.sawLogin());
    QVERIFY(ExitHook::pending());
    QCOMPARE(ExitHook::status(), int(ExitHook::LoginCancelled));
    QCOMPARE(window.currentIndex(), -1);
    QVERIFY(!window.currentPage());
    QVERIFY(!window.findChild<QLabel *>("label_User"));
    QVERIFY(!window.findChild<QTimer *>("backupTimer"));
    // A login that was not accepted leaves no trace in the audit log, whereas an accepted one
    // writes a row, see startsOnFirstPage().
    QVERIFY(auditRows().isEmpty());
}

void TestStartup::startsOnFirstPage()
{
    ScratchDatabase db;
    addAlice(db);
    auto window = startLoggedIn(db);

    QVERIFY(!ExitHook::pending());
    QCOMPARE(window->currentIndex(), 0);
    QVERIFY(window->currentPage());
    QVERIFY(window->centralWidget()->isAncestorOf(window->currentPage()));
    QCOMPARE(window->windowTitle(), QStringLiteral("PCR仪校准系统软件"));
    // The form's size where the screen allows it, never below the minimum
    // that a 1024 x 700 screen holds.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The order matters: the minimum is applied last and wins. A 1024 x 700 screen gives 1024 x
    // 700; an 800 x 600 screen gives 800 x 600 first, then 960 x 600.
    QCOMPARE(window->size(), QSize(1299, 779).boundedTo(screen).expandedTo(QSize(960, 600)));
    QCOMPARE(window->minimumSize(), QSize(960, 600));
    QVERIFY(window->autoFillBackground());
    QCOMPARE(window->palette().color(QPalette::Window), QColor(245, 245, 245));

    QCOMPARE(window->findChild<QLabel *>("label_PageTitle")->text(), QStringLiteral("PCR仪设备管理"));
    QCOMPARE(window->findChild<QLabel *>("label_User")->text(), QStringLiteral("当前用户为：alice"));
    // Still empty because the clock timer first fires after a second; clockShowsTime() waits for
    // that.
    QVERIFY(window->findChild<QLabel *>("label_Time")->text().isEmpty());
    QVERIFY(!window->findChild<QLabel *>("label_Version")->text().isEmpty());

    auto *backup = window->findChild<QTimer *>("backupTimer");
    QVERIFY(backup && backup->isActive());
    // Five minutes, in milliseconds.
    QCOMPARE(backup->interval(), 300000);
    auto *clock = window->findChild<QTimer *>("clockTimer");
    QVERIFY(clock && clock->isActive());
    QCOMPARE(clock->interval(), 1000);

    auto *toolBar = window->findChild<QToolBar *>("toolBar");
    QCOMPARE(toolBar->iconSize(), QSize(50, 50));
    QVERIFY(!toolBar->isMovable());
    QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // 16 px where the screen has the room; on a narrow screen (this one is
    // 800 px wide) smaller, down to 12 px, so that every button shows.
    const int textSize = toolBar->font().pixelSize();
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width();
    QVERIFY2(textSize >= 12 && textSize <= 16, qPrintable(QString::number(textSize)));
    // The width is checked only for sizes in between: 14 px must make the toolbar fit, while 12 px
    // is the floor and passes even if it does not.
    QVERIFY(textSize == 16 || textSize == 12 || toolBar->sizeHint().width() <= room);
    QCOMPARE(toolBar->actions().size(), 12);
    QCOMPARE(toolBar->actions().first()->objectName(), QString("Action_SystemSet"));
    QCOMPARE(toolBar->actions().last()->objectName(), QString("Action_Help"));

    auto *first = window->findChild<QAction *>("Action_RCRDevice");
    // The action of the page on show has the grey picture, the others their normal one.
    QCOMPARE(iconImage(first->icon()), iconImage(QIcon(":/PCR/Image/RCRDevice_grey.png")));
    auto *other = window->findChild<QAction *>("Action_Layout");
    QCOMPARE(iconImage(other->icon()), iconImage(QIcon(":/PCR/Image/Layout.png")));

    const QList<Tool::Struct_AuditLog> rows = auditRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Details, QStringLiteral("用户登录。"));
    QCOMPARE(Tool::CurrentUser.Name, QString("alice"));
}

void TestStartup::oldLogsRemovedAfterLogin()
{
    ScratchDatabase db;
    addAlice(db);
    // Three days old, so it has to survive the clean-up that removes the 2020 file.
    const QString recent = "log_" + QDate::currentDate().addDays(-3).toString("yyyy-MM-dd") + ".log";
    for (const QString &name : {QString("log_2020-01-01.log"), recent}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    {
        // The block destroys the cancelled window before the second start begins.
        db.close();
        LoginRobot robot(LoginRobot::Cancel);
        PCR cancelled;
        QVERIFY(QFile::exists("log_2020-01-01.log"));   // only a successful login cleans up
    }
    // The cancelled start left an exit request behind. It is cleared and the handler set again, as
    // in init(), before the login that succeeds.
    ExitHook::reset();
    ExitHook::setHandler([](int) {});
    auto window = startLoggedIn(db);
    QCOMPARE(window->currentIndex(), 0);
    QVERIFY(!QFile::exists("log_2020-01-01.log"));
    QVERIFY(QFile::exists(recent));
}

void TestStartup::translation_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("actionText");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("user");
    QTest::newRow("Chinese") << QStringLiteral("中文") << QStringLiteral("PCR仪校准系统软件")
                             << QStringLiteral("设备管理") << QStringLiteral("PCR仪设备管理")
                             << QStringLiteral("当前用户为：alice");
    QTest::newRow("English") << "English" << "PCR Calibration System" << "Instruments"
                             << "PCR Instrument Management" << "Current user: alice";
    // An empty language stands for a missing config.ini and expects the same texts as English.
    QTest::newRow("no setting") << "" << "PCR Calibration System" << "Instruments" << "PCR Instrument Management"
                                << "Current user: alice";
}

void TestStartup::translation()
{
    QFETCH(QString, language);
    ScratchDatabase db;
    addAlice(db);
    QVERIFY(copyTranslations());
    // addAlice() has already written a language, so the file has to go to get a start without one.
    // Either way the setting must be final before the window is constructed.
    if (language.isEmpty())
        QFile::remove("config.ini");
    else
        Tool::writeSetting("SystemSet/Language", language);

    auto window = startLoggedIn(db);
    QFETCH(QString, title);
    QFETCH(QString, actionText);
    QFETCH(QString, pageTitle);
    QCOMPARE(window->currentIndex(), 0);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->findChild<QAction *>("Action_RCRDevice")->text(), actionText);
    QCOMPARE(window->findChild<QLabel *>("label_PageTitle")->text(), pageTitle);
    QFETCH(QString, user);
    QCOMPARE(window->findChild<QLabel *>("label_User")->text(), user);
}

void TestStartup::clockShowsTime()
{
    ScratchDatabase db;
    addAlice(db);
    auto window = startLoggedIn(db);
    auto *clock = window->findChild<QLabel *>("label_Time");
    // The macro keeps the event loop running while it waits, without which the timer could not
    // fire. Three seconds leave room for a one-second interval.
    QTRY_VERIFY_WITH_TIMEOUT(!clock->text().isEmpty(), 3000);
    // fromString() gives an invalid date for text that does not match the pattern, so this checks
    // the format and not the time itself.
    QVERIFY(QDateTime::fromString(clock->text(), "yyyy-MM-dd hh:mm:ss").isValid());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
