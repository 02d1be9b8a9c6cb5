// One program per working folder: a second program is refused while the
// first lives, also when the first has held the folder for hours, and takes
// the folder over once the first has ended, even by kill -9.

#include "core/FolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const char *const HoldArgument = "--hold-lock";
const char *const TryArgument = "--try-lock";
// Who takes the lock of a read-only folder when the test runs as the
// super-user, who may write anywhere: "nobody".
constexpr uid_t UnprivilegedId = 65534;

// The child program: holds the folder until its input closes.
int holdLock(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FolderLock lock(QString::fromLocal8Bit(argv[2]));
    if (lock.take() != FolderLock::Result::Taken)
        return 1;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

// The child program: tries the folder once, as an ordinary user, and ends
// with the result (FolderLock::Result); 100 when it could not become one.
int tryLock(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0))
        return 100;
    FolderLock lock(QString::fromLocal8Bit(argv[2]));
    return int(lock.take());
}

// Starts a program that holds the folder; false when it did not get it.
bool startHolder(QProcess &holder, const QString &folder)
{
    holder.start(QCoreApplication::applicationFilePath(), {QLatin1String(HoldArgument), folder});
    if (!holder.waitForStarted(10000))
        return false;
    while (!holder.canReadLine()) {
        if (!holder.waitForReadyRead(10000))
            return false;
    }
    return holder.readLine().trimmed() == "locked";
}

void ageFile(const QString &path, int seconds)
{
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ::utimes(QFile::encodeName(path).constData(), times);
}

} // namespace

class TestFolderLock : public QObject
{
    Q_OBJECT

private slots:
    void secondProgramRefused();
    void releasedAtTheEnd();
    void longHeldLockStaysHeld();
    void otherProgram_data();
    void otherProgram();
    void foldersAreIndependent();
    void readOnlyFolder();
};

void TestFolderLock::secondProgramRefused()
{
    QTemporaryDir dir;
    FolderLock first(dir.path());
    QCOMPARE(first.take(), FolderLock::Result::Taken);
    QVERIFY(QFileInfo::exists(dir.filePath("PCR.lock")));
    QCOMPARE(first.take(), FolderLock::Result::Taken);   // taking it again is no conflict

    FolderLock second(dir.path());
    QCOMPARE(second.take(), FolderLock::Result::InUse);
    QVERIFY(!second.isLocked());
    QCOMPARE(second.holder(), qint64(QCoreApplication::applicationPid()));
}

void TestFolderLock::releasedAtTheEnd()
{
    QTemporaryDir dir;
    {
        FolderLock first(dir.path());
        QCOMPARE(first.take(), FolderLock::Result::Taken);
    }
    QVERIFY(!QFileInfo::exists(dir.filePath("PCR.lock")));
    FolderLock next(dir.path());
    QCOMPARE(next.take(), FolderLock::Result::Taken);
}

// A calibration holds the folder for hours; the lock's age alone never
// frees it.
void TestFolderLock::longHeldLockStaysHeld()
{
    QTemporaryDir dir;
    QProcess holder;
    QVERIFY(startHolder(holder, dir.path()));
    ageFile(dir.filePath("PCR.lock"), 6 * 3600);
    FolderLock second(dir.path());
    QCOMPARE(second.take(), FolderLock::Result::InUse);
    QCOMPARE(second.holder(), holder.processId());
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
}

void TestFolderLock::otherProgram_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("result");
    QTest::newRow("alive") << "none" << int(FolderLock::Result::InUse);
    QTest::newRow("ended") << "close" << int(FolderLock::Result::Taken);
    QTest::newRow("killed") << "kill" << int(FolderLock::Result::Taken);
}

void TestFolderLock::otherProgram()
{
    QFETCH(QString, end);
    QFETCH(int, result);
    QTemporaryDir dir;
    QProcess holder;
    QVERIFY(startHolder(holder, dir.path()));
    if (end == QLatin1String("close")) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
    } else if (end == QLatin1String("kill")) {
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        // The dead program's file stays behind; its process is gone.
        QVERIFY(QFileInfo::exists(dir.filePath("PCR.lock")));
    }
    FolderLock lock(dir.path());
    QCOMPARE(int(lock.take()), result);
    if (holder.state() != QProcess::NotRunning) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }
}

void TestFolderLock::foldersAreIndependent()
{
    QTemporaryDir one;
    QTemporaryDir two;
    FolderLock a(one.path());
    FolderLock b(two.path());
    QCOMPARE(a.take(), FolderLock::Result::Taken);
    QCOMPARE(b.take(), FolderLock::Result::Taken);
}

// Tried by a program of an ordinary user, so that the folder is read-only
// to it also when the tests run as the super-user (as in CI).
void TestFolderLock::readOnlyFolder()
{
    QTemporaryDir dir;
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), readOnly));
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QLatin1String(TryArgument), dir.path()});
    QVERIFY(program.waitForFinished(10000));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() != 100, "cannot run as an ordinary user");
    QCOMPARE(FolderLock::Result(program.exitCode()), FolderLock::Result::Unwritable);
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(FolderLock::fileName())));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], HoldArgument) == 0)
        return holdLock(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], TryArgument) == 0)
        return tryLock(argc, argv);
    QCoreApplication app(argc, argv);
    TestFolderLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderlock.moc"
