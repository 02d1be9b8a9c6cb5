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
const QDateTime kTime(QDate(2024, 3, 5), QTime(14, 7, 30));

bool makeDatabase(const QString &file, const QString &journalMode = QString())
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(file);
        ok = db.open() && Schema::create(db);
        QSqlQuery query(db);
        if (ok && !journalMode.isEmpty())
            ok = query.exec("PRAGMA journal_mode=" + journalMode);
        ok = ok && query.exec("INSERT INTO Layout (Name) VALUES ('map')");
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    return ok;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Byte 18 of the SQLite header: 1 for a rollback journal, 2 for WAL.
int journalFormat(const QString &path)
{
    return contents(path).mid(18, 1).isEmpty() ? -1 : int(contents(path).at(18));
}
} // namespace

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
    QCOMPARE(Backup::fileName("/data/backups", kTime), QDir::toNativeSeparators("/data/backups/2024_03_05_14_07_PCR.db3"));
    QCOMPARE(Backup::safetyCopyName("PCR.db3", kTime), QString("PCR_before_restore_2024_03_05_14_07_30.db3"));
}

void TestBackupFiles::walFileComesInWithRollbackJournal()
{
    QVERIFY(makeDatabase("wal.db3", "WAL"));
    QCOMPARE(journalFormat("wal.db3"), 2);
    Backup::Error error = Backup::Error::CopyFailed;
    const QString prepared = Backup::prepareRestore("wal.db3", "PCR.db3", &error);
    QCOMPARE(error, Backup::Error::None);
    QCOMPARE(journalFormat(prepared), 1);
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", Backup::safetyCopyName("PCR.db3", kTime)),
             Backup::Error::None);
    QCOMPARE(journalFormat("PCR.db3"), 1);
    QVERIFY(!QFile::exists(prepared));
}

void TestBackupFiles::installRefusedBesideJournal()
{
    QVERIFY(makeDatabase("other.db3"));
    const QByteArray before = contents("PCR.db3");
    Backup::Error error = Backup::Error::None;
    const QString prepared = Backup::prepareRestore("other.db3", "PCR.db3", &error);
    QVERIFY(!prepared.isEmpty());
    {
        QFile journal("PCR.db3-journal");
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("unfinished");
    }
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", Backup::safetyCopyName("PCR.db3", kTime)),
             Backup::Error::DatabaseBusy);
    QCOMPARE(contents("PCR.db3"), before);
    QVERIFY(!QFile::exists(prepared));
}

void TestBackupFiles::installRefusedWithoutSafetyCopy()
{
    QVERIFY(makeDatabase("other.db3"));
    const QByteArray before = contents("PCR.db3");
    const QString safety = Backup::safetyCopyName("PCR.db3", kTime);
    {
        QFile taken(safety);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("earlier safety copy");
    }
    Backup::Error error = Backup::Error::None;
    const QString prepared = Backup::prepareRestore("other.db3", "PCR.db3", &error);
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", safety), Backup::Error::TargetExists);
    QCOMPARE(contents("PCR.db3"), before);
    QCOMPARE(contents(safety), QByteArray("earlier safety copy"));
    QVERIFY(!QFile::exists(prepared));
}

QTEST_GUILESS_MAIN(TestBackupFiles)
#include "tst_backupfiles.moc"
