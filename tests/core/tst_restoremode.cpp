// A restored database stays readable by its owner only: it holds the
// password hashes, and neither the restored PCR.db3 nor the safety copy of
// the database it replaced takes the mode of the file it came from.

#include "core/Backup.h"
#include "core/Schema.h"
#include "core/Tool.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Runs a restore on real SQLite files and checks the permission bits and the content of what it
// leaves behind. makeDatabase builds one file as the current database and another as the backup,
// told apart by the name in their Layout table. Backup::prepareRestore turns the backup into a
// prepared file, and Backup::installRestore puts that in place of the current one, whose content
// ends up under the safety name. A second test hands in a broken backup and looks for leftovers.
// The fixed time below keeps the safety name the same in each run.
const QDateTime kTime(QDate(2024, 3, 5), QTime(14, 7, 30));

Tool::Struct_UesrManagement administrator()
{
    Tool::Struct_UesrManagement admin;
    admin.Name = QStringLiteral("admin");
    admin.Password = QStringLiteral("secret-1");
    admin.Rights = QStringLiteral("管理员");
    admin.State = QStringLiteral("正常");
    admin.RegistrationDate = QStringLiteral("2024-01-01 00:00:00");
    admin.ExpirationDate = QStringLiteral("2099-12-31 23:59:59");
    admin.ErrorsNumber = QStringLiteral("0");
    admin.Problem = QStringLiteral("q");
    admin.Answer = QStringLiteral("a");
    for (const Tool::RightEntry &right : Tool::rightsList())
        admin.*(right.flag) = true;
    return admin;
}

// A database with the ten tables and an administrator, in the given mode.
bool makeDatabase(const QString &file, const QString &layout, mode_t mode)
{
    // The administrator is added without naming a connection, so the file is opened as the default
    // one. The inner block ends the database handle and the query before removeDatabase, because
    // Qt warns about a connection that is still in use.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        ok = db.open() && Schema::create(db) && Tool::addUesrManagement(administrator());
        QSqlQuery query(db);
        ok = ok && query.exec(QStringLiteral("INSERT INTO Layout (Name) VALUES ('%1')").arg(layout));
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    // The mode is set last, once the file is written and closed; 0444 set earlier could stand in
    // the way of the inserts.
    return ok && ::chmod(QFile::encodeName(file).constData(), mode) == 0;
}

// Gives -1 when the file cannot be examined, which equals no mode. The mask drops the file type:
// 0100600 of a regular file becomes 0600.
int modeOf(const QString &file)
{
    struct stat info;
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QString layoutIn(const QString &file)
{
    QString name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT Name FROM Layout")) && query.next())
            name = query.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return name;
}

} // namespace

class TestRestoreMode : public QObject
{
    Q_OBJECT

private slots:
    void restoredFilesOwnerOnly_data();
    void restoredFilesOwnerOnly();
    void failedRestoreLeavesNothing();
};

void TestRestoreMode::restoredFilesOwnerOnly_data()
{
    QTest::addColumn<int>("chosenMode");
    QTest::addColumn<int>("databaseMode");
    QTest::newRow("shared backup") << 0644 << 0600;
    QTest::newRow("world-writable backup") << 0666 << 0600;
    QTest::newRow("read-only backup") << 0444 << 0600;
    QTest::newRow("database shared before") << 0600 << 0644;
    QTest::newRow("owner-only both") << 0600 << 0600;
}

void TestRestoreMode::restoredFilesOwnerOnly()
{
    QFETCH(int, chosenMode);
    QFETCH(int, databaseMode);
    ScratchDir dir;
    QVERIFY(makeDatabase("PCR.db3", "before", mode_t(databaseMode)));
    QVERIFY(makeDatabase("chosen.db3", "restored", mode_t(chosenMode)));

    // Starts as a failure, so that None afterwards proves prepareRestore has set it.
    Backup::Error error = Backup::Error::CopyFailed;
    const QString prepared = Backup::prepareRestore("chosen.db3", "PCR.db3", &error);
    QCOMPARE(error, Backup::Error::None);
    QCOMPARE(modeOf(prepared), 0600);
    const QString safety = Backup::safetyCopyName("PCR.db3", kTime);
    QCOMPARE(Backup::installRestore(prepared, "PCR.db3", safety), Backup::Error::None);

    QCOMPARE(layoutIn("PCR.db3"), QString("restored"));
    QCOMPARE(modeOf("PCR.db3"), 0600);
    QCOMPARE(layoutIn(safety), QString("before"));
    QCOMPARE(modeOf(safety), 0600);
    QCOMPARE(modeOf("chosen.db3"), chosenMode);   // the chosen file is left alone
}

void TestRestoreMode::failedRestoreLeavesNothing()
{
    ScratchDir dir;
    QVERIFY(makeDatabase("PCR.db3", "before", 0600));
    QFile text("chosen.db3");
    QVERIFY(text.open(QIODevice::WriteOnly));
    // The 16 bytes a SQLite file begins with: 15 characters and a zero byte, which write() leaves
    // off a C string and which therefore follows on its own. The 100 bytes after it are no valid
    // header, so a look at the first 16 alone would accept this file.
    text.write("SQLite format 3");
    text.write(QByteArray(1, '\0'));
    text.write(QByteArray(100, 'x'));
    text.close();
    Backup::Error error = Backup::Error::None;
    QVERIFY(Backup::prepareRestore("chosen.db3", "PCR.db3", &error).isEmpty());
    QVERIFY(error != Backup::Error::None);
    QCOMPARE(QDir().entryList({"PCR.db3.restore-*"}, QDir::Files), QStringList{});
    QCOMPARE(layoutIn("PCR.db3"), QString("before"));
}

QTEST_GUILESS_MAIN(TestRestoreMode)
#include "tst_restoremode.moc"
