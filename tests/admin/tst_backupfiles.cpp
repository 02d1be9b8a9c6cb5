// The database copies behind the backups and the restore: a backup is never
// written over another and is checked, a restore candidate is vetted as a
// copy and installed in one rename after a safety copy, and whatever fails
// leaves the database file as it was.

#include "TestSupport.h"
#include "core/Backup.h"
#include "core/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
// The seconds matter: the backup name stops at 14_07, the safety copy name goes on to 30, and the
// expiry rows are set around 14:07:30.
const QDateTime kTime(QDate(2024, 3, 5), QTime(14, 7, 30));

// Makes a complete database with one Layout row and one administrator who can log in. The first
// step that fails turns ok false and the later statements are skipped. An empty journalMode leaves
// SQLite's default mode.
bool makeDatabase(const QString &file, const QString &journalMode = QString())
{
    bool ok = false;
    {
        // The inner block destroys db and query before removeDatabase runs; Qt warns that a
        // connection is still in use when a handle outlives its removal.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(file);
        ok = db.open() && Schema::create(db);
        QSqlQuery query(db);
        // WAL is recorded in the file header and outlasts this connection, which is what lets a
        // test read the mode back from the closed file.
        if (ok && !journalMode.isEmpty())
            ok = query.exec("PRAGMA journal_mode=" + journalMode);
        ok = ok && query.exec("INSERT INTO Layout (Name) VALUES ('map')");
        ok = ok && query.exec("INSERT INTO UesrManagement (Name, Password, Rights, State, ExpirationDate) "
                              "VALUES ('admin', 'pw', '管理员', '正常', '2099-12-31 23:59:59')");
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    return ok;
}

// Byte 18 of the SQLite header: 1 for a rollback journal, 2 for WAL.
int journalFormat(const QString &path)
{
    // A file of 18 bytes or fewer gives -1: mid(18, 1) is then empty, and at(18), which needs a
    // nineteenth byte, is not reached.
    return fileContents(path).mid(18, 1).isEmpty() ? -1 : int(fileContents(path).at(18));
}
} // namespace

// QtTest runs init and cleanup around each test and each data row, so PCR.db3 is new every time.
// The install tests share one path: prepareRestore makes a vetted copy of the chosen file, and
// installRestore puts that copy in place or refuses with an error. The prepared copy is gone in
// both cases.
class TestBackupFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupName();
    void walFileComesInWithRollbackJournal();
    void installRefusedBesideJournal();
    void installRefusedWithoutSafetyCopy();
    void usableAdministrator_data();
    void usableAdministrator();

private:
    std::unique_ptr<ScratchDir> m_dir;
};

void TestBackupFiles::init()
{
    m_dir = std::make_unique<ScratchDir>();
    QVERIFY(makeDatabase("PCR.db3"));
}

void TestBackupFiles::cleanup()
{
    m_dir.reset();
}

void TestBackupFiles::backupName()
{
    // The expected path is converted because fileName answers with the platform's own separators.
    // Two backups within one minute share a name.
    QCOMPARE(Backup::fileName("/data/backups", kTime), QDir::toNativeSeparators("/data/backups/2024_03_05_14_07_PCR.db3"));
    QCOMPARE(Backup::safetyCopyName("PCR.db3", kTime), QString("PCR_before_restore_2024_03_05_14_07_30.db3"));
}

void TestBackupFiles::walFileComesInWithRollbackJournal()
{
    QVERIFY(makeDatabase("wal.db3", "WAL"));
    // Makes sure the source really is in WAL format; otherwise the test would pass without a
    // conversion having taken place.
    QCOMPARE(journalFormat("wal.db3"), 2);
    // Starts as a failure, so that None below must have been written by prepareRestore.
    Backup::Error error = Backup::Error::CopyFailed;
    const QString prepared = Backup::prepareRestore("wal.db3", "PCR.db3", &error);
    QCOMPARE(error, Backup::Error::None);
    // The copy has its rollback format before it is installed; the conversion belongs to the
    // preparation.
    QCOMPARE(journalFormat(prepared), 1);
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", Backup::safetyCopyName("PCR.db3", kTime)),
             Backup::Error::None);
    QCOMPARE(journalFormat("PCR.db3"), 1);
    QVERIFY(!QFile::exists(prepared));
}

void TestBackupFiles::installRefusedBesideJournal()
{
    QVERIFY(makeDatabase("other.db3"));
    const QByteArray before = fileContents("PCR.db3");
    Backup::Error error = Backup::Error::None;
    const QString prepared = Backup::prepareRestore("other.db3", "PCR.db3", &error);
    QVERIFY(!prepared.isEmpty());
    {
        // SQLite leaves a -journal file beside a database whose transaction is unfinished, and may
        // later play it back into whatever file has that name. Its mere presence is enough for the
        // refusal here, as the content is no real journal.
        QFile journal("PCR.db3-journal");
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("unfinished");
    }
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", Backup::safetyCopyName("PCR.db3", kTime)),
             Backup::Error::DatabaseBusy);
    QCOMPARE(fileContents("PCR.db3"), before);
    QVERIFY(!QFile::exists(prepared));
}

void TestBackupFiles::installRefusedWithoutSafetyCopy()
{
    QVERIFY(makeDatabase("other.db3"));
    const QByteArray before = fileContents("PCR.db3");
    const QString safety = Backup::safetyCopyName("PCR.db3", kTime);
    {
        // Occupies the exact name of the safety copy. The block closes the file, so its bytes are
        // on disk before the install looks.
        QFile taken(safety);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("earlier safety copy");
    }
    Backup::Error error = Backup::Error::None;
    const QString prepared = Backup::prepareRestore("other.db3", "PCR.db3", &error);
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", safety), Backup::Error::TargetExists);
    QCOMPARE(fileContents("PCR.db3"), before);
    QCOMPARE(fileContents(safety), QByteArray("earlier safety copy"));
    QVERIFY(!QFile::exists(prepared));
}

// As the login would judge each account at kTime.
void TestBackupFiles::usableAdministrator_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("usable");
    const QString admin = QStringLiteral("管理员");
    const QString normal = QStringLiteral("正常");
    const QString far = QStringLiteral("2099-12-31 23:59:59");
    // The baseline. The other rows change one column of it, so a failing row points to one rule.
    QTest::newRow("usable") << admin << normal << far << "pw" << true;
    QTest::newRow("an unknown state is not a lock") << admin << "x" << far << "pw" << true;
    QTest::newRow("locked") << admin << QStringLiteral("锁定") << far << "pw" << false;
    QTest::newRow("expired") << admin << normal << "2024-03-05 14:07:00" << "pw" << false;
    // The expiry second itself is too late: at 14:07:30 an account ending at 14:07:30 is refused,
    // one ending at 14:07:31 still passes.
    QTest::newRow("expires this second") << admin << normal << "2024-03-05 14:07:30" << "pw" << false;
    QTest::newRow("expires a second ahead") << admin << normal << "2024-03-05 14:07:31" << "pw" << true;
    QTest::newRow("unreadable expiry") << admin << normal << "soon" << "pw" << false;
    QTest::newRow("no password") << admin << normal << far << "" << false;
    QTest::newRow("blank password") << admin << normal << far << "   " << false;
    QTest::newRow("supervisor") << QStringLiteral("主管") << normal << far << "pw" << false;
}

void TestBackupFiles::usableAdministrator()
{
    QFETCH(QString, rights);
    QFETCH(QString, state);
    QFETCH(QString, expiry);
    QFETCH(QString, password);
    QFETCH(bool, usable);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName("PCR.db3");
        QVERIFY(db.open());
        QSqlQuery query(db);
        // No WHERE is needed, as makeDatabase stored a single user. The values are bound by
        // position, so the calls below must keep this column order.
        query.prepare("UPDATE UesrManagement SET Rights = ?, State = ?, ExpirationDate = ?, Password = ?");
        query.addBindValue(rights);
        query.addBindValue(state);
        query.addBindValue(expiry);
        query.addBindValue(password);
        QVERIFY(query.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("edit");
    QCOMPARE(Backup::hasUsableAdministrator("PCR.db3", kTime), usable);
}

QTEST_GUILESS_MAIN(TestBackupFiles)
#include "tst_backupfiles.moc"
