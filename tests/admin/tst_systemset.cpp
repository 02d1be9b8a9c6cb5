// The settings page: system settings with their audit entries and the
// language signal, the automatic-backup switch, the manual backup, and the
// restore of good and bad files, each leaving a working database.

#include "AdminFixture.h"
#include "Child.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "admin/SystemSet.h"
#include "core/Backup.h"
#include "core/Clock.h"
#include "core/SampleStore.h"
#include "core/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace AdminFixture;

namespace {
// init installs this as the clock, so file names, the stored backup time and the expiry checks can
// be compared to the second. The killed child does not install it and runs on real time.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 30));

// A database file with the ten tables and one administrator who can log in,
// made beside the live one; the extra statements run after.
bool makeDatabase(const QString &file, const QString &userName, const QStringList &extraStatements = {},
                  bool withSchema = true)
{
    bool ok = false;
    {
        // Both handles end with this block, before the connection is removed; the same connection
        // name is used again by the next call.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "candidate");
        other.setDatabaseName(file);
        ok = other.open();
        // Without the schema the administrator is left out too, whatever userName says. With it,
        // an empty userName gives a user table without rows.
        if (ok && withSchema)
            ok = Schema::create(other);
        QSqlQuery query(other);
        // The name is pasted into the statement as text, so it must not contain a single quote.
        if (ok && withSchema && !userName.isEmpty())
            ok = query.exec(QString("INSERT INTO UesrManagement (Name, Password, Rights, State, ExpirationDate) "
                                    "VALUES ('%1', 'pw', '管理员', '正常', '2099-12-31 23:59:59')")
                                .arg(userName));
        // The statements run in the order given, after the administrator exists, and stop at the
        // first failure. That lets a caller lock, expire or duplicate the account just made.
        for (const QString &statement : extraStatements)
            ok = ok && query.exec(statement);
        other.close();
    }
    QSqlDatabase::removeDatabase("candidate");
    return ok;
}

void closeDefault()
{
    // Plays the main window's part when the page announces that the file will be replaced: a
    // handle left open would go on using the old file, and on Windows could block the rename. The
    // false avoids opening a connection merely to close it.
    QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
}

// Scripted dialogs that also note the audit entries stored at the moment
// each box is shown.
// As the main window reopens it: a fresh default connection on PCR.db3.
void reopenDefault()
{
    // The old connection is dropped first, so nothing still refers to the replaced file.
    // addDatabase without a name then registers the new one as the default. The relative file name
    // relies on the scratch folder being the current directory.
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName("PCR.db3");
    db.open();
}
} // namespace

// Tests the page without the main window; closeDefault and reopenDefault answer its signals
// instead. Each test and each data row starts with a new database holding the administrator live,
// a fixed clock and scripted dialogs. Answers are queued before a click and the recorded requests
// are read afterwards. A restore is finished when click() returns, whereas a backup copy runs on,
// so the backup tests wait with the QTRY macros.
class TestSystemSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsSettingsAndGatesByRights();
    void applySettings_data();
    void applySettings();
    void cycleKeptAcrossRetranslation();
    void autoBackupSwitch_data();
    void autoBackupSwitch();
    void manualBackup();
    void manualBackupRefusals_data();
    void manualBackupRefusals();
    void manualBackupAuditedWhenTheCopyEnds();
    void manualBackupOutlivesThePage();
    void selectFolder();
    void restore_data();
    void restore();
    void restoreRefusedWhileBusy();
    void restoreRefusedWhileTheStoreWaits_data();
    void restoreRefusedWhileTheStoreWaits();
    void restoreRefusedWhenWritesWaitOnceTheFileIsChosen();
    void restoreCancelled();
    void restoreAuditedBeforeItsMessage();

private:
    std::unique_ptr<SystemSet> makePage();

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestSystemSet::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    // The name live marks the original database: where storedNames gives it after a restore
    // attempt, the file was not exchanged for another.
    QVERIFY(insert(user("live", "管理员")));
    logIn(user("live", "管理员"));
    // These values are shared by the whole process and applySettings changes them, so they are set
    // anew for each test. They must be in place before makePage, because the page shows them.
    Tool::CorporateName = QStringLiteral("计量院");
    Tool::Language = QStringLiteral("中文");
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::TemperatureAccuracy = 2;
    Tool::Format = QStringLiteral("Word");
    Clock::setSource([] { return kNow; });
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestSystemSet::cleanup()
{
    m_dialogs.reset();
    m_db.reset();
    // The clock source is shared too; left in place, it would hold the time at 14:07:30 for
    // whatever runs next.
    Clock::setSource(nullptr);
}

std::unique_ptr<SystemSet> TestSystemSet::makePage()
{
    auto page = std::make_unique<SystemSet>();
    // Both connections have to exist before a restore is clicked. Without them the default
    // connection would stay open on the file that is replaced.
    QObject::connect(page.get(), &SystemSet::sp_SQListClose_signals, closeDefault);
    QObject::connect(page.get(), &SystemSet::sp_SQListOpen_signals, reopenDefault);
    return page;
}

void TestSystemSet::showsSettingsAndGatesByRights()
{
    Tool::Struct_UesrManagement limited = user("live", "主管");
    limited.SQLBackups = false;
    limited.SystemSet = false;
    // Logs in again before the page is made, since the page is expected to reflect the rights of
    // the user who is then logged in.
    logIn(limited);
    auto page = makePage();
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_CompanyName")->text(), QStringLiteral("计量院"));
    QCOMPARE(page->findChild<QComboBox *>("comboBox_DataNumber")->currentText(), QString("2"));
    QCOMPARE(page->findChild<QComboBox *>("comboBox_Language")->currentText(), QStringLiteral("中文"));
    // The backup controls and the Set button depend on the two rights taken away above. The name
    // is passed as the message, so a failure says which widget was enabled.
    for (const char *name : {"checkBox_AutoBackup", "lineEdit_BackupsCycle", "pushButton_Select",
                             "lineEdit_BackupPath", "pushButton_Backups", "pushButton_Recovery", "pushButton_Set"})
        QVERIFY2(!page->findChild<QWidget *>(name)->isEnabled(), name);
    // The entries themselves stay open; it is the disabled Set button that keeps a change from
    // being applied.
    QVERIFY(page->findChild<QLineEdit *>("lineEdit_CompanyName")->isEnabled());
    QVERIFY(page->findChild<QComboBox *>("comboBox_Format")->isEnabled());
}

void TestSystemSet::applySettings_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("entries");
    // The same values as init sets. Pressing Set still emits the language signal and shows the
    // message, but writes no audit entry.
    QTest::newRow("nothing changed") << "计量院" << "2" << "℃" << "中文" << "Word" << QStringList{};
    QTest::newRow("unit only") << "计量院" << "2" << "℉" << "中文" << "Word"
                               << QStringList{audit(7, "修改温度单位。")};
    // The lists are compared in order: company, decimals, unit, language, format. The audit
    // numbers 5, 8, 7, 6, 9 therefore do not come sorted.
    QTest::newRow("everything, in order") << "新公司" << "3" << "℉" << "English" << "PDF"
        << QStringList{audit(5, "修改公司名称。"), audit(8, "修改温度精度。"), audit(7, "修改温度单位。"),
                       audit(6, "修改语言设置。"), audit(9, "修改导出格式。")};
}

void TestSystemSet::applySettings()
{
    QFETCH(QString, company);
    QFETCH(QString, decimals);
    QFETCH(QString, unit);
    QFETCH(QString, language);
    QFETCH(QString, format);
    QFETCH(QStringList, entries);
    auto page = makePage();
    QSignalSpy languageSpy(page.get(), &SystemSet::sp_Language_signals);
    page->findChild<QLineEdit *>("lineEdit_CompanyName")->setText(company);
    page->findChild<QComboBox *>("comboBox_DataNumber")->setCurrentText(decimals);
    page->findChild<QComboBox *>("comboBox_TemperatureUnit")->setCurrentText(unit);
    page->findChild<QComboBox *>("comboBox_Language")->setCurrentText(language);
    page->findChild<QComboBox *>("comboBox_Format")->setCurrentText(format);
    page->findChild<QPushButton *>("pushButton_Set")->click();

    QCOMPARE(auditEntries(), entries);
    // One signal per click, also in the rows where the language stays the same; a receiver cannot
    // take it as proof of a change.
    QCOMPARE(languageSpy.count(), 1);
    QCOMPARE(languageSpy[0][0].toString(), language);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("设置成功！")});
    QCOMPARE(Tool::CorporateName, company);
    QCOMPARE(Tool::TemperatureAccuracy, decimals.toInt());
    // Stored in config.ini and read back as at the next start.
    Tool::CorporateName.clear();
    // With the company and the language emptied, readSystemSet alone can fill them again. Values
    // left from the click would otherwise pass for stored ones.
    Tool::Language.clear();
    Tool::readSystemSet();
    QCOMPARE(Tool::CorporateName, company);
    QCOMPARE(Tool::Language, language);
    QCOMPARE(Tool::TemperatureUnit, unit);
    QCOMPARE(Tool::Format, format);
}

void TestSystemSet::cycleKeptAcrossRetranslation()
{
    auto page = makePage();
    page->SetBackups(true, 7, m_db->path());
    // Sets the page's texts anew. The cycle and the folder are texts in entries as well and have
    // to come through with what SetBackups gave, here 7 and the scratch folder.
    page->retranslateUi();
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupsCycle")->text(), QString("7"));
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupPath")->text(), m_db->path());
    QVERIFY(page->findChild<QCheckBox *>("checkBox_AutoBackup")->isChecked());
}

void TestSystemSet::autoBackupSwitch_data()
{
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<QString>("kept");     // folder given by SetBackups
    QTest::addColumn<QString>("typed");    // folder in the entry when the box is clicked
    QTest::addColumn<bool>("wasOn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stored");
    QTest::newRow("switched on") << "3" << "." << "." << false << "" << true;
    // Just 0 is refused as a number; -3 is stored as typed. The row with abc gets the message for
    // 0, which is also what Qt's toInt gives for text that is no number.
    QTest::newRow("negative cycle accepted") << "-3" << "." << "." << false << "" << true;
    QTest::newRow("cycle 0") << "0" << "." << "." << false << "备份周期不能为0！" << false;
    QTest::newRow("cycle no number") << "abc" << "." << "." << false << "备份周期不能为0！" << false;
    QTest::newRow("folder missing") << "3" << "absent" << "absent" << false << "备份路径不存在！" << false;
    QTest::newRow("empty folder") << "3" << "" << "" << false << "备份路径不存在！" << false;
    // The folder the user sees decides, and becomes the one backed up to.
    QTest::newRow("typed folder exists") << "3" << "absent" << "." << false << "" << true;
    QTest::newRow("typed folder missing") << "3" << "." << "absent" << false << "备份路径不存在！" << false;
    // A missing folder stops switching on, not switching off; otherwise a user whose folder is
    // gone could not turn the backups off.
    QTest::newRow("switched off, folder gone") << "3" << "absent" << "absent" << true << "" << true;
}

void TestSystemSet::autoBackupSwitch()
{
    QFETCH(QString, cycle);
    QFETCH(QString, kept);
    QFETCH(QString, typed);
    QFETCH(bool, wasOn);
    QFETCH(QString, message);
    QFETCH(bool, stored);
    // Turns the short names of the rows into paths: a dot is the scratch folder, absent a path
    // inside it that does not exist, and an empty name stays empty.
    const auto folder = [this](const QString &name) {
        return name.isEmpty() ? name : name == "." ? m_db->path() : m_db->file(name);
    };
    auto page = makePage();
    // Comes before the entries are typed into, because it fills them itself. The cycle 1 occurs in
    // none of the rows, so a stored 3 or -3 must have come from the entry.
    page->SetBackups(wasOn, 1, folder(kept));
    page->findChild<QLineEdit *>("lineEdit_BackupPath")->setText(folder(typed));
    page->findChild<QLineEdit *>("lineEdit_BackupsCycle")->setText(cycle);
    auto *box = page->findChild<QCheckBox *>("checkBox_AutoBackup");
    box->click();

    QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // Asks whether the key exists at all. Reading it as a bool would give false both for a stored
    // false and for nothing stored.
    QCOMPARE(Tool::readSetting("Backups/AutoBackup").isValid(), stored);
    // The box shows what is stored: the new state, or the old one.
    QCOMPARE(box->isChecked(), stored ? !wasOn : wasOn);
    if (!stored) {
        QVERIFY(auditEntries().isEmpty());
        QVERIFY(!Tool::readSetting("Backups/BackupPath").isValid());
        return;
    }
    QCOMPARE(Tool::readSetting("Backups/AutoBackup").toBool(), !wasOn);
    QCOMPARE(Tool::readSetting("Backups/BackupsCycle").toInt(), cycle.toInt());
    QStringList entries;
    // The path is stored when the switch goes on with a folder other than the one handed in. With
    // absent kept and the scratch folder typed, the path entry comes first and the switch entry
    // second; switching off stores no path.
    if (!wasOn && kept != typed) {
        QCOMPARE(Tool::readSetting("Backups/BackupPath").toString(), folder(typed));
        entries << audit(4, "修改备份保存路径。");
    } else {
        QVERIFY(!Tool::readSetting("Backups/BackupPath").isValid());
    }
    // On and off share the audit number 2; the text alone tells them apart.
    entries << audit(2, wasOn ? "自动数据备份关。" : "自动数据备份开。");
    QCOMPARE(auditEntries(), entries);
}

void TestSystemSet::manualBackup()
{
    QVERIFY(QDir().mkdir("backups"));
    auto page = makePage();
    // No folder is handed in, so the backup can only go to the one typed into the entry.
    page->SetBackups(false, 1, QString());
    page->findChild<QLineEdit *>("lineEdit_BackupPath")->setText(m_db->file("backups"));
    page->findChild<QPushButton *>("pushButton_Backups")->click();

    const QString target = m_db->file("backups/2024_03_05_14_07_PCR.db3");
    // click() returns while the copy is still running. The macro keeps the event loop going until
    // the message arrives, and the checks below depend on that.
    QTRY_COMPARE(m_dialogs->texts(), QStringList{QStringLiteral("备份成功！")});
    QCOMPARE(Backup::checkDatabaseFile(target), Backup::Error::None);
    {
        // The copy holds what the database held (its header counters differ).
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "backupCopy");
        copy.setDatabaseName(target);
        QVERIFY(copy.open());
        QSqlQuery query("SELECT Name FROM UesrManagement", copy);
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        QCOMPARE(names, QStringList{"live"});
        // The query is emptied while its connection is still open; a live query would keep the
        // connection in use when it is closed and removed.
        query = QSqlQuery();
        copy.close();
    }
    QSqlDatabase::removeDatabase("backupCopy");
    QCOMPARE(Tool::readSetting("Backups/BackupTime").toString(), QString("2024-03-05 14:07:30"));
    QCOMPARE(auditEntries(), QStringList{audit(1, "手动数据备份。")});

    // Within the same minute the name is taken: the first backup is kept.
    Tool::writeSetting("Backups/BackupTime", "2024-01-01 00:00:00");
    // The clock still stands at 14:07, so the target name is the same. An older time was stored
    // just before, because a failed backup that wrote its time would otherwise put back the same
    // value unnoticed.
    page->findChild<QPushButton *>("pushButton_Backups")->click();
    QTRY_COMPARE(m_dialogs->lastText(), QStringLiteral("备份失败：备份文件已存在！"));
    QCOMPARE(Tool::readSetting("Backups/BackupTime").toString(), QString("2024-01-01 00:00:00"));
    QCOMPARE(auditEntries().size(), 1);
    // One file after two clicks: the refused backup left no partial copy or second name behind.
    QCOMPARE(QDir("backups").entryList(QDir::Files).size(), 1);
}

void TestSystemSet::manualBackupRefusals_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << "" << "请选择备份路径！";
    QTest::newRow("folder missing") << "absent" << "备份失败：路径不存在！";
}

void TestSystemSet::manualBackupRefusals()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    auto page = makePage();
    // The empty name is passed on as it is, so that the entry is truly blank and not filled with a
    // path built from nothing.
    page->findChild<QLineEdit *>("lineEdit_BackupPath")->setText(folder.isEmpty() ? folder : m_db->file(folder));
    page->findChild<QPushButton *>("pushButton_Backups")->click();
    // Compared without waiting: both refusals are decided before a copy starts, so the message is
    // there when click() returns.
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QVERIFY(auditEntries().isEmpty());
    QVERIFY(!Tool::readSetting("Backups/BackupTime").isValid());
}

// The entry and the backup time belong to the moment the copy ended, not to
// the moment the user dismisses the message.
void TestSystemSet::manualBackupAuditedWhenTheCopyEnds()
{
    // The fixture's dialogs make way for local ones, whose hook can look at the database at the
    // moment a box is requested.
    m_dialogs.reset();
    ScriptedDialogs dialogs;
    QList<QStringList> entriesAtBox;
    dialogs.onRequest = [&entriesAtBox](const Dialogs::Request &) { entriesAtBox << auditEntries(); };
    QVERIFY(QDir().mkdir("backups"));
    auto page = makePage();
    page->findChild<QLineEdit *>("lineEdit_BackupPath")->setText(m_db->file("backups"));
    page->findChild<QPushButton *>("pushButton_Backups")->click();
    QTRY_COMPARE(dialogs.texts(), QStringList{QStringLiteral("备份成功！")});
    // One list for one box, and the entry is already in it. If the entry were written after the
    // box was answered, the list would be empty.
    QCOMPARE(entriesAtBox, QList<QStringList>{QStringList{audit(1, "手动数据备份。")}});
    QVERIFY(page->findChild<QPushButton *>("pushButton_Backups")->isEnabled());
}

// The user may go on to another page while the copy runs: the backup is
// still made, its time stored, its entry written and its owner told.
void TestSystemSet::manualBackupOutlivesThePage()
{
    QVERIFY(QDir().mkdir("backups"));
    // The owner is an object apart from the page, so the callback does not end with the page. told
    // is captured by reference and must live until the backup has reported, which the wait below
    // ensures.
    QObject owner;
    QList<QDateTime> told;
    auto page = makePage();
    page->SetBackupOwner(&owner, [&told](const QDateTime &time) { told << time; });
    page->findChild<QLineEdit *>("lineEdit_BackupPath")->setText(m_db->file("backups"));
    page->findChild<QPushButton *>("pushButton_Backups")->click();
    // Without this the copy might already be over when the page is destroyed, and the test would
    // prove nothing.
    QVERIFY(Backup::running());
    page.reset();

    QTRY_VERIFY(!Backup::running());
    QCOMPARE(Backup::checkDatabaseFile(m_db->file("backups/2024_03_05_14_07_PCR.db3")), Backup::Error::None);
    QCOMPARE(Tool::readSetting("Backups/BackupTime").toString(), QString("2024-03-05 14:07:30"));
    QCOMPARE(auditEntries(), QStringList{audit(1, "手动数据备份。")});
    QCOMPARE(told, QList<QDateTime>{kNow});
    // The message still comes although the page is gone, so the end of a backup must not rely on
    // the page or its widgets.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("备份成功！")});
}

void TestSystemSet::selectFolder()
{
    auto page = makePage();
    // A cancelled choice must change nothing, hence no audit entry.
    m_dialogs->pushCancel();
    page->findChild<QPushButton *>("pushButton_Select")->click();
    QVERIFY(auditEntries().isEmpty());

    m_dialogs->pushText(m_db->path());
    page->findChild<QPushButton *>("pushButton_Select")->click();
    QCOMPARE(m_dialogs->seen.last().kind, Dialogs::Request::Directory);
    QCOMPARE(m_dialogs->seen.last().title, QStringLiteral("选择目录"));
    QCOMPARE(page->findChild<QLineEdit *>("lineEdit_BackupPath")->text(), m_db->path());
    // A folder picked in the dialog is stored and audited at once. A typed one waits until the
    // switch is turned on.
    QCOMPARE(Tool::readSetting("Backups/BackupPath").toString(), m_db->path());
    QCOMPARE(auditEntries(), QStringList{audit(4, "修改备份保存路径。")});

    // The switch now checks the folder chosen here.
    page->findChild<QLineEdit *>("lineEdit_BackupsCycle")->setText("2");
    page->findChild<QCheckBox *>("checkBox_AutoBackup")->click();
    QCOMPARE(Tool::readSetting("Backups/BackupsCycle").toInt(), 2);
}

void TestSystemSet::restore_data()
{
    // kind tells restore() how to build the chosen file. usersAfter is read from the database in
    // use afterwards: live means that the old one is still there.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("usersAfter");
    QTest::newRow("good file") << "good" << "恢复成功！" << QStringList{"restored"};
    // Choosing the live file is no special case: it is copied, kept as a safety copy and installed
    // like another file, which is why live remains although the restore succeeds.
    QTest::newRow("the current database itself") << "self" << "恢复成功！" << QStringList{"live"};
    QTest::newRow("garbage") << "garbage" << "恢复失败：所选文件不是数据库文件！" << QStringList{"live"};
    QTest::newRow("empty file") << "empty" << "恢复失败：所选文件不是数据库文件！" << QStringList{"live"};
    QTest::newRow("SQLite with other tables") << "wrongTables" << "恢复失败：所选文件不是本系统的数据库！"
                                              << QStringList{"live"};
    QTest::newRow("a table with other columns") << "wrongColumns" << "恢复失败：所选文件不是本系统的数据库！"
                                                << QStringList{"live"};
    QTest::newRow("truncated") << "truncated" << "恢复失败：所选数据库文件已损坏或不完整！" << QStringList{"live"};
    // restore() has no branch for this kind, so chosen.db3 is not created and the page is given a
    // path to no file.
    QTest::newRow("unreadable") << "missing" << "恢复失败：无法读取所选文件！" << QStringList{"live"};
    // Nobody could log in to administer the restored database again.
    const QString noAdministrator = QStringLiteral("恢复失败：所选数据库中没有能够登录的管理员！");
    QTest::newRow("administrator locked") << "locked" << noAdministrator << QStringList{"live"};
    QTest::newRow("administrator expired") << "expired" << noAdministrator << QStringList{"live"};
    QTest::newRow("administrator expires this second") << "expiresNow" << noAdministrator << QStringList{"live"};
    QTest::newRow("administrator without password") << "noPassword" << noAdministrator << QStringList{"live"};
    QTest::newRow("only an operator") << "operator" << noAdministrator << QStringList{"live"};
    QTest::newRow("no user at all") << "noUser" << noAdministrator << QStringList{"live"};
    QTest::newRow("one locked, one usable administrator") << "oneUsable" << "恢复成功！"
                                                           << QStringList{"restored", "spare"};
    // A user table that has lost its key, holding the administrator twice:
    // the login takes the first row of the name.
    QTest::newRow("administrator twice, locked row first") << "twiceLockedFirst" << noAdministrator
                                                            << QStringList{"live"};
    QTest::newRow("administrator twice, usable row first") << "twiceUsableFirst" << "恢复成功！"
                                                            << QStringList{"restored", "restored"};
    // An index that holds every column the check reads would hand it the
    // usable row first; the login's lookup is the check's, in stored order.
    QTest::newRow("administrator twice, locked row first, covering index")
        << "twiceLockedFirstIndexed" << noAdministrator << QStringList{"live"};
    // Blanks around a stored name do not count, for the login as for the
    // check: the administrator logs in as "admin".
    QTest::newRow("administrator named with blanks") << "blankName" << "恢复成功！" << QStringList{"admin "};
}

void TestSystemSet::restore()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QStringList, usersAfter);

    QString chosen = m_db->file("chosen.db3");
    if (kind == "good") {
        QVERIFY(makeDatabase(chosen, "restored"));
    } else if (kind == "self") {
        chosen = m_db->file("PCR.db3");
    } else if (kind == "garbage") {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    } else if (kind == "empty") {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "wrongTables") {
        // No schema is created, so the file is valid SQLite with a single foreign table. That
        // separates this message from the one for garbage.
        QVERIFY(makeDatabase(chosen, QString(), {"CREATE TABLE Something (A TEXT)"}, false));
    } else if (kind == "wrongColumns") {
        // A column too many is enough for a refusal; the missing tables of the previous kind are
        // not the sole test.
        QVERIFY(makeDatabase(chosen, "x", {"ALTER TABLE Layout ADD COLUMN Extra TEXT"}));
    } else if (kind == "locked") {
        QVERIFY(makeDatabase(chosen, "restored", {"UPDATE UesrManagement SET State = '锁定'"}));
    } else if (kind == "expired") {
        QVERIFY(makeDatabase(chosen, "restored", {"UPDATE UesrManagement SET ExpirationDate = '2024-03-05 14:00:00'"}));
    } else if (kind == "expiresNow") {
        QVERIFY(makeDatabase(chosen, "restored", {"UPDATE UesrManagement SET ExpirationDate = '2024-03-05 14:07:30'"}));
    } else if (kind == "noPassword") {
        QVERIFY(makeDatabase(chosen, "restored", {"UPDATE UesrManagement SET Password = ''"}));
    } else if (kind == "operator") {
        QVERIFY(makeDatabase(chosen, "restored", {"UPDATE UesrManagement SET Rights = '操作员'"}));
    } else if (kind == "noUser") {
        QVERIFY(makeDatabase(chosen, QString()));
    } else if (kind == "oneUsable") {
        // Locking comes before the insert, so it reaches restored alone. spare expires at
        // 14:07:31, one second after the clock, and is just usable; expiresNow covers the other
        // side at 14:07:30.
        QVERIFY(makeDatabase(chosen, "restored",
                             {"UPDATE UesrManagement SET State = '锁定'",
                              "INSERT INTO UesrManagement (Name, Password, Rights, State, ExpirationDate) "
                              "VALUES ('spare', 'pw', '管理员', '正常', '2024-03-05 14:07:31')"}));
    } else if (kind.startsWith("twice")) {
        // Both kinds that begin with twiceLockedFirst lock row 1, the indexed one included;
        // twiceUsableFirst locks row 2.
        const QString lockedRow = kind.startsWith("twiceLockedFirst") ? "1" : "2";
        // CREATE TABLE AS SELECT copies rows and column names but no keys, so a second restored
        // can be inserted. The copied row has rowid 1 and the added one rowid 2, which fixes their
        // stored order.
        QStringList statements{"CREATE TABLE Unkeyed AS SELECT * FROM UesrManagement", "DROP TABLE UesrManagement",
                               "ALTER TABLE Unkeyed RENAME TO UesrManagement",
                               "INSERT INTO UesrManagement (Name, Password, Rights, State, ExpirationDate) "
                               "VALUES ('restored', 'pw', '管理员', '正常', '2099-12-31 23:59:59')",
                               "UPDATE UesrManagement SET State = '锁定' WHERE rowid = " + lockedRow};
        // State follows Name in the index, so among equal names 正常 (U+6B63) sorts before 锁定
        // (U+9501). Read through this index, the usable second row would come first.
        if (kind.endsWith("Indexed"))
            statements << "CREATE INDEX Covering ON UesrManagement (Name, State, Password, Rights, ExpirationDate)";
        QVERIFY(makeDatabase(chosen, "restored", statements));
    } else if (kind == "blankName") {
        QVERIFY(makeDatabase(chosen, "admin "));
    } else if (kind == "truncated") {
        // Enough rows for many pages, then cut in the middle.
        QStringList rows;
        // 400 rows of more than 200 bytes come to over 80000 bytes, well above the 32768 that the
        // size check below demands.
        for (int i = 0; i < 400; ++i)
            rows << QString("INSERT INTO AuditLog VALUES ('t%1', 'o', 'type', '%2')").arg(i).arg(QString(200, 'd'));
        QVERIFY(makeDatabase(chosen, "cut", rows));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 8 * 4096);
        // The first half keeps a valid SQLite header while later pages are missing, so a look at
        // the header alone would not find the damage.
        QVERIFY(file.resize(file.size() / 2));
    }
    // The reference for both outcomes: after a success the safety copy must equal these bytes,
    // after a refusal PCR.db3 itself must.
    const QByteArray before = fileContents("PCR.db3");

    auto page = makePage();
    QSignalSpy closed(page.get(), &SystemSet::sp_SQListClose_signals);
    QSignalSpy opened(page.get(), &SystemSet::sp_SQListOpen_signals);
    m_dialogs->pushText(chosen);
    page->findChild<QPushButton *>("pushButton_Recovery")->click();

    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::OpenFile);
    QCOMPARE(m_dialogs->seen.first().text, QString("Config Files (*.db3)"));
    QCOMPARE(m_dialogs->lastText(), message);
    QCOMPARE(storedNames(), usersAfter);   // the database works, on the right file
    if (kind == "blankName") {
        Tool::Struct_UesrManagement found;
        QCOMPARE(Tool::findLoginUser(QStringLiteral("admin"), found), Tool::UserLookup::Found);
        QCOMPARE(found.Name, QStringLiteral("admin "));
    }
    const bool success = message == QStringLiteral("恢复成功！");
    // A bad file is found out before the connection is closed, so a refusal sends neither signal.
    // A success sends each of them once.
    QCOMPARE(closed.count(), success ? 1 : 0);
    QCOMPARE(opened.count(), success ? 1 : 0);
    // Neither the live database nor the chosen files hold audit entries beforehand, so the whole
    // trail can be compared: one entry after a success, none after a refusal.
    QCOMPARE(auditEntries(), success ? QStringList{audit(3, "手动恢复数据。")} : QStringList{});

    const QStringList safety = QDir().entryList({"PCR_before_restore_*.db3"}, QDir::Files);
    if (success) {
        // The database that was replaced is kept beside it.
        QCOMPARE(safety, QStringList{"PCR_before_restore_2024_03_05_14_07_30.db3"});
        QCOMPARE(fileContents(safety.first()), before);
    } else {
        QVERIFY(safety.isEmpty());
        QCOMPARE(fileContents("PCR.db3"), before);
    }
    // The prepared copy has a name beginning like this; it must be gone whether it was installed
    // or turned down.
    QCOMPARE(QDir().entryList({"PCR.db3.restore-*"}, QDir::Files), QStringList{});
}

void TestSystemSet::restoreRefusedWhileBusy()
{
    QVERIFY(makeDatabase(m_db->file("chosen.db3"), "restored"));
    auto page = makePage();
    page->SetBusyCheck([] { return true; });
    m_dialogs->pushText(m_db->file("chosen.db3"));
    page->findChild<QPushButton *>("pushButton_Recovery")->click();
    // The message is the only request recorded. The busy check comes before the file dialog, and
    // the queued answer is not used.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("有任务正在使用数据库，请结束后再恢复！")});
    QCOMPARE(storedNames(), QStringList{"live"});
}

// A restore between writes that are still kept in memory would split them
// between two files (a run's first samples in the database that is
// replaced, its last ones and its record in the restored one).
void TestSystemSet::restoreRefusedWhileTheStoreWaits_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::newRow("a sample") << "sample";
    QTest::newRow("an audit entry") << "audit";
    QTest::newRow("a run's deletion") << "deletion";
    QTest::newRow("linearity values") << "linearity";
}

void TestSystemSet::restoreRefusedWhileTheStoreWaits()
{
    QFETCH(QString, waiting);
    QVERIFY(makeDatabase(m_db->file("chosen.db3"), "restored"));
    SampleStore &store = SampleStore::instance();
    // A short wait, so that a write meeting the lock below soon gives up and is kept in memory.
    store.setLockWaitMs(20);
    // The store is shared by the whole process. The guard puts the usual wait back on each way
    // out, also when a failed check returns early.
    const auto usualWait = qScopeGuard([&store] { store.setLockWaitMs(Tool::LockWaitMs); });
    Tool::Struct_Calibration run;
    run.CalibrationName = "run";
    // Stored before the lock is taken, so that the deletion and the linearity values have a run to
    // refer to.
    QVERIFY(Tool::addCalibration(run));
    auto page = makePage();
    {
        Locker locker(m_db->file("PCR.db3"));
        QVERIFY(locker.ok());
        if (waiting == "sample") {
            QCOMPARE(store.addSample({"run", QStringLiteral("均匀度校准"), "2024-03-05 14:07:30", "25.00"}),
                     SampleStore::Outcome::Kept);
        } else if (waiting == "audit") {
            // This call gives no outcome to compare; the count of pending writes below shows that
            // the entry is waiting.
            Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("开始校准。"));
        } else if (waiting == "deletion") {
            QCOMPARE(store.discard("run"), SampleStore::Outcome::Kept);
        } else {
            // The write is handed over as a function, which the store can run again once the lock
            // is gone.
            QCOMPARE(store.addWrite("run", [] { return Tool::modifyCalibrationLinear("run", "1,2"); }),
                     SampleStore::Outcome::Kept);
        }
        // Exactly one write waits, whichever kind it is, so the refusal below can be put down to
        // it.
        QCOMPARE(store.pending(), 1);

        m_dialogs->pushText(m_db->file("chosen.db3"));
        page->findChild<QPushButton *>("pushButton_Recovery")->click();
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("有任务正在使用数据库，请结束后再恢复！")});
        // The refusal neither drops the waiting write nor forces it through.
        QCOMPARE(store.pending(), 1);
    }
    // The lock ended with the block above. What was read is still the original database.
    QCOMPARE(storedNames(), QStringList{"live"});

    // Once the database has taken what waited, the restore goes ahead.
    m_dialogs->pushText(m_db->file("chosen.db3"));
    page->findChild<QPushButton *>("pushButton_Recovery")->click();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("恢复成功！"));
    // The test does not flush the store itself; by the time the restore has succeeded nothing is
    // waiting any more.
    QCOMPARE(store.pending(), 0);
    QCOMPARE(storedNames(), QStringList{"restored"});
}

// The file dialog runs the event loop: an entry that meets a lock while the
// user chooses the file waits in the store, and the restore is refused then.
void TestSystemSet::restoreRefusedWhenWritesWaitOnceTheFileIsChosen()
{
    QVERIFY(makeDatabase(m_db->file("chosen.db3"), "restored"));
    SampleStore &store = SampleStore::instance();
    store.setLockWaitMs(20);
    const auto usualWait = qScopeGuard([&store] { store.setLockWaitMs(Tool::LockWaitMs); });
    m_dialogs.reset();
    ScriptedDialogs dialogs;
    // Held outside the hook, so that the lock lasts beyond the file dialog until it is released
    // below.
    std::unique_ptr<Locker> locker;
    const QString path = m_db->file("PCR.db3");
    // Nothing is waiting when the button is pressed, so the first check passes. The lock and the
    // waiting entry appear while the file is being chosen, and a second check after the choice has
    // to catch them.
    dialogs.onRequest = [&locker, &path](const Dialogs::Request &request) {
        if (request.kind == Dialogs::Request::OpenFile) {
            locker = std::make_unique<Locker>(path);
            Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("开始校准。"));
        }
    };
    auto page = makePage();
    dialogs.pushText(m_db->file("chosen.db3"));
    page->findChild<QPushButton *>("pushButton_Recovery")->click();
    QVERIFY(locker && locker->ok());
    QCOMPARE(store.pending(), 1);
    // The last text and not the whole list, because here the file dialog was shown before the
    // refusal.
    QCOMPARE(dialogs.lastText(), QStringLiteral("有任务正在使用数据库，请结束后再恢复！"));
    QCOMPARE(QDir().entryList({"PCR.db3.restore-*"}, QDir::Files), QStringList{});
    // The lock must go before the flush, which then writes the waiting entry into the original
    // database, as the two comparisons below confirm.
    locker.reset();
    QVERIFY(store.flush());
    QCOMPARE(storedNames(), QStringList{"live"});
    QCOMPARE(auditEntries(), QStringList{audit(61, "开始校准。")});
}

void TestSystemSet::restoreCancelled()
{
    auto page = makePage();
    QSignalSpy closed(page.get(), &SystemSet::sp_SQListClose_signals);
    m_dialogs->pushCancel();
    page->findChild<QPushButton *>("pushButton_Recovery")->click();
    QCOMPARE(closed.count(), 0);
    // The file dialog is the sole request: a cancelled restore ends without a message.
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(storedNames(), QStringList{"live"});
}

// Killed while "恢复成功！" is shown: the database is the restored one and
// its trail holds the restore, with the time it happened.
void TestSystemSet::restoreAuditedBeforeItsMessage()
{
    const QDateTime before = QDateTime::currentDateTime();
    // Runs this program again with the variable set, which main answers by calling
    // runKilledAtRestoreMessage. The folder that comes back holds the child's database; an empty
    // one means the child did not reach its moment.
    const QString folder = killChildAtItsMoment("SYSTEMSET_KILL_CHILD", "restore", 120000);
    QVERIFY(!folder.isEmpty());
    const QDateTime killed = QDateTime::currentDateTime();
    // A killed process runs no destructors, so the child's scratch folder has to be removed from
    // here.
    const auto removeFolder = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    const QString file = folder + "/PCR.db3";
    QCOMPARE(columnIn(file, "SELECT Name FROM UesrManagement"), QStringList{"restored"});
    // The lower bound is a second early to allow for a stored time without its fraction: started
    // at 10.7 seconds, an entry made at 10.8 may read 10.
    QCOMPARE(auditEntriesWithin(file, before.addSecs(-1), killed), QStringList{audit(3, "手动恢复数据。")});
}

namespace {

// The child of restoreAuditedBeforeItsMessage: restores a good file and is
// killed while the success message is shown.
int runKilledAtRestoreMessage()
{
    ScratchDatabase db;
    insert(user("live", "管理员"));
    logIn(user("live", "管理员"));
    const QString chosen = db.file("chosen.db3");
    if (!makeDatabase(chosen, "restored"))
        return 1;
    ScriptedDialogs dialogs;
    dialogs.pushText(chosen);
    // Set before the click, since the whole restore runs inside it. Other requests pass through;
    // at the success message the child stops and waits, so whatever is to survive must already be
    // in the file.
    dialogs.onRequest = [&db](const Dialogs::Request &request) {
        if (request.text == QStringLiteral("恢复成功！"))
            waitForKill(db.path());
    };
    SystemSet page;
    // The same two connections as in makePage, which belongs to the test class and is not used by
    // the child.
    QObject::connect(&page, &SystemSet::sp_SQListClose_signals, closeDefault);
    QObject::connect(&page, &SystemSet::sp_SQListOpen_signals, reopenDefault);
    page.findChild<QPushButton *>("pushButton_Recovery")->click();
    return 1;   // the message never came
}

} // namespace

// Written out instead of using QTEST_MAIN, because the child must branch off before the tests
// start; otherwise it would run them and start children of its own. The application object comes
// first, as both ways create widgets.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("SYSTEMSET_KILL_CHILD"))
        return runKilledAtRestoreMessage();
    TestSystemSet test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemset.moc"
