// pcr-initdb: the ten tables with their columns in record order, the indexes,
// the first administrator, and no overwriting.

#include "RecordColumns.h"
#include "TestSupport.h"
#include "core/LoginRules.h"
#include "core/Tool.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

#include <sodium.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The connection used for checking a created file. There is one name for all tests, so cleanup()
// has to remove it before the next test opens its own file.
const char *const Connection = "initdb-check";

// The build folder comes from the environment of the test run. If it is not set, the path begins
// at "/tools", and initTestCase() fails and shows it.
QString toolPath()
{
    return qEnvironmentVariable("PCR_BUILD_DIR") + "/tools/pcr-initdb/pcr-initdb";
}

// Cheap: the cheapest Argon2id parameters, which the tool takes from a
// variable meant for tests, and only when built for them (otherwise the run
// is merely slower); Shipped: what it stores everywhere else.
enum class Hashing { Cheap, Shipped };

// Runs the tool and returns its exit code, or -1 if it did not start, crashed or took longer than
// a minute. No working directory is set, so the tool works in the current one. A null password or
// answer leaves its variable unset, while an empty one sets it to nothing; the refusal tests need
// both cases.
int runTool(const QStringList &arguments, const QString &password = "Adm1n-pw", const QString &answer = "蓝色",
            Hashing hashing = Hashing::Cheap, const std::function<void(QProcessEnvironment &)> &adjust = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Comes before the variables below are settled, so an adjustment can change the rest of the
    // environment but not these three.
    if (adjust)
        adjust(env);
    // Values inherited from the shell would otherwise supply a password in the very tests that
    // expect none.
    env.remove("PCR_ADMIN_PASSWORD");
    env.remove("PCR_ADMIN_ANSWER");
    env.remove("PCR_TESTS_CHEAP_HASHING");
    if (hashing == Hashing::Cheap)
        env.insert("PCR_TESTS_CHEAP_HASHING", "1");
    if (!password.isNull())
        env.insert("PCR_ADMIN_PASSWORD", password);
    if (!answer.isNull())
        env.insert("PCR_ADMIN_ANSWER", answer);
    process.setProcessEnvironment(env);
    process.start(toolPath(), arguments);
    process.closeWriteChannel();   // no terminal: a prompt reads an empty line
    if (!process.waitForFinished(60000))
        return -1;
    // After a crash the exit code means nothing, so it is not passed on.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A hash made with the interactive Argon2id parameters, those the program uses.
bool fullCost(const QString &hash)
{
    // libsodium returns 0 only when the hash was made with exactly these limits. A cheap hash
    // gives 1 and a text that is no hash gives -1, so both count as not full cost.
    return crypto_pwhash_str_needs_rehash(hash.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

} // namespace

// One run of the tool in initTestCase() serves the tests that only read a fresh database or start
// from a copy of it. Tests of the creation itself, with other options, input or hashing, run the
// tool in a folder of their own. The shared file must not be changed, as later tests depend on it.
class TestInitDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void tablesHaveRecordColumns_data();
    void tablesHaveRecordColumns();
    void indexesAndJournal();
    void firstAdministrator();
    void nameOption();
    void configOption();
    void refusesToOverwrite();
    void refusesWithoutPassword_data();
    void refusesWithoutPassword();
    void passwordTakenAsTheLoginReadsIt();
    void ownerOnly();
    void recover_data();
    void recover();
    void recoverRefuses_data();
    void recoverRefuses();
    void recoverAsTheLoginFindsIt_data();
    void recoverAsTheLoginFindsIt();

private:
    void openCreated(const QString &file);
    // Folder of the shared database, held from initTestCase() to cleanupTestCase().
    std::unique_ptr<ScratchDir> m_created;
};

void TestInitDb::initTestCase()
{
    // Checked first, so that a tool that was not built shows up as a path and not as a failed run.
    QVERIFY2(QFile::exists(toolPath()), qPrintable(toolPath()));
    m_created.reset(new ScratchDir);
    QCOMPARE(runTool({}), 0);
}

void TestInitDb::cleanupTestCase()
{
    m_created.reset();
}

void TestInitDb::cleanup()
{
    // Not every test opens the connection. Those that do hold their queries as locals, which are
    // gone when cleanup() runs, so the removal finds no user left.
    if (QSqlDatabase::contains(Connection)) {
        QSqlDatabase::database(Connection).close();
        QSqlDatabase::removeDatabase(Connection);
    }
}

void TestInitDb::openCreated(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Connection);
    db.setDatabaseName(file);
    QVERIFY(db.open());
}

void TestInitDb::tablesHaveRecordColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    for (const auto &table : expectedTables())
        QTest::newRow(qPrintable(table.first)) << table.first << table.second;
}

void TestInitDb::tablesHaveRecordColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    openCreated(m_created->file("PCR.db3"));
    QSqlDatabase db = QSqlDatabase::database(Connection);
    // System tables are not counted here. The check makes an additional table fail, which the
    // comparison by name would not notice.
    QCOMPARE(db.tables(QSql::Tables).size(), 10);
    QSqlQuery info(db);
    QVERIFY(info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    QStringList found;
    while (info.next())
        found << info.value(1).toString();
    // The order has to agree as well, because firstAdministrator() reads its values by position.
    QCOMPARE(found, columns);
}

void TestInitDb::indexesAndJournal()
{
    openCreated(m_created->file("PCR.db3"));
    QSqlQuery query(QSqlDatabase::database(Connection));
    // Gives one text per index with its columns in index order, so an index on Name and Model
    // reads "Name,Model" and the reverse order would not match. The index names are collected
    // first, because the one query object loses its result when the next statement runs.
    auto indexedColumns = [&](const QString &table) {
        QStringList out;
        QStringList names;
        query.exec(QStringLiteral("PRAGMA index_list(%1)").arg(table));
        while (query.next())
            names << query.value(1).toString();
        for (const QString &name : names) {
            QStringList columns;
            query.exec(QStringLiteral("PRAGMA index_info(%1)").arg(name));
            while (query.next())
                columns << query.value(2).toString();
            out << columns.join(",");
        }
        return out;
    };
    QVERIFY(indexedColumns("CalibrationData").contains("Name,Model"));
    QVERIFY(indexedColumns("AuditLog").contains("Time"));
    QVERIFY(query.exec("PRAGMA journal_mode"));
    QVERIFY(query.next());
    // The file must use SQLite's rollback journal, not write-ahead logging.
    QCOMPARE(query.value(0).toString().toLower(), QString("delete"));
}

// Made as the tool makes it outside the tests: full-cost hashes.
void TestInitDb::firstAdministrator()
{
    ScratchDir dir;
    QCOMPARE(runTool({}, "Adm1n-pw", "蓝色", Hashing::Shipped), 0);
    openCreated(dir.file("PCR.db3"));
    QSqlQuery query(QSqlDatabase::database(Connection));
    // The values are read by position in the record order: 0 to 9 are the ten texts, from Name to
    // Remarks, and 10 to 34 are the rights.
    QVERIFY(query.exec("SELECT * FROM UesrManagement"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("admin"));
    QVERIFY(Tool::isHashedPassword(query.value(1).toString()));
    QVERIFY(fullCost(query.value(1).toString()));
    QVERIFY(Tool::checkPassword("Adm1n-pw", query.value(1).toString()));
    QCOMPARE(query.value(2).toString(), QString("管理员"));
    QCOMPARE(query.value(3).toString(), QString("正常"));
    // Dates that begin with the year compare correctly as text: "2099-12-31" sorts after "2099",
    // and "2098-12-31" before it.
    QVERIFY(query.value(5).toString() >= QString("2099"));
    QCOMPARE(query.value(6).toString(), QString("0"));
    QVERIFY(!query.value(7).toString().isEmpty());
    // The answer to the security question is hashed like the password, at the same cost.
    QVERIFY(fullCost(query.value(8).toString()));
    QVERIFY(Tool::checkPassword("蓝色", query.value(8).toString()));
    // The 25 flags: the first administrator holds every right.
    for (int i = 10; i < 35; ++i)
        QCOMPARE(query.value(i).toInt(), 1);
    // There must be no second account.
    QVERIFY(!query.next());
}

void TestInitDb::nameOption()
{
    ScratchDir dir;
    // The argument without an option names the file. The name is not ASCII, so it also has to
    // survive the command line and the database.
    QCOMPARE(runTool({"--name", "质检员", "sub.db3"}), 0);
    openCreated(dir.file("sub.db3"));
    QSqlQuery query(QSqlDatabase::database(Connection));
    QVERIFY(query.exec("SELECT Name FROM UesrManagement"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("质检员"));
}

void TestInitDb::configOption()
{
    ScratchDir dir;
    QCOMPARE(runTool({"--config"}), 0);
    QSettings settings(dir.file("config.ini"), QSettings::IniFormat);
    // Has to be set before the values are read, or the Chinese texts and the degree sign would be
    // decoded wrongly.
    settings.setIniCodec("UTF-8");
    QCOMPARE(settings.value("SystemSet/Language").toString(), QString("中文"));
    QCOMPARE(settings.value("SystemSet/TemperatureUnit").toString(), QString("℃"));
    QCOMPARE(settings.value("SystemSet/TemperatureAccuracy").toInt(), 2);
    QCOMPARE(settings.value("SystemSet/Format").toString(), QString("Excel"));
}

void TestInitDb::refusesToOverwrite()
{
    ScratchDir dir;
    {
        QFile existing(dir.file("PCR.db3"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // The content is not a database, so the refusal has to rest on the file being there and
        // not on what it holds.
        existing.write("keep me");
    }
    QVERIFY(runTool({}) != 0);
    QFile existing(dir.file("PCR.db3"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

void TestInitDb::refusesWithoutPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer");
    // A null text leaves the variable unset, while the next row sets it to an empty value.
    QTest::newRow("no password") << QString() << "a";
    QTest::newRow("empty password") << "" << "a";
    QTest::newRow("no answer") << "pw" << QString();
    QTest::newRow("blank password") << "   " << "a";
    QTest::newRow("blank answer") << "pw" << "  \t ";
    QTest::newRow("line break in the password") << "pass\nword" << "a";
    QTest::newRow("tab in the password") << "pass\tword" << "a";
    QTest::newRow("control character in the password") << QString("pass") + QChar(0x1b) + "word" << "a";
    // One character more than the 32767 that a QLineEdit takes by default.
    QTest::newRow("longer than the login field") << QString(32768, 'p') << "a";
}

void TestInitDb::refusesWithoutPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, answer);
    ScratchDir dir;
    QVERIFY(runTool({}, password, answer) != 0);
    QVERIFY(!QFile::exists(dir.file("PCR.db3")));
    // The unfinished file must not stay behind either.
    QVERIFY(!QFile::exists(dir.file("PCR.db3.part")));
}

// The file holds the password hashes: no other user may read it.
void TestInitDb::ownerOnly()
{
    ScratchDir dir;
    QCOMPARE(runTool({}), 0);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(dir.file("PCR.db3")).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

// The login trims the typed password, so blanks around the one given here
// must not make the first administrator unable to log in.
void TestInitDb::passwordTakenAsTheLoginReadsIt()
{
    ScratchDir dir;
    // The blank and the tab are at the ends and are trimmed. Within the password a tab is refused,
    // as the rows above show.
    QCOMPARE(runTool({}, " Adm1n-pw \t"), 0);
    openCreated(dir.file("PCR.db3"));
    QSqlQuery query(QSqlDatabase::database(Connection));
    QVERIFY(query.exec("SELECT Password FROM UesrManagement"));
    QVERIFY(query.next());
    QVERIFY(Tool::checkPassword("Adm1n-pw", query.value(0).toString()));
}

namespace {

// Runs statements on a database file through a connection of its own.
bool execOn(const QString &file, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "initdb-edit");
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
        db.close();
    }
    // Outside the block for the same reason as elsewhere: the objects using the connection must be
    // destroyed before it is removed.
    QSqlDatabase::removeDatabase("initdb-edit");
    return ok;
}

// A supervisor beside the first administrator, who is locked out in every
// way the program allows.
QStringList lockedOut(const QString &expiry)
{
    return {"INSERT INTO UesrManagement (Name, Password, Rights, State, ExpirationDate, ErrorsNumber) "
            "VALUES ('boss', 'x', '主管', '正常', '2099-12-31 23:59:59', '0')",
            QString("UPDATE UesrManagement SET State = '锁定', ErrorsNumber = '2', ExpirationDate = '%1' "
                    "WHERE Name = 'admin'").arg(expiry)};
}

} // namespace

void TestInitDb::recover_data()
{
    QTest::addColumn<QString>("expiryBefore");
    // Tells whether the expiry should be replaced or come back exactly as it was.
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("file");
    QTest::newRow("locked and expired") << "2024-01-01 00:00:00" << true << "PCR.db3";
    // Reckoned from the present, so the time of day has to count; comparing the dates alone would
    // usually miss it.
    QTest::newRow("expired a minute ago") << QDateTime::currentDateTime().addSecs(-60).toString("yyyy-MM-dd hh:mm:ss")
                                          << true << "PCR.db3";
    // A date that cannot be read counts as passed.
    QTest::newRow("unreadable expiry") << "" << true << "PCR.db3";
    QTest::newRow("locked, expiry ahead kept") << "2099-06-30 12:00:00" << false << "PCR.db3";
    QTest::newRow("another file") << "2024-01-01 00:00:00" << true << "other.db3";
}

// The way back for whoever holds the file: unlocked, counter cleared, an
// expiry that has passed moved a year ahead, a new password, an audit entry;
// the answer and the other users stay as they were.
void TestInitDb::recover()
{
    QFETCH(QString, expiryBefore);
    QFETCH(bool, moved);
    QFETCH(QString, file);
    ScratchDir dir;
    // Works on a copy, which spares a run of the tool and leaves the shared database as it was.
    QVERIFY(QFile::copy(m_created->file("PCR.db3"), dir.file(file)));
    QVERIFY(execOn(dir.file(file), lockedOut(expiryBefore)));

    // Taken before the tool runs, as the earliest moment from which it can reckon the new expiry.
    const QDateTime started = QDateTime::currentDateTime();
    QStringList arguments{"--recover", "admin"};
    // The default file is left out of the arguments, so both forms of the call are covered.
    if (file != "PCR.db3")
        arguments << file;
    // No answer is supplied, as recovering does not ask for one.
    QCOMPARE(runTool(arguments, "N3w-pw", QString()), 0);

    openCreated(dir.file(file));
    QSqlQuery query(QSqlDatabase::database(Connection));
    QVERIFY(query.exec("SELECT Name, Password, State, ExpirationDate, ErrorsNumber, Answer, Rights "
                       "FROM UesrManagement WHERE Name = 'admin'"));
    QVERIFY(query.next());
    QVERIFY(Tool::isHashedPassword(query.value(1).toString()));
    QVERIFY(Tool::checkPassword("N3w-pw", query.value(1).toString()));
    QVERIFY(!Tool::checkPassword("Adm1n-pw", query.value(1).toString()));
    QCOMPARE(query.value(2).toString(), QStringLiteral("正常"));
    const QString expiry = query.value(3).toString();
    if (moved) {
        const QDateTime until = QDateTime::fromString(expiry, "yyyy-MM-dd hh:mm:ss");
        // The new expiry lies between a year after the start and a year after now. The second
        // taken off is for rounding: started at 10:00:00.700, the tool may store 10:00:00, which
        // reads as earlier than the start.
        QVERIFY2(until >= started.addYears(1).addSecs(-1) && until <= QDateTime::currentDateTime().addYears(1),
                 qPrintable(expiry));
    } else {
        QCOMPARE(expiry, expiryBefore);
    }
    QCOMPARE(query.value(4).toString(), QString("0"));
    // The old answer still matches its hash.
    QVERIFY(Tool::checkPassword("蓝色", query.value(5).toString()));

    // The row is put back into a record, so that the program's own rule judges the account as a
    // whole and not just field by field.
    Tool::Struct_UesrManagement admin;
    admin.Password = query.value(1).toString();
    admin.State = query.value(2).toString();
    admin.ExpirationDate = expiry;
    admin.Rights = query.value(6).toString();
    QVERIFY(LoginRules::isUsableAdministrator(admin, QDateTime::currentDateTime()));

    QVERIFY(query.exec("SELECT Password FROM UesrManagement WHERE Name = 'boss'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("x"));

    // Exactly one entry is expected, so creating the database must have left the log empty.
    QVERIFY(query.exec("SELECT Operator, Type, Details FROM AuditLog"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("admin"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("用户管理-修改"));
    // Just the beginning is compared, as the rest names the system user;
    // recoverAsTheLoginFindsIt() checks the full text.
    QVERIFY2(query.value(2).toString().startsWith(QStringLiteral("命令行恢复管理员账户：admin")),
             qPrintable(query.value(2).toString()));
    QVERIFY(!query.next());
}

void TestInitDb::recoverRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    // In these rows, 2 stands for arguments or a password that are not accepted, and 1 for an
    // account or file that cannot be recovered.
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown name") << QStringList{"--recover", "nobody"} << "N3w-pw" << 1;
    QTest::newRow("a supervisor") << QStringList{"--recover", "boss"} << "N3w-pw" << 1;
    // The name has to match in case, although SQLite itself can be told to ignore it.
    QTest::newRow("name differs in case") << QStringList{"--recover", "ADMIN"} << "N3w-pw" << 1;
    QTest::newRow("no password") << QStringList{"--recover", "admin"} << QString() << 2;
    QTest::newRow("blank password") << QStringList{"--recover", "admin"} << "   " << 2;
    QTest::newRow("line break in the password") << QStringList{"--recover", "admin"} << "a\nb" << 2;
    QTest::newRow("with --name") << QStringList{"--recover", "admin", "--name", "x"} << "N3w-pw" << 2;
    // SQLite creates a missing file when it opens one for writing, so the test also checks that
    // none.db3 did not appear.
    QTest::newRow("missing file") << QStringList{"--recover", "admin", "none.db3"} << "N3w-pw" << 1;
    QTest::newRow("not a database") << QStringList{"--recover", "admin", "notes.db3"} << "N3w-pw" << 1;
}

// A refusal changes nothing, and never creates a database.
void TestInitDb::recoverRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    ScratchDir dir;
    QVERIFY(QFile::copy(m_created->file("PCR.db3"), dir.file("PCR.db3")));
    // Adds the supervisor that one of the rows asks for, and gives the administrator a state that
    // a recovery would visibly change.
    QVERIFY(execOn(dir.file("PCR.db3"), lockedOut("2024-01-01 00:00:00")));
    {
        QFile notes(dir.file("notes.db3"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // A file that exists but has no SQLite header.
        notes.write(QByteArray(4096, 'n'));
    }
    // Whole files are compared, so a write that no query would show is noticed too.
    const QByteArray before = fileContents(dir.file("PCR.db3"));
    const QByteArray notesBefore = fileContents(dir.file("notes.db3"));

    QCOMPARE(runTool(arguments, password, QString()), exitCode);
    QCOMPARE(fileContents(dir.file("PCR.db3")), before);
    QCOMPARE(fileContents(dir.file("notes.db3")), notesBefore);
    QVERIFY(!QFile::exists(dir.file("none.db3")));
}

// The account is the one the login finds under the name (blanks around a
// stored name do not count), and the entry names who ran the tool by the
// process's own user, whatever the environment says or leaves out.
void TestInitDb::recoverAsTheLoginFindsIt_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<bool>("environmentUser");
    QTest::newRow("USER names someone else") << "admin" << true;
    QTest::newRow("USER and LOGNAME unset, a blank after the name") << "admin " << false;
}

void TestInitDb::recoverAsTheLoginFindsIt()
{
    QFETCH(QString, storedName);
    QFETCH(bool, environmentUser);
    ScratchDir dir;
    QVERIFY(QFile::copy(m_created->file("PCR.db3"), dir.file("PCR.db3")));
    // The renaming has to come last, because the statements of lockedOut() still look for 'admin'.
    // With the name "admin" it changes nothing.
    QVERIFY(execOn(dir.file("PCR.db3"), lockedOut("2024-01-01 00:00:00")
                                            << QString("UPDATE UesrManagement SET Name = '%1' WHERE Name = 'admin'")
                                                   .arg(storedName)));
    // The tool is given the name without the blank in both rows.
    QCOMPARE(runTool({"--recover", "admin"}, "N3w-pw", QString(), Hashing::Cheap,
                     [environmentUser](QProcessEnvironment &env) {
                         if (environmentUser) {
                             env.insert("USER", "intruder");
                             env.insert("LOGNAME", "intruder");
                         } else {
                             env.remove("USER");
                             env.remove("LOGNAME");
                         }
                     }),
             0);

    // The test and the tool run under the same user id, so this is the name the entry must show.
    // The result is null for an id without an account entry, which ends the test here.
    const passwd *self = ::getpwuid(::getuid());
    QVERIFY(self);
    openCreated(dir.file("PCR.db3"));
    QSqlQuery query(QSqlDatabase::database(Connection));
    // Looks for the name with its blank, so the row is found only if the recovery did not rewrite
    // it.
    QVERIFY(query.exec(QString("SELECT Password, State FROM UesrManagement WHERE Name = '%1'").arg(storedName)));
    QVERIFY(query.next());
    QVERIFY(Tool::checkPassword("N3w-pw", query.value(0).toString()));
    QCOMPARE(query.value(1).toString(), QStringLiteral("正常"));
    QVERIFY(query.exec("SELECT Operator, Details FROM AuditLog"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), storedName);
    // The two names are filled in by one call, so a percent sign in either is not taken for a
    // placeholder; the user id then fills the third place.
    QCOMPARE(query.value(1).toString(), QStringLiteral("命令行恢复管理员账户：%1（系统用户：%2，uid %3）")
                                            .arg(storedName, QString::fromLocal8Bit(self->pw_name))
                                            .arg(::getuid()));
}

QTEST_GUILESS_MAIN(TestInitDb)
#include "tst_initdb.moc"
