// pcr-initdb: creates a new PCR.db3 with the ten tables, their indexes and a
// first administrator. The password and security answer come from
// PCR_ADMIN_PASSWORD / PCR_ADMIN_ANSWER or are asked for without echo; they
// are stored only as Argon2id hashes. An existing file is never touched.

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

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);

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
    parser.addOption(nameOption);
    parser.addOption(configOption);
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("Database file (default ./PCR.db3)."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        printError(QStringLiteral("only one database path is accepted"));
        return 2;
    }
    const QString path = positional.isEmpty() ? QStringLiteral("PCR.db3") : positional.first();
    const QString name = parser.value(nameOption).trimmed();
    if (name.isEmpty()) {
        printError(QStringLiteral("the administrator name is empty"));
        return 2;
    }
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("%1 already exists; it is not overwritten").arg(path));
        return 1;
    }

    // The login trims what is typed; a password stored with blanks around it
    // could never be entered.
    const QString password =
        secretFromEnvironment("PCR_ADMIN_PASSWORD", "Administrator password: ", true).trimmed();
    if (password.isEmpty()) {
        printError(QStringLiteral("no password given"));
        return 2;
    }
    if (!loginCanTake(password)) {
        printError(QStringLiteral("the password holds a line break or control character, or is longer than "
                                  "32767 characters: the login could never take it"));
        return 2;
    }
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
