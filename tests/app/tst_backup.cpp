// The automatic backup on the main window's timer, read with an injected
// clock, and closing and reopening the database around a restore.

#include "core/Backup.h"
#include "core/Clock.h"
#include "core/ExitHook.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "core/Schema.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Tool.h"
#include "UiSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace UiSupport;

namespace {
// The moment the clock stands still at. The rows of tick_data and the expected names and times are
// written out relative to it, so moving it means rewriting them too: 14:07:30 gives 14_07 in the
// file name and "2024-03-05 14:07:30" in the stored setting.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 30));
// The name keeps the minute and drops the seconds, so two backups within one minute would claim
// the same file. The "same-minute file kept" row rests on that.
const QString kBackupName = "2024_03_05_14_07_PCR.db3";

// A database file with the ten tables and one user, made beside the live one.
bool makeDatabase(const QString &file, const QString &user)
{
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "replacement");
        other.setDatabaseName(file);
        ok = other.open() && Schema::create(other);
        QSqlQuery insert(other);
        // The name is pasted into the SQL text, so it must not contain a quote. The row skips the
        // table functions and leaves the other columns unset, which is enough for tests that read
        // back the name.
        ok = ok && insert.exec(QString("INSERT INTO UesrManagement (Name, Password) VALUES ('%1', 'pw')").arg(user));
        other.close();
    }
    // Both the connection handle and the query have gone out of scope with the block above. Qt
    // warns when a connection is removed while something still uses it, so the inner braces have
    // to stay.
    QSqlDatabase::removeDatabase("replacement");
    return ok;
}

// The user names in a backup, read on a connection of its own.
QStringList usersIn(const QString &file)
{
    // A file that cannot be opened, or that has no user table, gives an empty list. Comparing with
    // {"alice"} therefore also proves that the copy is a readable database.
    QStringList names;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "backup");
        copy.setDatabaseName(file);
        QSqlQuery query(copy);
        if (copy.open() && query.exec("SELECT Name FROM UesrManagement")) {
            while (query.next())
                names << query.value(0).toString();
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase("backup");
    return names;
}
} // namespace

// Runs the real main window against a scratch database, with a clock the test moves by hand. Ticks
// are made by calling the timer's slot directly, so no test waits for the timer; what happened is
// read from the backup folder, the stored settings, the status bar label and the scripted message
// boxes.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tick_data();
    void tick();
    void followingTicks();
    void noticeGoesWithTheNextBackup();
    void leavingSettingsPageRereads_data();
    void leavingSettingsPageRereads();
    void manualBackupEndsOnAnotherPage();
    void manualBackupCutOffByTheExitShowsNothing();
    void reopenAfterReplace();
    void reopenFailure();
    void reopenWhileAnotherProgramHoldsIt();

private:
    void start(bool autoBackup, int cycle, const QString &path, const QString &lastBackup);

    // Declared in the order they are needed: the window uses the other two and so goes first when
    // the members are destroyed, as it does in cleanup().
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PCR> m_window;
    QDateTime m_now;
};

void TestBackup::initTestCase()
{
    initPcrResources();
    Tool::setWaitScale(0.001);
}

void TestBackup::init()
{
    ExitHook::reset();
    // An exit requested by the login or the window ends up in this empty handler instead of ending
    // the test run.
    ExitHook::setHandler([](int) {});
    m_now = kNow;
    // The lambda reads m_now afresh at each call, so a test moves the program's time simply by
    // assigning to it.
    Clock::setSource([this] { return m_now; });
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(Tool::addUesrManagement(userRow("alice", "secret")));
    // The checks compare Chinese texts, so the language is fixed before start() creates the
    // window.
    Tool::writeSetting("SystemSet/Language", QStringLiteral("中文"));
    // mkdir fails on a folder that exists already, so this also proves that the working folder
    // starts without leftovers. Several tests later demand that "backups" is empty.
    QVERIFY(QDir().mkdir("backups"));
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestBackup::cleanup()
{
    // The window goes while its database folder and the scripted dialogs are still there, since
    // closing it may use both. The clock source holds a pointer to this object and is dropped as
    // well.
    m_window.reset();
    m_dialogs.reset();
    m_db.reset();
    Clock::setSource(nullptr);
    ExitHook::reset();
}

void TestBackup::start(bool autoBackup, int cycle, const QString &path, const QString &lastBackup)
{
    // The settings are written before the window is made, because it reads them at start-up. An
    // empty lastBackup leaves the time unset, which stands for a program that has not backed up
    // yet.
    Tool::writeSetting("Backups/AutoBackup", autoBackup);
    Tool::writeSetting("Backups/BackupsCycle", cycle);
    Tool::writeSetting("Backups/BackupPath", path);
    if (!lastBackup.isEmpty())
        Tool::writeSetting("Backups/BackupTime", lastBackup);
    // Logs in as alice with "secret", the defaults of startLoggedIn(), which must match the user
    // added in init().
    m_window = startLoggedIn(*m_db);
    QCOMPARE(m_window->currentIndex(), 0);
}

void TestBackup::tick_data()
{
    QTest::addColumn<bool>("autoBackup");
    QTest::addColumn<int>("cycle");
    QTest::addColumn<QString>("lastBackup");   // empty: never backed up
    QTest::addColumn<QString>("folder");       // relative to the working folder; "-" for an empty setting
    QTest::addColumn<bool>("sameMinuteFile");
    QTest::addColumn<bool>("backedUp");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("notice");       // shown in the status bar afterwards

    const QString none;
    const QString noFolder = QStringLiteral("自动备份失败：备份路径不存在！");
    const QString exists = QStringLiteral("自动备份失败：备份文件已存在！");
    QTest::newRow("off") << false << 1 << "2024-03-01 10:00:00" << "backups" << false << false << false << none;
    QTest::newRow("not due") << true << 1 << "2024-03-05 08:00:00" << "backups" << false << false << false << none;
    QTest::newRow("due, two days since") << true << 1 << "2024-03-03 10:00:00" << "backups" << false << true
                                         << false << none;
    // The limit is inclusive: one day after 2024-03-04 14:07:30 is exactly the frozen time, so the
    // backup runs. The next row puts the last backup one second later and nothing is due yet.
    QTest::newRow("due exactly now") << true << 1 << "2024-03-04 14:07:30" << "backups" << false << true << false
                                     << none;
    QTest::newRow("one second early") << true << 1 << "2024-03-04 14:07:31" << "backups" << false << false
                                      << false << none;
    // Without a last time there is nothing to count from, so the backup is due at once, even with
    // a cycle of 7 days.
    QTest::newRow("never backed up") << true << 7 << "" << "backups" << false << true << false << none;
    // With cycle 0 the next backup falls due at the time of the last one, so one made five minutes
    // ago is already old enough.
    QTest::newRow("cycle 0, every tick") << true << 0 << "2024-03-05 14:02:30" << "backups" << false << true
                                         << false << none;
    QTest::newRow("missing folder") << true << 1 << "2024-03-03 10:00:00" << "absent" << false << false << true
                                    << noFolder;
    QTest::newRow("empty folder setting") << true << 1 << "" << "-" << false << false << true << noFolder;
    QTest::newRow("same-minute file kept") << true << 1 << "2024-03-03 10:00:00" << "backups" << true << false
                                           << true << exists;
}

void TestBackup::tick()
{
    QFETCH(bool, autoBackup);
    QFETCH(int, cycle);
    QFETCH(QString, lastBackup);
    QFETCH(QString, folder);
    QFETCH(bool, sameMinuteFile);
    QFETCH(bool, backedUp);
    QFETCH(bool, failed);
    QFETCH(QString, notice);

    const QString path = folder == "-" ? QString() : QDir::current().absoluteFilePath(folder);
    // Points into "backups" even in the rows that set another folder, so that the checks below can
    // show nothing was written there.
    const QString target = QDir::current().absoluteFilePath("backups/" + kBackupName);
    if (sameMinuteFile) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier backup");
    }
    start(autoBackup, cycle, path, lastBackup);

    {
        MessageCapture capture;
        // Calls the slot as the timer would. The capture around it covers the event loop turns of
        // the wait too, since the outcome is logged when the copy ends.
        m_window->BackupTimer_slots();
        QTRY_VERIFY(!Backup::running());   // the copy runs from the event loop
        QCOMPARE(capture.messages.contains(QStringLiteral("备份失败！")), failed);
        // contains() on a string list compares whole entries, so the logged line must be exactly
        // this prefix and path, with nothing added.
        QCOMPARE(capture.messages.contains(QStringLiteral("路径为：") + QDir::toNativeSeparators(target)), backedUp);
    }

    const QString stored = Tool::readSetting("Backups/BackupTime").toString();
    if (backedUp) {
        QCOMPARE(usersIn(target), QStringList{"alice"});
        QCOMPARE(stored, QString("2024-03-05 14:07:30"));
    } else {
        // A tick that made no backup leaves the time as it was, so a failed backup is still due at
        // the next tick. An unset time reads as an empty string and matches the empty lastBackup
        // of those rows.
        QCOMPARE(stored, lastBackup);
        if (sameMinuteFile)
            QCOMPARE(fileContents(target), QByteArray("earlier backup"));
        else
            QVERIFY(QDir("backups").isEmpty());
    }
    // An empty folder setting joined to "/" and the file name would give a path in the root
    // folder.
    QVERIFY(!QFile::exists("/" + kBackupName));
    // Told in the status bar, without a box that would hold anything up.
    QVERIFY(m_dialogs->seen.isEmpty());
    auto *label = m_window->findChild<QLabel *>("label_BackupTrouble");
    QVERIFY(label);
    QCOMPARE(label->text(), notice);
    // isVisibleTo() asks whether the label would show if the window did, so the answer does not
    // depend on the window being on screen.
    QCOMPARE(label->isVisibleTo(m_window.get()), !notice.isEmpty());
}

// The notice stays until a backup succeeds.
void TestBackup::noticeGoesWithTheNextBackup()
{
    start(true, 1, QDir::current().absoluteFilePath("absent"), "2024-03-03 10:00:00");
    auto *label = m_window->findChild<QLabel *>("label_BackupTrouble");
    QVERIFY(label);
    m_window->BackupTimer_slots();
    QCOMPARE(label->text(), QStringLiteral("自动备份失败：备份路径不存在！"));
    QVERIFY(QDir().mkdir("absent"));
    // Five minutes on, the backup is still due: the failed attempt did not touch the stored time
    // of two days ago, and the folder now exists.
    m_now = kNow.addSecs(300);
    m_window->BackupTimer_slots();
    QTRY_VERIFY(!Backup::running());
    QCOMPARE(QDir("absent").entryList(QDir::Files).size(), 1);
    QVERIFY(label->text().isEmpty());
    QVERIFY(!label->isVisibleTo(m_window.get()));
}

void TestBackup::followingTicks()
{
    start(true, 1, QDir::current().absoluteFilePath("backups"), "2024-03-03 10:00:00");
    m_window->BackupTimer_slots();
    QTRY_VERIFY(!Backup::running());
    QCOMPARE(QDir("backups").entryList(QDir::Files), QStringList{kBackupName});

    // The rest of the day: no further backup.
    for (int minutes : {5, 60, 600}) {
        // Gives 14:12:30, 15:07:30 and 00:07:30 on the next date. The last one shows that the
        // cycle counts elapsed time and not a change of date.
        m_now = kNow.addSecs(minutes * 60);
        m_window->BackupTimer_slots();
    }
    QCOMPARE(QDir("backups").entryList(QDir::Files).size(), 1);

    // One cycle after the last backup.
    m_now = kNow.addDays(1);
    m_window->BackupTimer_slots();
    QTRY_VERIFY(!Backup::running());
    // entryList() sorts by name, and the names begin with year, month and day, so the older backup
    // comes first.
    QCOMPARE(QDir("backups").entryList(QDir::Files),
             (QStringList{kBackupName, "2024_03_06_14_07_PCR.db3"}));
    QCOMPARE(Tool::readSetting("Backups/BackupTime").toString(), QString("2024-03-06 14:07:30"));
}

void TestBackup::leavingSettingsPageRereads_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("backedUp");
    // The last backup is two days old. The window starts with a cycle of 7 and is not due; the 1
    // written while page 7 is open makes it due. The other two rows go from due to not due.
    QTest::newRow("shorter cycle") << "Backups/BackupsCycle" << QVariant(1) << true;
    QTest::newRow("manual backup an hour ago") << "Backups/BackupTime" << QVariant("2024-03-05 13:07:30") << false;
    QTest::newRow("automatic backup switched off") << "Backups/AutoBackup" << QVariant(false) << false;
}

// Each row would back up (or not) the other way round if the window kept the
// settings it read at start-up.
void TestBackup::leavingSettingsPageRereads()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, backedUp);
    start(true, key.endsWith("BackupsCycle") ? 7 : 1, QDir::current().absoluteFilePath("backups"),
          "2024-03-03 10:00:00");

    // The way to page 7 and back is the point: the window rereads its backup settings when that
    // page is left.
    m_window->ChangeWidget(7);
    Tool::writeSetting(key, value);   // as the settings page does
    m_window->ChangeWidget(0);
    m_window->BackupTimer_slots();
    QTRY_VERIFY(!Backup::running());
    QCOMPARE(!QDir("backups").isEmpty(), backedUp);
}

// The user starts a manual backup and goes on to another page before the
// copy ends: the window sees it through, writes its time and its entry, and
// the automatic cycle counts from it.
void TestBackup::manualBackupEndsOnAnotherPage()
{
    start(true, 1, QDir::current().absoluteFilePath("backups"), "2024-03-03 10:00:00");
    // Set after start(), because the login fills CurrentUser, and before the page opens, because
    // the button is enabled by this right.
    Tool::CurrentUser.SQLBackups = true;
    m_window->ChangeWidget(7);
    auto *backup = m_window->currentPage()->findChild<QPushButton *>("pushButton_Backups");
    QVERIFY(backup && backup->isEnabled());
    backup->click();
    m_window->ChangeWidget(0);
    QTRY_VERIFY(!Backup::running());

    QCOMPARE(QDir("backups").entryList(QDir::Files), QStringList{kBackupName});
    QCOMPARE(usersIn("backups/" + kBackupName), QStringList{"alice"});
    QCOMPARE(Tool::readSetting("Backups/BackupTime").toString(), QString("2024-03-05 14:07:30"));
    QCOMPARE(auditEntries().count(audit(1, "手动数据备份。")), 1);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("备份成功！")});

    // Counted from the automatic time of two days ago a backup would be due now. None starts, so
    // the window counts from the manual one made five minutes earlier.
    m_now = kNow.addSecs(300);
    m_window->BackupTimer_slots();
    QVERIFY(!Backup::running());
    QCOMPARE(QDir("backups").entryList(QDir::Files).size(), 1);
}

// The window closes while a manual backup is being copied: the copy is
// given up, and no message comes up while the program ends.
void TestBackup::manualBackupCutOffByTheExitShowsNothing()
{
    start(false, 1, QDir::current().absoluteFilePath("backups"), QString());
    Tool::CurrentUser.SQLBackups = true;
    m_window->ChangeWidget(7);
    m_window->currentPage()->findChild<QPushButton *>("pushButton_Backups")->click();
    // No event has been processed since the click, so the copy cannot have ended yet. Without this
    // check the test could pass with nothing to cut off.
    QVERIFY(Backup::running());
    m_window.reset();
    // Checked before events are processed again: destroying the window must itself have stopped
    // the copy. The events handled next would bring up a message that was merely delayed.
    QVERIFY(!Backup::running());
    QCoreApplication::processEvents();
    QVERIFY(m_dialogs->seen.isEmpty());
    QVERIFY(QDir("backups").isEmpty());
    QVERIFY(!Tool::readSetting("Backups/BackupTime").isValid());
}

void TestBackup::reopenAfterReplace()
{
    start(false, 1, QString(), QString());
    m_window->SQListClose_slots();
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(!Tool::getUesrManagement(users, QString()));

    QVERIFY(makeDatabase("restored.db3", "carol"));
    // QFile::rename() does not overwrite, so the old file has to go first. That works because the
    // window has closed its connection, as the failing query above shows.
    QVERIFY(QFile::remove("PCR.db3"));
    QVERIFY(QFile::rename("restored.db3", "PCR.db3"));

    m_window->SQListOpen_slots();
    QVERIFY(m_dialogs->seen.isEmpty());
    QVERIFY(Tool::getUesrManagement(users, QString()));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].Name, QString("carol"));
}

void TestBackup::reopenFailure()
{
    start(false, 1, QString(), QString());
    m_window->SQListClose_slots();
    QVERIFY(QFile::remove("PCR.db3"));
    // A missing file would not do here, since SQLite creates one when it opens the database. A
    // folder of the same name makes the opening itself fail.
    QVERIFY(QDir().mkdir("PCR.db3"));

    m_window->SQListOpen_slots();
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(m_dialogs->seen[0].kind, Dialogs::Request::Information);
    QCOMPARE(m_dialogs->seen[0].title, QStringLiteral("警告"));
    QCOMPARE(m_dialogs->seen[0].text, QStringLiteral("打开数据库失败！"));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(!Tool::getUesrManagement(users, QString()));

    // The program goes on and opens again once the file is back.
    QVERIFY(QDir().rmdir("PCR.db3"));
    QVERIFY(makeDatabase("PCR.db3", "dave"));
    m_window->SQListOpen_slots();
    QVERIFY(Tool::getUesrManagement(users, QString()));
    QCOMPARE(users.value(0).Name, QString("dave"));
}

// Another program holds the file as the window opens it again: it is the
// right file, opened, and read as soon as the other lets go.
void TestBackup::reopenWhileAnotherProgramHoldsIt()
{
    start(false, 1, QString(), QString());
    m_window->SQListClose_slots();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
        other.setDatabaseName("PCR.db3");
        QVERIFY(other.open());
        // An exclusive transaction keeps other connections from reading the file until it ends, so
        // opening has to succeed without reading.
        QVERIFY(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
        QVERIFY(QSqlQuery(other).exec("INSERT INTO Layout (Name) VALUES ('theirs')"));
        m_window->SQListOpen_slots();
        QVERIFY(m_dialogs->seen.isEmpty());
        QVERIFY(QSqlQuery(other).exec("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other program");
    QList<Tool::Struct_Layout> layouts;
    // Read after the commit. The row "theirs" proves that the window holds the same file the other
    // connection wrote to.
    QVERIFY(Tool::getLayout(layouts, QString()));
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(layouts.first().Name, QString("theirs"));
}

// Creates the QApplication the widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
