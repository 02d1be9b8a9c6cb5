// Smoke test on a real X server (Xvfb), on a database made by pcr-initdb.
//
// In process: the main window starts as in main(), the login dialog is
// answered from the keyboard, and the window appears on screen.
// The real program: its login window (or its database-failure box) appears,
// and closing it the way a window manager does ends the program with the
// status that tells the two apart. Windows of the child process are found
// and closed through the X protocol (xcb), so no extra tool is needed.

#include "Child.h"
#include "CloseRequest.h"
#include "core/ExitHook.h"
#include "core/FolderLock.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "TestSupport.h"
#include "core/Tool.h"
#include "UiSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <xcb/xcb.h>


using namespace UiSupport;

namespace {

const QString kPassword = "Smoke-Test-1";
const QString kAnswer = "smoke answer";

// The top-level windows of another process on the display.
class Display
{
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Display() { xcb_disconnect(m_connection); }

    bool isOpen() const { return m_root != 0; }

    // A mapped top-level window of the process with that title, or 0.
    xcb_window_t find(qint64 pid, const QString &title)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t window = children[i];
            if (mapped(window) && property(window, "_NET_WM_PID", XCB_ATOM_CARDINAL).toUInt() == pid
                && property(window, "_NET_WM_NAME", atom("UTF8_STRING")).toString() == title)
                found = window;
        }
        free(tree);
        return found;
    }

private:
    xcb_atom_t atom(const char *name) { return internAtom(m_connection, name); }

    bool mapped(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return result;
    }

    QVariant property(xcb_window_t window, const char *name, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1024), nullptr);
        QVariant result;
        if (reply && xcb_get_property_value_length(reply) > 0) {
            const char *value = static_cast<const char *>(xcb_get_property_value(reply));
            if (type == XCB_ATOM_CARDINAL)
                result = *reinterpret_cast<const quint32 *>(value);
            else
                result = QString::fromUtf8(value, xcb_get_property_value_length(reply));
        }
        free(reply);
        return result;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

// Waits for a window of the program, pumping nothing of our own.
xcb_window_t waitForWindow(Display &display, const QProcess &program, const QString &title)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && program.state() == QProcess::Running) {
        if (const xcb_window_t window = display.find(program.processId(), title))
            return window;
        QTest::qWait(100);
    }
    return 0;
}

} // namespace

class TestSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowAfterKeyboardLogin();
    void programEndsFromItsFirstWindow_data();
    void programEndsFromItsFirstWindow();
};

void TestSmoke::initTestCase()
{
    initPcrResources();
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestSmoke::mainWindowAfterKeyboardLogin()
{
    ScratchDir dir;
    QVERIFY(initDatabase(dir.path(), kPassword, kAnswer));
    QVERIFY(copyTranslations());
    ScriptedDialogs dialogs;
    ExitHook::reset();
    ExitHook::setHandler([](int) {});
    Tool::setWaitScale(0.01);

    // Type into the dialog as a user would, then press Return.
    bool typed = false;
    QTimer robot;
    QObject::connect(&robot, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *login = qobject_cast<Login *>(w);
            if (!login || !login->isVisible() || !QTest::qWaitForWindowExposed(login))
                continue;
            if (typed) {   // refused: give up rather than hang
                login->reject();
                return;
            }
            typed = true;
            QLineEdit *name = login->findChild<QComboBox *>("comboBox_UserName")->lineEdit();
            name->clear();
            QTest::keyClicks(name, "admin");
            auto *password = login->findChild<QLineEdit *>("lineEdit_UserPassword");
            QTest::keyClicks(password, kPassword);
            QTest::keyClick(password, Qt::Key_Return);
        }
    });
    robot.start(20);
    PCR window;
    robot.stop();

    QVERIFY(typed);
    QVERIFY(!ExitHook::pending());
    QVERIFY2(dialogs.seen.isEmpty(), qPrintable(dialogs.texts().join("; ")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("PCR仪校准系统软件"));
    QCOMPARE(window.currentIndex(), 0);
    QCOMPARE(window.findChild<QLabel *>("label_User")->text(), QStringLiteral("当前用户为：admin"));

    window.findChild<QAction *>("Action_AuditLog")->trigger();
    QCOMPARE(window.currentIndex(), 6);

    dialogs.pushButton(QMessageBox::Yes);
    QVERIFY(window.close());
    const QList<Tool::Struct_AuditLog> rows = auditRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().Details, QStringLiteral("退出软件。"));
    ExitHook::reset();
}

void TestSmoke::programEndsFromItsFirstWindow_data()
{
    QTest::addColumn<bool>("databaseFails");
    QTest::addColumn<bool>("folderTaken");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("status");
    QTest::newRow("login closed") << false << false << QStringLiteral("用户登录") << int(ExitHook::LoginCancelled);
    QTest::newRow("database failure acknowledged") << true << false << QStringLiteral("警告")
                                                   << int(ExitHook::DatabaseFailed);
    // Another program holds the working folder: said, and ended before the
    // login.
    QTest::newRow("second program on the folder") << false << true << QStringLiteral("警告")
                                                   << int(ExitHook::FolderInUse);
}

void TestSmoke::programEndsFromItsFirstWindow()
{
    QFETCH(bool, databaseFails);
    QFETCH(bool, folderTaken);
    QFETCH(QString, title);
    QFETCH(int, status);

    Display display;
    QVERIFY(display.isOpen());
    ScratchDir dir;
    QVERIFY(initDatabase(dir.path(), kPassword, kAnswer));
    QVERIFY(copyTranslations());
    if (databaseFails) {
        QVERIFY(QFile::remove("PCR.db3"));
        QVERIFY(QDir().mkdir("PCR.db3"));
    }
    FolderLock firstProgram(dir.path());
    if (folderTaken)
        QCOMPARE(firstProgram.take(), FolderLock::Result::Taken);

    Child program(dir.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(program.launch(buildFile("PCR/PCR")));

    const xcb_window_t window = waitForWindow(display, program, title);
    QVERIFY2(window, "the program's first window did not appear");
    QVERIFY(!display.find(program.processId(), QStringLiteral("PCR仪校准系统软件")));
    if (folderTaken)
        QVERIFY(!display.find(program.processId(), QStringLiteral("用户登录")));

    QVERIFY(requestClose(window));
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    if (folderTaken)
        QCOMPARE(firstProgram.holder(), qint64(QCoreApplication::applicationPid()));
}

QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
