#include "office/OfficeProcess.h"
#include "office/OfficeCall.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace com::sun::star;
using com::sun::star::uno::Reference;

namespace {

// The office runs in a process group of its own (the start script and the
// office binary), so that ending it ends both; it also goes when we die.
class OfficeChild : public QProcess
{
protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
};

// Outlives the program on purpose: it waits on a pipe whose other end only
// the program holds, and when the program is gone, however it ended, the
// pipe closes and it ends the office's process group and removes the
// profile. A session of its own keeps the terminal's Ctrl+C and hang-up,
// which reach the program, from ending it first.
class OfficeGuardian : public QProcess
{
protected:
    void setupChildProcess() override { ::setsid(); }
};

// The lines it is sent before the program goes are the office's own pipes,
// which a killed office leaves behind; they go after the office.
const char *const GuardianScript =
    "trap '' HUP INT QUIT TERM\n"
    "while IFS= read -r pipe; do set -- \"$@\" \"$pipe\"; done\n"
    "kill -KILL -\"$1\" 2>/dev/null\n"
    "rm -rf -- \"$2\"\n"
    "shift 2\n"
    "for pipe; do if [ -S \"$pipe\" ]; then rm -f -- \"$pipe\"; fi; done\n";

// Every office process carries the name of its profile folder in its
// environment (inherited by whatever it starts), so that a later program can
// find those of a dead one; the owner marker in the folder names the program
// that made it.
const char *const ProfileVariable = "PCR_OFFICE_PROFILE";
const char *const ProfilePrefix = "pcr-office-";
const char *const OwnerMarker = "pcr-office-owner";

// Fields of /proc/<pid>/stat after the command name: [0] is field 3 (the
// state), [2] field 5 (the process group), [19] field 22 (the start time).
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const int end = text.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>() : text.mid(end + 2).split(' ');
}

// A process that still runs: not gone, not a zombie.
bool processExists(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return !fields.isEmpty() && fields.value(0) != "Z";
}

// With the pid, the start time names one process, also once the pid has
// been given to another.
qint64 startTimeOf(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    bool ok = false;
    const qint64 start = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : -1;
    return ok ? start : -1;
}

bool writeOwnerMarker(const QString &profile)
{
    const qint64 pid = QCoreApplication::applicationPid();
    QSaveFile marker(QDir(profile).filePath(QLatin1String(OwnerMarker)));
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.write(QByteArray::number(pid) + ' ' + QByteArray::number(startTimeOf(pid)) + '\n');
    return marker.commit();
}

// Whether the program that made the profile is gone. A folder without a
// readable marker is not judged: it may be one being made just now.
bool ownerGone(const QString &profile)
{
    QFile marker(QDir(profile).filePath(QLatin1String(OwnerMarker)));
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> parts = marker.readAll().simplified().split(' ');
    bool pidOk = false;
    bool startOk = false;
    const qint64 pid = parts.value(0).toLongLong(&pidOk);
    const qint64 start = parts.value(1).toLongLong(&startOk);
    if (!pidOk || !startOk || pid <= 0)
        return false;
    return startTimeOf(pid) != start;
}

// Living processes whose environment names the profile folder.
QList<qint64> processesOf(const QString &profileName)
{
    const QByteArray tag = QByteArray(ProfileVariable) + '=' + QFile::encodeName(profileName);
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid())
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains(tag) && processExists(pid))
            found << pid;
    }
    return found;
}

// The office's connection pipe: a socket that LibreOffice makes in one of
// these folders (not in the temporary folder) under the name
// OSL_PIPE_<uid>_<pipe name>; our pipe names carry the program's pid.
const char *const PipeFolders[] = {"/tmp", "/var/tmp"};

// Removes the pipe sockets, in `folder`, of offices whose program is gone:
// one killed with its office leaves its socket behind. A pid that belongs to
// a living process (our own, or one that got the pid again) keeps its socket.
int removeDeadPipes(const QString &folder)
{
    static const QRegularExpression name(QStringLiteral("^OSL_PIPE_(\\d+)_pcr_office_(\\d+)_[0-9A-Za-z]+$"));
    const QDir dir(folder);
    int removed = 0;
    for (const QString &entry : dir.entryList(QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(entry));
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
            continue;
        const qint64 pid = match.captured(2).toLongLong();
        if (pid == QCoreApplication::applicationPid() || processExists(pid))
            continue;
        if (::unlink(path.constData()) == 0) {
            qInfo().noquote() << "removed the office pipe left by a dead program:" << dir.filePath(entry);
            ++removed;
        }
    }
    return removed;
}

// The office's own pipes (its single-instance pipe among them) as found when
// it started, one path a line, in its profile folder: the next start
// removes them when a dead program left them.
const char *const PipesList = "pcr-office-pipes";

// A socket of this user named like an office pipe, in a folder where the
// office makes them.
bool isOfficePipeOfOurs(const QString &path)
{
    const QFileInfo info(path);
    bool inPipeFolder = false;
    for (const char *folder : PipeFolders)
        inPipeFolder = inPipeFolder || info.absolutePath() == QLatin1String(folder);
    if (!inPipeFolder || !info.fileName().startsWith(QStringLiteral("OSL_PIPE_%1_").arg(::getuid())))
        return false;
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode)
           && status.st_uid == ::getuid();
}

// The kernel's Unix sockets that are bound to a path: inode and path.
QList<QPair<QByteArray, QString>> boundSockets()
{
    QList<QPair<QByteArray, QString>> found;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return found;
    table.readLine();   // the heading
    while (!table.atEnd()) {
        // Num RefCount Protocol Flags Type St Inode Path
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() >= 8)
            found.append({fields.at(6), QFile::decodeName(fields.at(7))});
    }
    return found;
}

// Whether a living process still has a socket bound to the path.
bool boundByAnyone(const QString &path)
{
    const QList<QPair<QByteArray, QString>> sockets = boundSockets();
    return std::any_of(sockets.begin(), sockets.end(),
                       [&path](const QPair<QByteArray, QString> &socket) { return socket.second == path; });
}

// The pipes that the processes working in the profile have bound.
QStringList pipesBoundBy(const QString &profileName)
{
    QSet<QByteArray> inodes;
    for (qint64 pid : processesOf(profileName)) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            // "socket:[inode]"; Qt would take it for a relative path.
            char link[64];
            const ssize_t size = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link);
            const QByteArray target(link, size > 0 ? int(size) : 0);
            if (target.startsWith("socket:[") && target.endsWith(']'))
                inodes.insert(target.mid(8, target.size() - 9));
        }
    }
    QStringList pipes;
    for (const auto &socket : boundSockets()) {
        if (inodes.contains(socket.first) && isOfficePipeOfOurs(socket.second) && !pipes.contains(socket.second))
            pipes << socket.second;
    }
    return pipes;
}

// Removes the pipes of an office that is gone; only office pipes of ours
// that no living process has bound.
void removeOfficePipes(const QStringList &pipes)
{
    for (const QString &pipe : pipes) {
        if (!isOfficePipeOfOurs(pipe) || boundByAnyone(pipe))
            continue;
        if (QFile::remove(pipe))
            qInfo().noquote() << "removed the pipe of an office that is gone:" << pipe;
    }
}

QStringList listedPipes(const QString &profile)
{
    QFile list(QDir(profile).filePath(QLatin1String(PipesList)));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Kills the processes working in a dead program's profile, with their
// process groups (an office keeps one group of its own; never ours).
bool killProcessesOf(const QString &profileName)
{
    const pid_t own = ::getpgrp();
    QElapsedTimer clock;
    clock.start();
    QList<qint64> left = processesOf(profileName);
    while (!left.isEmpty()) {
        for (qint64 pid : qAsConst(left)) {
            bool ok = false;
            const qint64 group = statFields(pid).value(2).toLongLong(&ok);
            if (ok && group > 1 && group != own)
                ::kill(-pid_t(group), SIGKILL);
            ::kill(pid_t(pid), SIGKILL);
        }
        if (clock.elapsed() > 5000)
            return false;
        QThread::msleep(20);
        left = processesOf(profileName);
    }
    return true;
}

// Ends the office when a request does not come back in time. Runs in a
// thread of its own because the caller is blocked inside the request.
class Watchdog
{
public:
    Watchdog() : m_thread([this] { loop(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Nested requests keep the outermost deadline.
    void arm(qint64 group, int ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth++ > 0)
            return;
        m_group = group;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        m_armed = true;
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth > 0 && --m_depth == 0)
            m_armed = false;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed
                && std::chrono::steady_clock::now() >= m_deadline) {
                if (m_group > 0) {
                    qWarning() << "office request did not come back in time; ending office process" << m_group;
                    ::kill(-pid_t(m_group), SIGKILL);
                }
                m_armed = false;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_armed = false;
    int m_depth = 0;
    qint64 m_group = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

// The client side of UNO, made once and kept to the end of the process (its
// teardown at exit would race the runtime's own).
Reference<uno::XComponentContext> localContext(QString *error)
{
    static Reference<uno::XComponentContext> *context = nullptr;
    static QString failure;
    if (!context && failure.isEmpty()) {
        try {
            rtl::Bootstrap::set("URE_BOOTSTRAP",
                                "vnd.sun.star.pathname:" PCR_LO_PROGRAM_DIR "/fundamentalrc");
            context = new Reference<uno::XComponentContext>(
                cppu::defaultBootstrap_InitialComponentContext());
        } catch (const uno::Exception &e) {
            failure = OfficeCall::qstr(e.Message);
        } catch (const cppu::BootstrapException &e) {
            failure = OfficeCall::qstr(e.getMessage());
        }
        if (failure.isEmpty() && !(context && context->is()))
            failure = QStringLiteral("no UNO runtime");
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return {};
    }
    return *context;
}

void cleanUpAtExit()
{
    OfficeProcess::instance().shutdown();
}

} // namespace

struct OfficeProcess::Private {
    mutable QRecursiveMutex mutex;
    QString program;
    int startTimeout = 30000;
    int requestTimeout = 60000;
    int pingTimeout = 5000;

    OfficeChild *process = nullptr;
    OfficeGuardian *guardian = nullptr;
    qint64 group = 0;
    QString profileDir;
    QStringList pipes;   // the office's own, found when it started
    int starts = 0;
    QString lastError;
    Reference<frame::XDesktop2> desktop;
    Watchdog watchdog;

    bool alive() const
    {
        return group > 0 && ::kill(-pid_t(group), 0) == 0 && process
            && process->state() != QProcess::NotRunning;
    }
    bool start();
    void startGuardian();
    void stopGuardian();
    void notePipes();
    bool answers();
    void stop(bool polite);
};

OfficeProcess &OfficeProcess::instance()
{
    static OfficeProcess *office = new OfficeProcess;   // lives to the end
    return *office;
}

OfficeProcess::OfficeProcess() : d(new Private)
{
    d->program = qEnvironmentVariable("PCR_SOFFICE");
    if (d->program.isEmpty())
        d->program = QStringLiteral("soffice");
    // Nothing in config.ini sets these, but a slow machine may need more.
    bool ok = false;
    const int start = qEnvironmentVariableIntValue("PCR_OFFICE_START_TIMEOUT", &ok);
    if (ok && start > 0)
        d->startTimeout = start;
    if (QCoreApplication::instance())
        qAddPostRoutine(cleanUpAtExit);
}

OfficeProcess::~OfficeProcess()
{
    shutdown();
}

void OfficeProcess::setProgram(const QString &program)
{
    QMutexLocker lock(&d->mutex);
    if (program == d->program)
        return;
    d->stop(true);
    d->program = program;
}

QString OfficeProcess::program() const
{
    QMutexLocker lock(&d->mutex);
    return d->program;
}

void OfficeProcess::setStartTimeout(int ms) { QMutexLocker lock(&d->mutex); d->startTimeout = ms; }
void OfficeProcess::setRequestTimeout(int ms) { QMutexLocker lock(&d->mutex); d->requestTimeout = ms; }
void OfficeProcess::setPingTimeout(int ms) { QMutexLocker lock(&d->mutex); d->pingTimeout = ms; }
int OfficeProcess::startTimeout() const { QMutexLocker lock(&d->mutex); return d->startTimeout; }
int OfficeProcess::requestTimeout() const { QMutexLocker lock(&d->mutex); return d->requestTimeout; }
int OfficeProcess::pingTimeout() const { QMutexLocker lock(&d->mutex); return d->pingTimeout; }

bool OfficeProcess::ensureRunning()
{
    QMutexLocker lock(&d->mutex);
    d->lastError.clear();
    if (d->desktop.is()) {
        if (d->alive() && d->answers())
            return true;
        qWarning() << "office process" << d->group << "died or does not answer; starting a new one";
        d->stop(false);
    }
    return d->start();
}

bool OfficeProcess::isRunning() const
{
    QMutexLocker lock(&d->mutex);
    return d->desktop.is() && d->alive();
}

qint64 OfficeProcess::processId() const
{
    QMutexLocker lock(&d->mutex);
    return d->desktop.is() ? d->group : 0;
}

int OfficeProcess::starts() const
{
    QMutexLocker lock(&d->mutex);
    return d->starts;
}

QString OfficeProcess::lastError() const
{
    QMutexLocker lock(&d->mutex);
    return d->lastError;
}

void OfficeProcess::shutdown()
{
    QMutexLocker lock(&d->mutex);
    d->stop(true);
}

QString OfficeProcess::profileFolder() const
{
    QMutexLocker lock(&d->mutex);
    return d->desktop.is() ? d->profileDir : QString();
}

int OfficeProcess::removeLeftovers(const QString &folder)
{
    const QDir dir(folder.isEmpty() ? QDir::tempPath() : folder);
    const QStringList profiles = dir.entryList({QLatin1String(ProfilePrefix) + QLatin1Char('*')},
                                               QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    int removed = 0;
    for (const QString &name : profiles) {
        const QString profile = dir.filePath(name);
        if (!ownerGone(profile))
            continue;
        if (!killProcessesOf(name)) {
            qWarning().noquote() << "office processes of a dead program do not end; left:" << profile;
            continue;
        }
        removeOfficePipes(listedPipes(profile));
        if (QDir(profile).removeRecursively()) {
            qInfo().noquote() << "removed the office left by a dead program:" << profile;
            ++removed;
        } else {
            qWarning().noquote() << "office profile of a dead program not removed:" << profile;
        }
    }
    QStringList pipeFolders{dir.absolutePath()};
    for (const char *pipeFolder : PipeFolders)
        pipeFolders << QString::fromLatin1(pipeFolder);
    pipeFolders.removeDuplicates();
    for (const QString &pipeFolder : qAsConst(pipeFolders))
        removeDeadPipes(pipeFolder);
    return removed;
}

bool OfficeProcess::Private::answers()
{
    try {
        OfficeCall call(pingTimeout);
        Reference<frame::XFrames> frames = desktop->getFrames();
        frames->getCount();
        return true;
    } catch (const uno::Exception &e) {
        qWarning() << "office does not answer:" << OfficeCall::qstr(e.Message);
        return false;
    }
}

bool OfficeProcess::Private::start()
{
    QElapsedTimer clock;
    clock.start();
    Reference<uno::XComponentContext> local = localContext(&lastError);
    if (!local.is()) {
        lastError = QStringLiteral("UNO runtime not available: ") + lastError;
        qWarning().noquote() << lastError;
        return false;
    }

    if (profileDir.isEmpty()) {
        // A profile of our own: the user's interactive office (or a second
        // copy of this program) never shares it, and it goes with us.
        profileDir = QDir(QDir::tempPath())
                         .filePath(QStringLiteral("pcr-office-%1-%2")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)));
        QDir().mkpath(profileDir);
        if (!writeOwnerMarker(profileDir))
            qWarning().noquote() << "office profile without owner marker:" << profileDir;
    }
    const QString pipe = QStringLiteral("pcr_office_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));

    process = new OfficeChild;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ProfileVariable), QFileInfo(profileDir).fileName());
    // The office's own temporary folder (lu*.tmp) goes into the profile, so
    // that it goes with the profile however the program ends.
    const QString officeTemp = QDir(profileDir).filePath(QStringLiteral("tmp"));
    QDir().mkpath(officeTemp);
    environment.insert(QStringLiteral("TMPDIR"), officeTemp);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"),
                           QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                           QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                           QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe),
                           QStringLiteral("-env:UserInstallation=%1")
                               .arg(OfficeCall::qstr(OfficeCall::fileUrl(profileDir)))});
    process->start();
    if (!process->waitForStarted(qMax(1, startTimeout))) {
        lastError = QStringLiteral("office program \"%1\" did not start: %2")
                        .arg(program, process->errorString());
        qWarning().noquote() << lastError;
        stop(false);
        return false;
    }
    group = process->processId();
    ++starts;
    startGuardian();

    const uno::Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
    const rtl::OUString url = OfficeCall::str(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
    while (!desktop.is()) {
        const qint64 left = startTimeout - clock.elapsed();
        if (left <= 0) {
            lastError = QStringLiteral("office did not accept the connection within %1 ms").arg(startTimeout);
            break;
        }
        if (process->waitForFinished(0) || process->state() == QProcess::NotRunning) {
            lastError = QStringLiteral("office program \"%1\" ended at start (exit code %2)")
                            .arg(program).arg(process->exitCode());
            break;
        }
        try {
            OfficeCall call(static_cast<int>(left));
            Reference<uno::XComponentContext> remote(resolver->resolve(url), uno::UNO_QUERY_THROW);
            desktop = frame::Desktop::create(remote);
        } catch (const connection::NoConnectException &) {
            // Not listening yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } catch (const uno::Exception &e) {
            lastError = QStringLiteral("office connection failed: ") + OfficeCall::qstr(e.Message);
            break;
        }
    }
    if (!desktop.is()) {
        qWarning().noquote() << lastError;
        stop(false);
        return false;
    }
    qDebug() << "office process" << group << "ready after" << clock.elapsed() << "ms";
    notePipes();
    return true;
}

void OfficeProcess::Private::startGuardian()
{
    guardian = new OfficeGuardian;
    guardian->setProgram(QStringLiteral("/bin/sh"));
    guardian->setArguments({QStringLiteral("-c"), QString::fromLatin1(GuardianScript),
                            QStringLiteral("pcr-office-guardian"), QString::number(group), profileDir});
    guardian->setStandardOutputFile(QProcess::nullDevice());
    guardian->setStandardErrorFile(QProcess::nullDevice());
    guardian->start(QIODevice::WriteOnly);
    if (!guardian->waitForStarted(5000)) {
        // The office still ends with the program; only a kill -9 would
        // leave it to the next start's clean-up.
        qWarning() << "office guardian not started:" << guardian->errorString();
        delete guardian;
        guardian = nullptr;
    }
}

// The office's own pipes are left behind when it is killed: the guardian
// removes them after a killed program, the profile lists them for the next
// start, and stop() removes them after an office it ended.
void OfficeProcess::Private::notePipes()
{
    pipes = pipesBoundBy(QFileInfo(profileDir).fileName());
    if (pipes.isEmpty())
        return;
    QSaveFile list(QDir(profileDir).filePath(QLatin1String(PipesList)));
    if (list.open(QIODevice::WriteOnly)) {
        list.write(QFile::encodeName(pipes.join(QLatin1Char('\n'))) + '\n');
        list.commit();
    }
    if (guardian) {
        guardian->write(QFile::encodeName(pipes.join(QLatin1Char('\n'))) + '\n');
        guardian->waitForBytesWritten(3000);
    }
}

// Ended before the office, so that it never acts on a group that is gone.
void OfficeProcess::Private::stopGuardian()
{
    if (!guardian)
        return;
    guardian->kill();
    guardian->waitForFinished(3000);
    delete guardian;
    guardian = nullptr;
}

void OfficeProcess::Private::stop(bool polite)
{
    stopGuardian();
    if (polite && desktop.is() && alive()) {
        try {
            OfficeCall call(qMin(pingTimeout, 3000));
            desktop->terminate();
        } catch (const uno::Exception &) {
            // It goes either way; the bridge breaking off is normal here.
        }
    }
    try {
        desktop.clear();
    } catch (const uno::Exception &) {
    }
    if (process) {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(polite ? 3000 : 0)) {
            if (group > 0)
                ::kill(-pid_t(group), SIGKILL);
            process->waitForFinished(3000);
        }
        // The start script may leave the office binary behind in the group.
        if (group > 0)
            ::kill(-pid_t(group), SIGKILL);
        delete process;
        process = nullptr;
    }
    group = 0;
    removeOfficePipes(pipes);
    pipes.clear();
    // A replaced office leaves its profile to the next one (a faster start);
    // the program's end takes it away.
    if (polite && !profileDir.isEmpty()) {
        QDir(profileDir).removeRecursively();
        profileDir.clear();
    }
}

// --- OfficeCall -------------------------------------------------------------

OfficeCall::OfficeCall(int timeoutMs)
{
    OfficeProcess::Private &d = *OfficeProcess::instance().d;
    QMutexLocker lock(&d.mutex);
    d.watchdog.arm(d.group, timeoutMs > 0 ? timeoutMs : d.requestTimeout);
}

OfficeCall::~OfficeCall()
{
    OfficeProcess::instance().d->watchdog.disarm();
}

Reference<frame::XDesktop2> OfficeCall::desktop()
{
    OfficeProcess::Private &d = *OfficeProcess::instance().d;
    QMutexLocker lock(&d.mutex);
    return d.desktop;
}
