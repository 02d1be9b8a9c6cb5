// pcr-initdb: creates a new PCR.db3 with the ten tables, their indexes and a
// first administrator. The password and security answer come from
// PCR_ADMIN_PASSWORD / PCR_ADMIN_ANSWER or are asked for without echo; they
// are stored only as Argon2id hashes. An existing file is never touched.
//
// With --recover NAME it is the way back into an existing PCR.db3 for whoever
// holds the file: the named administrator is unlocked, its failure counter
// cleared, an expiry that has passed moved a year ahead, and a new password
// set, with an audit entry that says so.

#include "core/Clock.h"
#include "core/LoginRules.h"
#include "core/Schema.h"
#include "core/Tool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <fcntl.h>
#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "pcr-initdb: %s\n", text.toLocal8Bit().constData());
}

// Statement traces of the table access functions are of no use here.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        printError(message);
}

// Reads one line; from a terminal without echo.
QString readSecret(const char *prompt)
{
    std::string line;
    if (!isatty(STDIN_FILENO)) {
        std::getline(std::cin, line);
        return QString::fromLocal8Bit(line.c_str());
    }
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
    return QString::fromLocal8Bit(line.c_str());
}

QString secretFromEnvironment(const char *variable, const char *prompt, bool confirm)
{
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    const QString first = readSecret(prompt);
    if (confirm && isatty(STDIN_FILENO) && readSecret("Repeat: ") != first) {
        printError(QStringLiteral("the two entries differ"));
        return QString();
    }
    return first;
}

Tool::Struct_UesrManagement firstAdministrator(const QString &name, const QString &password, const QString &answer)
{
    Tool::Struct_UesrManagement admin;
    admin.Name = name;
    admin.Password = password;
    admin.Rights = QStringLiteral("管理员");
    admin.State = QStringLiteral("正常");
    admin.RegistrationDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    admin.ExpirationDate = QStringLiteral("2099-12-31 23:59:59");
    admin.ErrorsNumber = QStringLiteral("0");
    admin.Problem = QStringLiteral("初始用户");
    admin.Answer = answer;
    admin.Remarks = QStringLiteral("初始管理员");
    for (const Tool::RightEntry &right : Tool::rightsList())
        admin.*(right.flag) = true;
    return admin;
}

// Builds the database in a side file and moves it into place only when
// complete, so a failure never leaves a half-made PCR.db3 behind.
bool createDatabase(const QString &path, const Tool::Struct_UesrManagement &admin)
{
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    // Owner-only from the first byte: the file holds the password hashes.
    // SQLite gives its journal the same permissions.
    const int fd = ::open(QFile::encodeName(partial).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        printError(QStringLiteral("cannot create %1").arg(partial));
        return false;
    }
    ::close(fd);
    bool ok = false;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(partial);
        if (!db.open())
            error = QStringLiteral("cannot create %1").arg(partial);
        else if (!Schema::create(db, &error))
            error = QStringLiteral("cannot create the tables: %1").arg(error);
        else if (!Tool::addUesrManagement(admin))
            error = QStringLiteral("cannot add the administrator");
        else
            ok = true;
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    // rename() never replaces an existing file.
    if (ok && !QFile::rename(partial, path)) {
        error = QStringLiteral("%1 appeared meanwhile; not replaced").arg(path);
        ok = false;
    }
    if (!ok) {
        QFile::remove(partial);
        printError(error);
    }
    return ok;
}

void writeDemoConfig(const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("config.ini"));
    if (QFileInfo::exists(file)) {
        printError(QStringLiteral("%1 exists; left as it is").arg(file));
        return;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("SystemSet"));
    settings.setValue(QStringLiteral("Language"), QStringLiteral("中文"));
    settings.setValue(QStringLiteral("TemperatureUnit"), QStringLiteral("℃"));
    settings.setValue(QStringLiteral("TemperatureAccuracy"), 2);
    settings.setValue(QStringLiteral("Format"), QStringLiteral("Excel"));
    settings.endGroup();
    settings.sync();
}

// The login's password field is one line of at most 32767 characters: a
// password with a line break, a tab or another control character, or a
// longer one, could never be typed there.
bool loginCanTake(const QString &password)
{
    if (password.size() > 32767)
        return false;
    for (const QChar c : password) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// The password as the login will read it, or an empty text after saying why
// it cannot be used.
QString newPassword()
{
    // The login trims what is typed; a password stored with blanks around it
    // could never be entered.
    const QString password =
        secretFromEnvironment("PCR_ADMIN_PASSWORD", "Administrator password: ", true).trimmed();
    if (password.isEmpty()) {
        printError(QStringLiteral("no password given"));
        return QString();
    }
    if (!loginCanTake(password)) {
        printError(QStringLiteral("the password holds a line break or control character, or is longer than "
                                  "32767 characters: the login could never take it"));
        return QString();
    }
    return password;
}

const char *const DateFormat = "yyyy-MM-dd hh:mm:ss";

// Opens an existing database of this program on the default connection (the
// one the table access functions use); never creates a file.
bool openExisting(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        printError(QStringLiteral("%1 does not exist").arg(path));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    QString why;
    if (!db.open()) {
        printError(QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    if (!Schema::check(db, &why)) {
        printError(QStringLiteral("%1 is not a usable database of this program: %2").arg(path, why));
        return false;
    }
    return true;
}

// Who runs this, from the process's own user id: the environment may name
// nobody, or anybody.
QString systemUser()
{
    const uid_t uid = ::getuid();
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QStringLiteral("%1，uid %2").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QStringLiteral("uid %1").arg(uid);
}

int recover(const QString &path, const QString &name)
{
    if (!openExisting(path))
        return 1;
    // The account the login will find under that name, and no other.
    Tool::Struct_UesrManagement user;
    const Tool::UserLookup lookup = Tool::findLoginUser(name, user);
    if (lookup == Tool::UserLookup::Failed) {
        printError(QStringLiteral("cannot read the users of %1").arg(path));
        return 1;
    }
    if (lookup == Tool::UserLookup::NotFound || user.Rights != LoginRules::administratorLevel()) {
        printError(QStringLiteral("\"%1\" is not an administrator of %2; nothing changed").arg(name, path));
        return 1;
    }
    const QString password = newPassword();
    if (password.isEmpty())
        return 2;

    const QDateTime now = Clock::now();
    const bool expired = LoginRules::isExpired(user.ExpirationDate, now);
    user.Password = password;
    user.Answer.clear();   // kept as stored
    user.State = QStringLiteral("正常");
    user.ErrorsNumber = QStringLiteral("0");
    if (expired)
        user.ExpirationDate = now.addYears(1).toString(QString::fromLatin1(DateFormat));

    // The entry names the account and, as far as it is known, who ran this.
    Tool::CurrentUser = user;
    const QString details =
        QStringLiteral("命令行恢复管理员账户：%1（系统用户：%2）").arg(user.Name, systemUser());

    // No recovery without its audit entry: the entry goes first (the audit
    // store writes in transactions of its own, so the two cannot share one),
    // and a change that then fails is recorded as failed.
    QSqlDatabase db = QSqlDatabase::database();
    auto auditRows = [&db] {
        QSqlQuery count(QStringLiteral("SELECT COUNT(*) FROM AuditLog"), db);
        return count.next() ? count.value(0).toLongLong() : -1;
    };
    const qint64 before = auditRows();
    Tool::SaveAuditLog(Tool::Audit::UserModify, details);
    if (before < 0 || auditRows() != before + 1) {
        printError(QStringLiteral("cannot write the audit log of %1; nothing changed").arg(path));
        return 1;
    }
    if (!Tool::modifyUesrManagement(user)) {
        Tool::SaveAuditLog(Tool::Audit::UserModify, QStringLiteral("命令行恢复管理员账户失败：") + user.Name);
        printError(QStringLiteral("cannot write to %1; the account is unchanged").arg(path));
        return 1;
    }
    std::printf("Recovered the administrator \"%s\" in %s: unlocked, failure count 0, new password%s.\n",
                name.toLocal8Bit().constData(), path.toLocal8Bit().constData(),
                expired ? qPrintable(QStringLiteral(", valid until ") + user.ExpirationDate) : "");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
#ifdef PCR_TEST_SHORTCUTS
    // The test suite runs this tool dozens of times and would spend most of
    // its time hashing. Hashes made so are cheap to attack: only a build made
    // for the tests obeys, and says so aloud.
    if (qEnvironmentVariable("PCR_TESTS_CHEAP_HASHING") == QLatin1String("1")) {
        printError(QStringLiteral("PCR_TESTS_CHEAP_HASHING is set: passwords get the cheapest hashes, for tests only"));
        Tool::setFastPasswordHashingForTests(true);
    }
#endif

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a new PCR.db3 with its tables and a first administrator.\n"
        "Password and security answer: PCR_ADMIN_PASSWORD and PCR_ADMIN_ANSWER, or asked for."));
    parser.addHelpOption();
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Administrator name (default admin)."),
                                        QStringLiteral("name"), QStringLiteral("admin"));
    const QCommandLineOption configOption(
        QStringLiteral("config"),
        QStringLiteral("Also write a config.ini beside the database (中文, ℃, 2 decimals, Excel)."));
    const QCommandLineOption recoverOption(
        QStringLiteral("recover"),
        QStringLiteral("In an existing database: unlock the administrator <name>, clear its failure count, move a "
                       "passed expiry a year ahead and set a new password (PCR_ADMIN_PASSWORD, or asked for)."),
        QStringLiteral("name"));
    parser.addOption(nameOption);
    parser.addOption(configOption);
    parser.addOption(recoverOption);
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("Database file (default ./PCR.db3)."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        printError(QStringLiteral("only one database path is accepted"));
        return 2;
    }
    const QString path = positional.isEmpty() ? QStringLiteral("PCR.db3") : positional.first();
    if (parser.isSet(recoverOption)) {
        if (parser.isSet(nameOption) || parser.isSet(configOption)) {
            printError(QStringLiteral("--recover takes neither --name nor --config"));
            return 2;
        }
        const QString account = parser.value(recoverOption).trimmed();
        if (account.isEmpty()) {
            printError(QStringLiteral("the administrator name is empty"));
            return 2;
        }
        const int result = recover(path, account);
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        return result;
    }
    const QString name = parser.value(nameOption).trimmed();
    if (name.isEmpty()) {
        printError(QStringLiteral("the administrator name is empty"));
        return 2;
    }
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("%1 already exists; it is not overwritten").arg(path));
        return 1;
    }

    const QString password = newPassword();
    if (password.isEmpty())
        return 2;
    const QString answer = secretFromEnvironment("PCR_ADMIN_ANSWER", "Answer to the security question (初始用户): ", false);
    if (answer.trimmed().isEmpty()) {
        printError(QStringLiteral("no security answer given"));
        return 2;
    }

    if (!createDatabase(path, firstAdministrator(name, password, answer)))
        return 1;
    if (parser.isSet(configOption))
        writeDemoConfig(QFileInfo(path).absolutePath());
    std::printf("Created %s with the administrator \"%s\".\n", path.toLocal8Bit().constData(),
                name.toLocal8Bit().constData());
    return 0;
}
