#pragma once
// Programs of this build that a test runs as child processes. A child lives
// in a process group of its own, so that whatever it starts in turn (the
// office, a help viewer) goes with it; it is killed when the test process
// dies, and ended, group and all, when the object goes, so that a check
// failing half-way leaves nothing running.

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

// A program or file of this build, by its path under the build folder.
inline QString buildFile(const QString &relative)
{
    return qEnvironmentVariable("PCR_BUILD_DIR") + QLatin1Char('/') + relative;
}

class Child : public QProcess
{
public:
    explicit Child(const QString &folder = QString())
    {
        if (!folder.isEmpty())
            setWorkingDirectory(folder);
    }
    ~Child() override { end(); }

    // One variable set for the child, on top of the test's own environment.
    void setVariable(const QString &name, const QString &value)
    {
        QProcessEnvironment env = processEnvironment();
        if (env.isEmpty())
            env = QProcessEnvironment::systemEnvironment();
        env.insert(name, value);
        setProcessEnvironment(env);
    }

    // Whether the program started within the bound.
    bool launch(const QString &program, const QStringList &arguments = {}, int timeoutMs = 10000)
    {
        start(program, arguments);
        return waitForStarted(timeoutMs);
    }

    // Whether the program ran to its end within the bound and ended with
    // status 0. One still running past the bound is ended.
    bool run(const QString &program, const QStringList &arguments, int timeoutMs)
    {
        const bool finished = launch(program, arguments) && waitForFinished(timeoutMs);
        if (!finished)
            end();
        return finished && exitStatus() == QProcess::NormalExit && exitCode() == 0;
    }

    // Asks the whole group to end, and kills it when it does not.
    void end()
    {
        if (state() == QProcess::NotRunning)
            return;
        const pid_t group = pid_t(processId());
        ::kill(-group, SIGTERM);
        if (!waitForFinished(5000)) {
            ::kill(-group, SIGKILL);
            waitForFinished(5000);
        }
    }

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
};

// A fresh PCR.db3 and config.ini in `folder`, made by pcr-initdb, with the
// administrator "admin" and the given password and security answer.
inline bool initDatabase(const QString &folder, const QString &password, const QString &answer)
{
    Child init(folder);
    init.setVariable(QStringLiteral("PCR_ADMIN_PASSWORD"), password);
    init.setVariable(QStringLiteral("PCR_ADMIN_ANSWER"), answer);
    // Hashes as cheap as a build for the tests allows: the program checks
    // them the same way, only sooner.
    init.setVariable(QStringLiteral("PCR_TESTS_CHEAP_HASHING"), QStringLiteral("1"));
    if (init.run(buildFile(QStringLiteral("tools/pcr-initdb/pcr-initdb")),
                 {QStringLiteral("--config"), QStringLiteral("PCR.db3")}, 60000))
        return true;
    qWarning().noquote() << "pcr-initdb failed:" << init.readAllStandardError();
    return false;
}

// Kill -9 at a chosen moment. The test program runs itself again as a child
// with `variable` set to `mode`; the child gets to the moment, says so with
// one line (the folder it worked in) and waits there (waitForKill). The line
// is returned once the child has died of SIGKILL; empty when it said nothing
// within the bound or did not die of the kill.
inline QString killChildAtItsMoment(const char *variable, const QString &mode, int timeoutMs)
{
    Child child;
    child.setVariable(QString::fromLatin1(variable), mode);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!child.launch(QCoreApplication::applicationFilePath()))
        return QString();
    const QDeadlineTimer deadline(timeoutMs);
    while (!child.canReadLine() && !deadline.hasExpired() && child.state() == QProcess::Running)
        child.waitForReadyRead(100);
    if (!child.canReadLine()) {
        qWarning().noquote() << "the child said nothing";
        return QString();
    }
    const QString line = QString::fromLocal8Bit(child.readLine()).trimmed();
    ::kill(pid_t(child.processId()), SIGKILL);
    if (!child.waitForFinished(10000) || child.exitStatus() != QProcess::CrashExit)
        return QString();
    return line;
}

// The child's side: says `line` and waits to be killed, holding whatever it
// is in the middle of (a message box, say).
[[noreturn]] inline void waitForKill(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
