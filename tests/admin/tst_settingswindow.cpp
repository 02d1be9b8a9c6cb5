// The settings page inside the main window: the backup settings handed in,
// the language switched for the window and the page (the stored cycle stays),
// and a restore with the window closing and reopening the database, or,
// while another program holds the database, refused with nothing closed.

#include "AdminFixture.h"
#include "UiSupport.h"
#include "admin/SystemSet.h"
#include "app/PCR.h"
#include "core/ExitHook.h"
#include "core/Schema.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace UiSupport;

namespace {

// A database with the ten tables and an administrator who can log in.
bool makeCandidate(const QString &file)
{
    bool ok = false;
    {
        // A connection name of its own keeps the window's default connection untouched while the
        // candidate is made.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "candidate");
        other.setDatabaseName(file);
        ok = other.open() && Schema::create(other);
        QSqlQuery query(other);
        ok = ok && query.exec("INSERT INTO UesrManagement (Name, Password, Rights, State, ExpirationDate) "
                              "VALUES ('carol', 'pw', '管理员', '正常', '2099-12-31 23:59:59')");
        other.close();
    }
    QSqlDatabase::removeDatabase("candidate");
    return ok;
}

} // namespace

// Drives the settings page through a real PCR window. init stores the settings, logs alice in and
// opens the page; the tests then press the page's buttons and look at the window, the stored
// settings and the database. Dialog answers must be queued before the click that asks for them,
// because the restore runs to its end inside click().
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backupSettingsHandedIn();
    void languageSwitched();
    void restoreReopensDatabase();
    void restoreRefusedWhileAnotherProgramWrites_data();
    void restoreRefusedWhileAnotherProgramWrites();

private:
    // Null when the page in front is not a SystemSet, which is how init notices that
    // ChangeWidget(7) did not get there.
    SystemSet *settingsPage() const { return qobject_cast<SystemSet *>(m_window->currentPage()); }
    QString actionText(const char *name) const;

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PCR> m_window;
};

void TestSettingsWindow::initTestCase()
{
    Tool::setWaitScale(0.001);
    // Set once, before the first window is built. Index 7 is the number init passes to
    // ChangeWidget; the other pages are bare widgets, so their code plays no part in these tests.
    PCR::setPageFactory([](int index, const QString &, QWidget *parent) -> QWidget * {
        if (index == 7)
            return new SystemSet(parent);
        return new QWidget(parent);
    });
}

void TestSettingsWindow::init()
{
    ExitHook::reset();
    ExitHook::setHandler([](int) {});
    m_db = std::make_unique<ScratchDatabase>();
    Tool::Struct_UesrManagement alice = userRow("alice", "secret");
    // The list holds pointers to members, so the loop grants each listed right without naming it.
    // Without the backup and settings rights the buttons pressed below would be disabled.
    for (const Tool::RightEntry &right : Tool::rightsList())
        alice.*(right.flag) = true;
    QVERIFY(Tool::addUesrManagement(alice));
    // Stored before the window starts, so that it finds them and can hand the cycle 5 and the
    // folder to the page.
    Tool::writeSetting("SystemSet/Language", QStringLiteral("中文"));
    Tool::writeSetting("Backups/AutoBackup", true);
    Tool::writeSetting("Backups/BackupsCycle", 5);
    Tool::writeSetting("Backups/BackupPath", m_db->path());
    QVERIFY(copyTranslations());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = startLoggedIn(*m_db);
    m_window->ChangeWidget(7);
    QVERIFY(settingsPage());
}

void TestSettingsWindow::cleanup()
{
    // The window goes first, while the database and the dialogs it works with still exist.
    m_window.reset();
    m_dialogs.reset();
    m_db.reset();
    ExitHook::reset();
}

QString TestSettingsWindow::actionText(const char *name) const
{
    // The name must be the object name of an action inside the window; findChild gives null for
    // other names.
    return m_window->findChild<QAction *>(QString::fromLatin1(name))->text();
}

void TestSettingsWindow::backupSettingsHandedIn()
{
    SystemSet *page = settingsPage();
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupsCycle")->text(), QString("5"));
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupPath")->text(), m_db->path());
}

void TestSettingsWindow::languageSwitched()
{
    SystemSet *page = settingsPage();
    // The text before the switch is pinned down, so that the inequality after it means a change.
    QCOMPARE(actionText("Action_SystemSet"), QStringLiteral("系统设置"));
    page->findChild<QComboBox *>("comboBox_Language")->setCurrentText("English");
    page->findChild<QPushButton *>("pushButton_Set")->click();

    QCOMPARE(Tool::Language, QString("English"));
    QVERIFY(actionText("Action_SystemSet") != QStringLiteral("系统设置"));
    // The page pointer dates from before the switch: the texts change in place, in the same page,
    // with no restart.
    QCOMPARE(page->findChild<QPushButton *>("pushButton_Set")->text(), QString("Apply"));
    QCOMPARE(page->findChild<QPushButton *>("pushButton_Backups")->text(), QString("Back up"));
    // The cycle is shown as text too, and giving the page its new texts must not overwrite it.
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupsCycle")->text(), QString("5"));
    QVERIFY(auditEntries().contains(audit(6, "修改语言设置。")));
    QCOMPARE(Tool::readSetting("SystemSet/Language").toString(), QString("English"));

    // The way back is checked as well, as the Chinese texts have to return after a translation was
    // loaded.
    page->findChild<QComboBox *>("comboBox_Language")->setCurrentText(QStringLiteral("中文"));
    page->findChild<QPushButton *>("pushButton_Set")->click();
    QCOMPARE(actionText("Action_SystemSet"), QStringLiteral("系统设置"));
    QCOMPARE(page->findChild<QPushButton *>("pushButton_Set")->text(), QStringLiteral("设置"));
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupsCycle")->text(), QString("5"));
}

void TestSettingsWindow::restoreReopensDatabase()
{
    const QString chosen = m_db->file("good.db3");
    QVERIFY(makeCandidate(chosen));
    m_dialogs->pushText(chosen);
    settingsPage()->findChild<QPushButton *>("pushButton_Recovery")->click();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("恢复成功！"));
    // carol exists in the chosen file alone, so reading her shows that the connection was reopened
    // on the restored file; one still open on the replaced file would give alice.
    QCOMPARE(AdminFixture::storedNames(), QStringList{"carol"});
    // The candidate was made without audit entries. The single one found shows that the restore
    // was recorded after the new database was in place.
    QCOMPARE(auditEntries(), QStringList{audit(3, "手动恢复数据。")});
}

// Another program holds the database, with or without a change of its own
// under way: the restore finds out before it closes anything, so the window
// keeps reading the database it has, the other program's change is not
// lost, and nothing of the chosen file is left behind.
void TestSettingsWindow::restoreRefusedWhileAnotherProgramWrites_data()
{
    QTest::addColumn<bool>("pendingWrite");
    QTest::newRow("held, nothing written yet") << false;
    QTest::newRow("a write under way") << true;
}

void TestSettingsWindow::restoreRefusedWhileAnotherProgramWrites()
{
    QFETCH(bool, pendingWrite);
    const QString chosen = m_db->file("good.db3");
    QVERIFY(makeCandidate(chosen));
    const QString theirs = QStringLiteral("INSERT INTO Layout (Name) VALUES ('theirs')");
    {
        Locker locker(m_db->file("PCR.db3"));
        QVERIFY(locker.ok());
        // With a write pending there is a journal file to be noticed; the other row writes nothing
        // beforehand, so the lock itself has to be enough for the refusal.
        if (pendingWrite) {
            QVERIFY(locker.write(theirs));
            QVERIFY(QFileInfo::exists(m_db->file("PCR.db3-journal")));
        }
        m_dialogs->pushText(chosen);
        settingsPage()->findChild<QPushButton *>("pushButton_Recovery")->click();
        QCOMPARE(m_dialogs->seen.size(), 2);   // the file, then why nothing was done
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("恢复失败：数据库正被其他程序使用，数据库未改变，请稍后再试！"));
        // The false asks for the connection as it stands. The default would open a closed one and
        // so hide that the window had closed it.
        QVERIFY(QSqlDatabase::database(QSqlDatabase::defaultConnection, false).isOpen());
        // In the row without an earlier write the other program writes now, which shows that the
        // refused restore took nothing from its lock. Both rows therefore end with the same single
        // Layout row.
        if (!pendingWrite)
            QVERIFY(locker.write(theirs));
        QVERIFY(locker.release());
    }
    // The window's database reads and takes writes as before.
    QCOMPARE(AdminFixture::storedNames(), QStringList{"alice"});
    QList<Tool::Struct_Layout> layouts;
    QVERIFY(Tool::getLayout(layouts, QString()));
    // The candidate has no Layout rows, so finding theirs also rules out that the chosen file was
    // installed.
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(layouts.first().Name, QString("theirs"));
    Tool::SaveAuditLog(Tool::Audit::ManualBackup, QStringLiteral("手动数据备份。"));
    QCOMPARE(auditEntries().last(), audit(1, "手动数据备份。"));
    // Looks by prefix for a prepared copy and a safety copy; a refusal at this point leaves
    // neither.
    QCOMPARE(QDir(m_db->path()).entryList({"PCR.db3.restore-*", "PCR_before_restore_*"}, QDir::Files),
             QStringList{});
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
