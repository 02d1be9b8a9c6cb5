// Backups of PCR.db3: when one is due, its file name, and the copy taken
// from the program's own connection without holding the GUI thread.

#include "core/Backup.h"
#include "TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Filled by the callback of a backup. The done flag tells a backup that has not answered yet from
// one that failed, as ok is false in both cases.
struct Result {
    bool done = false;
    bool ok = false;
    QString error;
};

// The callback keeps a reference to result, so the caller's object has to live until the backup
// has answered or been cancelled.
void startBackup(const QString &target, QObject *context, Result &result)
{
    Backup::start(target, context, [&result](bool ok, const QString &error) {
        result.done = true;
        result.ok = ok;
        result.error = error;
    });
}

// Rows of CalibrationData in a backup file, opened on a connection of its own.
qint64 rowsIn(const QString &file, QString *check = nullptr)
{
    // Stays -1 when the file cannot be opened or has no such table, which keeps a failure apart
    // from an empty table.
    qint64 rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT count(*) FROM CalibrationData") && query.next())
                rows = query.value(0).toLongLong();
            // SQLite answers with the single text "ok" when it finds the file sound.
            if (check && query.exec("PRAGMA integrity_check") && query.next())
                *check = query.value(0).toString();
        }
        db.close();
    }
    // Comes after the block, because the database and query objects must be gone before their
    // connection can be removed.
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    return rows;
}

// Writes through the default connection, the one the backup copies from. All rows go into one
// transaction, since a commit for each of 20000 rows would be very slow.
bool addRows(int count, int size)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    QSqlQuery query;
    query.prepare("INSERT INTO CalibrationData (Name, Model, Time, Data) VALUES ('run', 'm', 't', ?)");
    for (int i = 0; i < count; ++i) {
        // Each row is one digit repeated: row 13 holds size times '3'.
        query.addBindValue(QString(size, QLatin1Char('0' + i % 10)));
        if (!query.exec())
            return false;
    }
    return db.commit();
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    void isDue_data();
    void isDue();
    void fileName();
    void copiesOwnerOnly();
    void copyIsConsistentWhileSamplesAreStored();
    void neverReplacesAFile();
    void missingFolderFails();
    void closedDatabaseFails();
    void cancelLeavesNothing();
};

void TestDatabaseBackup::isDue_data()
{
    QTest::addColumn<bool>("autoBackup");
    QTest::addColumn<int>("cycle");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<bool>("due");
    // Must be the same moment as the one passed to isDue() in the test below, since the rows are
    // reckoned from it.
    const QDateTime now(QDate(2026, 3, 5), QTime(14, 7));
    QTest::newRow("off") << false << 1 << QDateTime() << false;
    // An invalid date stands for no backup so far.
    QTest::newRow("never backed up") << true << 1 << QDateTime() << true;
    QTest::newRow("two days ago, cycle 1") << true << 1 << now.addDays(-2) << true;
    QTest::newRow("an hour ago, cycle 1") << true << 1 << now.addSecs(-3600) << false;
    // The limit belongs to the due side: with a cycle of 1 day, exactly one day is enough.
    QTest::newRow("exactly one cycle ago") << true << 1 << now.addDays(-1) << true;
    QTest::newRow("cycle 0: every tick") << true << 0 << now << true;
    // A date ahead, as after the clock was set back, does not make a backup due.
    QTest::newRow("last backup in the future") << true << 1 << now.addDays(3) << false;
}

void TestDatabaseBackup::isDue()
{
    QFETCH(bool, autoBackup);
    QFETCH(int, cycle);
    QFETCH(QDateTime, last);
    QFETCH(bool, due);
    QCOMPARE(Backup::isDue(autoBackup, cycle, last, QDateTime(QDate(2026, 3, 5), QTime(14, 7))), due);
}

void TestDatabaseBackup::fileName()
{
    // The 59 seconds are dropped, so two backups within one minute share a name. That is one way
    // to meet the file that neverReplacesAFile() is about.
    QCOMPARE(Backup::fileName("/data/backups", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59))),
             QString("/data/backups/2024_03_05_14_07_PCR.db3"));
}

void TestDatabaseBackup::copiesOwnerOnly()
{
    ScratchDatabase db;
    QVERIFY(addRows(10, 10));
    const QString target = db.file("copy_PCR.db3");
    Result result;
    startBackup(target, this, result);
    QTRY_VERIFY(result.done);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!Backup::running());
    QCOMPARE(rowsIn(target), qint64(10));
    // The ".part" file beside the target must not outlast a finished copy.
    QVERIFY(!QFile::exists(target + ".part"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0600 is read and write for the
    // owner alone.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

// Samples go on being stored through the same connection while the copy
// runs in slices; the copy is whole and at least as new as its start.
void TestDatabaseBackup::copyIsConsistentWhileSamplesAreStored()
{
    ScratchDatabase db;
    QVERIFY(addRows(20000, 1000));   // about 20 MB, many slices
    const QString target = db.file("copy_PCR.db3");
    Result result;
    int stored = 0;
    QTimer storing;
    // The timer fires in the thread that started the backup. A copy that blocked the event loop
    // would leave stored at 0 and fail the check below.
    connect(&storing, &QTimer::timeout, this, [&] {
        if (addRows(1, 100))
            ++stored;
    });
    storing.start(1);
    startBackup(target, this, result);
    QTRY_VERIFY_WITH_TIMEOUT(result.done, 60000);
    storing.stop();
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(stored > 0);
    QString check;
    // Rows added during the copy may or may not be in it, so only the 20000 from before the start
    // are certain.
    QVERIFY(rowsIn(target, &check) >= 20000);
    QCOMPARE(check, QString("ok"));
}

void TestDatabaseBackup::neverReplacesAFile()
{
    ScratchDatabase db;
    const QString target = db.file("taken_PCR.db3");
    {
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    Result result;
    startBackup(target, this, result);
    QTRY_VERIFY(result.done);
    QVERIFY(!result.ok);
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

void TestDatabaseBackup::missingFolderFails()
{
    ScratchDatabase db;
    Result result;
    startBackup(db.file("nowhere/copy_PCR.db3"), this, result);
    QTRY_VERIFY(result.done);
    QVERIFY(!result.ok);
    // The missing folder must not be created on the way.
    QVERIFY(!QFileInfo::exists(db.file("nowhere")));
}

void TestDatabaseBackup::closedDatabaseFails()
{
    ScratchDatabase db;
    db.close();
    Result result;
    startBackup(db.file("copy_PCR.db3"), this, result);
    QTRY_VERIFY(result.done);
    QVERIFY(!result.ok);
    QVERIFY(!QFile::exists(db.file("copy_PCR.db3")));
}

void TestDatabaseBackup::cancelLeavesNothing()
{
    ScratchDatabase db;
    // As many rows as in the consistency test, so that the copy is still under way when it is
    // cancelled.
    QVERIFY(addRows(20000, 1000));
    const QString target = db.file("copy_PCR.db3");
    Result result;
    startBackup(target, this, result);
    QTRY_VERIFY(Backup::running());
    // Lets the event loop run once, so that the cancelling meets a backup already at work.
    QTest::qWait(0);
    Backup::cancelAll();
    // Checked without waiting: cancelAll() must have called the callback and removed both files by
    // the time it returns.
    QVERIFY(result.done);
    QVERIFY(!result.ok);
    QVERIFY(!Backup::running());
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".part"));
}

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
