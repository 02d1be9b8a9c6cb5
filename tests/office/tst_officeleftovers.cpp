// No office process or profile outlives the program: when the program ends
// normally, or is killed (kill -9), its office's whole process group and its
// guardian go and the profile folder (with the office's temporary folders)
// is removed; and what a dead program left anyway (a profile, the office's
// pipe) is removed at the next start, never what a living program is using.

#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *const OfficeArgument = "--hold-office";

// The child program: starts the office, says where it works, and waits
// until it is killed.
int holdOffice(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    OfficeProcess &office = OfficeProcess::instance();
    // A first start on a busy machine builds the profile slowly.
    office.setStartTimeout(150000);
    if (!office.ensureRunning())
        return 1;
    std::printf("%s\n", qPrintable(office.profileFolder()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

const char *const FillArgument = "--fill-and-quit";

// The child program: fills and saves a workbook through the office, says
// where the office worked, and ends the ordinary way, by leaving main().
int fillAndQuit(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    OfficeProcess::instance().setStartTimeout(150000);
    ExcelDocument excel;
    if (excel.open(QString::fromLocal8Bit(argv[2])) != 0)
        return 1;
    excel.setCell(1, 1, QStringLiteral("ends"));
    if (!excel.saveAndClose(QString::fromLocal8Bit(argv[3])))
        return 1;
    std::printf("%s\n", qPrintable(OfficeProcess::instance().profileFolder()));
    std::fflush(stdout);
    return 0;
}

QByteArray statState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1);
}

qint64 startTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
}

// Living processes (not zombies) that work in the named profile folder.
QList<qint64> processesOf(const QString &profileName)
{
    const QByteArray tag = "PCR_OFFICE_PROFILE=" + QFile::encodeName(profileName);
    QList<qint64> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        QFile environment("/proc/" + entry + "/environ");
        if (!ok || !environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains(tag) && !statState(pid).isEmpty() && statState(pid) != "Z")
            found << pid;
    }
    return found;
}

// Living processes whose command line names the text (the guardian is given
// the profile folder).
QList<qint64> processesNaming(const QString &text)
{
    const QByteArray wanted = QFile::encodeName(text);
    QList<qint64> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (!ok || pid == QCoreApplication::applicationPid() || !commandLine.open(QIODevice::ReadOnly))
            continue;
        if (commandLine.readAll().contains(wanted) && statState(pid) != "Z")
            found << pid;
    }
    return found;
}

QString commandOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

bool makeProfile(const QDir &dir, const QString &name, const QByteArray &marker)
{
    if (!dir.mkpath(name + "/user"))
        return false;
    QFile settings(dir.filePath(name + "/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write("<items/>");
    if (marker.isEmpty())
        return true;
    QFile owner(dir.filePath(name + "/pcr-office-owner"));
    return owner.open(QIODevice::WriteOnly) && owner.write(marker) == marker.size();
}

// Two processes in a process group of their own, working in the profile as
// an office does: the group's leader and a child it started.
bool startOfficeLike(QProcess &process, const QString &profileName)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PCR_OFFICE_PROFILE", profileName);
    process.setProcessEnvironment(environment);
    process.start("setsid", {"sh", "-c", "sleep 600 & exec sleep 601"});
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (processesOf(profileName).size() < 2 && clock.elapsed() < 5000)
        QThread::msleep(20);
    return processesOf(profileName).size() == 2;
}

// A socket file left behind as a killed office leaves its pipe: bound, then
// closed without being removed.
bool makeStaleSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= int(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// The office pipes of the program `pid` in the folders where the office
// makes them.
QStringList pipesOf(qint64 pid)
{
    QStringList found;
    for (const QString &folder : {QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        const QStringList names = QDir(folder).entryList(
            {QStringLiteral("OSL_PIPE_*_pcr_office_%1_*").arg(pid)}, QDir::System | QDir::Hidden);
        for (const QString &name : names)
            found << folder + '/' + name;
    }
    return found;
}

// The paths of the Unix sockets that some process has bound now.
QStringList boundSocketPaths()
{
    QStringList paths;
    QFile table("/proc/net/unix");
    if (!table.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8)
            paths << QFile::decodeName(fields.at(7));
    }
    return paths;
}

// This test program again, as the child that uses the office, with its
// temporary files (the office's profile among them) in `temp`.
void startThisProgram(QProcess &program, const QTemporaryDir &temp, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temp.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), arguments);
}

} // namespace

class TestOfficeLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endedProgramLeavesNoOffice();
    void killedProgramLeavesNoOffice();
    void leftoversRemovedAtStart();

private:
    // The program that is killed, started at once: its office starts while
    // the other program's office works.
    QTemporaryDir m_heldTemp;
    QProcess m_held;
};

void TestOfficeLeftovers::initTestCase()
{
    QVERIFY(m_heldTemp.isValid());
    startThisProgram(m_held, m_heldTemp, {QLatin1String(OfficeArgument)});
    QVERIFY(m_held.waitForStarted(10000));
}

void TestOfficeLeftovers::endedProgramLeavesNoOffice()
{
    const QString workbook = QFINDTESTDATA("small.fods");
    QVERIFY(!workbook.isEmpty());
    QTemporaryDir temp;
    QProcess program;
    startThisProgram(program, temp, {QLatin1String(FillArgument), workbook, temp.filePath("filled.xls")});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY2(program.waitForFinished(240000), "the program did not end");
    // A sanitizer's report at exit ends the program with a status of its own.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFileInfo(temp.filePath("filled.xls")).size() > 0);
    const QString profile = QString::fromLocal8Bit(program.readAllStandardOutput().trimmed());
    QVERIFY(profile.startsWith(temp.path()));

    // The program ends them itself before it ends: checked at once, not
    // left to the guardian.
    QVERIFY(processesOf(QFileInfo(profile).fileName()).isEmpty());
    QVERIFY(processesNaming(profile).isEmpty());
    QVERIFY(!QFileInfo::exists(profile));
}

void TestOfficeLeftovers::killedProgramLeavesNoOffice()
{
    QProcess &program = m_held;
    while (!program.canReadLine())
        QVERIFY2(program.waitForReadyRead(180000), "the office did not start");
    const QString profile = QString::fromLocal8Bit(program.readLine().trimmed());
    QVERIFY(QFileInfo(profile).isDir());
    QVERIFY(profile.startsWith(m_heldTemp.path()));
    const QString name = QFileInfo(profile).fileName();

    QStringList commands;
    for (qint64 pid : processesOf(name))
        commands << commandOf(pid);
    QVERIFY2(commands.contains("soffice.bin"), qPrintable(commands.join(' ')));

    const qint64 pid = program.processId();
    QVERIFY(!pipesOf(pid).isEmpty());
    // The office's own pipes, its single-instance one among them, as the
    // program noted them: each bound now.
    QFile noted(profile + "/pcr-office-pipes");
    QVERIFY(noted.open(QIODevice::ReadOnly));
    const QStringList ownPipes = QString::fromLocal8Bit(noted.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(std::any_of(ownPipes.begin(), ownPipes.end(),
                         [](const QString &pipe) { return pipe.contains("_SingleOfficeIPC_"); }),
             qPrintable(ownPipes.join(' ')));
    const QStringList bound = boundSocketPaths();
    for (const QString &pipe : ownPipes)
        QVERIFY2(bound.contains(pipe), qPrintable(pipe));
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(processesOf(name).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(profile), 20000);
    // The office's own temporary folders went with the profile, and its own
    // pipes went after it.
    QCOMPARE(QDir(m_heldTemp.path()).entryList({"lu*.tmp"}, QDir::AllEntries | QDir::Hidden), QStringList());
    for (const QString &pipe : ownPipes)
        QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(pipe), qPrintable(pipe), 20000);
    // Its pipe stays behind a killed office; the next start removes it.
    OfficeProcess::removeLeftovers(m_heldTemp.path());
    QCOMPARE(pipesOf(pid), QStringList());
}

void TestOfficeLeftovers::leftoversRemovedAtStart()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const qint64 self = QCoreApplication::applicationPid();

    QProcess finished;
    finished.start("true", QStringList());
    QVERIFY(finished.waitForFinished(5000));
    const qint64 dead = finished.processId() > 0 ? finished.processId() : 999999;

    QVERIFY(makeProfile(dir, "pcr-office-dead", QByteArray::number(dead) + " 1\n"));
    QVERIFY(makeProfile(dir, "pcr-office-reused",
                        QByteArray::number(self) + ' ' + QByteArray::number(startTime(self) + 1) + '\n'));
    QVERIFY(makeProfile(dir, "pcr-office-alive",
                        QByteArray::number(self) + ' ' + QByteArray::number(startTime(self)) + '\n'));
    QVERIFY(makeProfile(dir, "pcr-office-unmarked", QByteArray()));
    QVERIFY(makeProfile(dir, "other-folder", "1 1\n"));

    QProcess deadOffice;
    QProcess reusedOffice;
    QProcess liveOffice;
    QVERIFY(startOfficeLike(deadOffice, "pcr-office-dead"));
    QVERIFY(startOfficeLike(reusedOffice, "pcr-office-reused"));
    QVERIFY(startOfficeLike(liveOffice, "pcr-office-alive"));

    // Office pipes: a dead program's goes; a living one's, one that is no
    // socket and one of another name stay.
    const QString deadPipe = QStringLiteral("OSL_PIPE_%1_pcr_office_%2_0a1b2c3d4e5f").arg(::getuid()).arg(dead);
    const QString livePipe = QStringLiteral("OSL_PIPE_%1_pcr_office_%2_0a1b2c3d4e5f").arg(::getuid()).arg(self);
    const QString plainFile = QStringLiteral("OSL_PIPE_%1_pcr_office_%2_ffffffffffff").arg(::getuid()).arg(dead);
    const QString otherPipe = QStringLiteral("OSL_PIPE_%1_other_%2_0a1b2c3d4e5f").arg(::getuid()).arg(dead);
    QVERIFY(makeStaleSocket(dir.filePath(deadPipe)));
    QVERIFY(makeStaleSocket(dir.filePath(livePipe)));
    QVERIFY(makeStaleSocket(dir.filePath(otherPipe)));
    {
        QFile file(dir.filePath(plainFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The office's own pipes, where it makes them: those a dead program's
    // profile lists go; one a living program's lists, and one of an office
    // that is none of ours, stay.
    const QString tag = QString::number(QCoreApplication::applicationPid()) + QString::number(dead);
    const QString officeDir = QStringLiteral("/tmp/");
    const QString deadOwn = officeDir + QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_dead%2").arg(::getuid()).arg(tag);
    const QString liveOwn = officeDir + QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_live%2").arg(::getuid()).arg(tag);
    const QString notOurs = officeDir + QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_user%2").arg(::getuid()).arg(tag);
    const auto removeOfficePipes = qScopeGuard([&] {
        for (const QString &pipe : {deadOwn, liveOwn, notOurs})
            QFile::remove(pipe);
    });
    for (const QString &pipe : {deadOwn, liveOwn, notOurs})
        QVERIFY(makeStaleSocket(pipe));
    for (const auto &listed : {qMakePair(QString("pcr-office-dead"), deadOwn),
                               qMakePair(QString("pcr-office-alive"), liveOwn)}) {
        QFile list(dir.filePath(listed.first + "/pcr-office-pipes"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QFile::encodeName(listed.second) + '\n');
    }

    QCOMPARE(OfficeProcess::removeLeftovers(temp.path()), 2);
    QVERIFY(!QFileInfo::exists(dir.filePath(deadPipe)));
    for (const QString &kept : {livePipe, plainFile, otherPipe})
        QVERIFY2(QFileInfo::exists(dir.filePath(kept)), qPrintable(kept));
    QVERIFY(!QFileInfo::exists(deadOwn));
    QVERIFY(QFileInfo::exists(liveOwn));
    QVERIFY(QFileInfo::exists(notOurs));

    QVERIFY(processesOf("pcr-office-dead").isEmpty());
    QVERIFY(processesOf("pcr-office-reused").isEmpty());
    QVERIFY(deadOffice.waitForFinished(5000));
    QCOMPARE(deadOffice.exitStatus(), QProcess::CrashExit);
    QVERIFY(reusedOffice.waitForFinished(5000));
    QCOMPARE(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"other-folder", "pcr-office-alive", "pcr-office-unmarked"}));
    // A living program's office is left alone.
    QCOMPARE(processesOf("pcr-office-alive").size(), 2);
    QCOMPARE(liveOffice.state(), QProcess::Running);

    for (qint64 pid : processesOf("pcr-office-alive"))
        ::kill(pid_t(pid), SIGKILL);
    liveOffice.waitForFinished(5000);
}

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], OfficeArgument) == 0)
        return holdOffice(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], FillArgument) == 0)
        return fillAndQuit(argc, argv);
    QCoreApplication app(argc, argv);
    TestOfficeLeftovers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_officeleftovers.moc"
