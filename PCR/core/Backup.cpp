#include "core/Backup.h"

#include "core/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace Backup {

bool isDue(bool autoBackup, int cycleDays, const QDateTime &last, const QDateTime &now)
{
    if (!autoBackup)
        return false;
    return !last.isValid() || now >= last.addDays(cycleDays);
}

QString fileName(const QString &folder, const QDateTime &time)
{
    return QDir::toNativeSeparators(folder + QStringLiteral("/") + time.toString(QStringLiteral("yyyy_MM_dd_hh_mm"))
                                    + QStringLiteral("_PCR.db3"));
}

namespace {

// The copy runs on the GUI thread, where the program's connection lives, in
// slices of at most SliceMs; between slices every event is served.
constexpr int PagesPerStep = 64;
constexpr int SliceMs = 4;
constexpr int BusyPauseMs = 20;

QString sqliteError(sqlite3 *db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// A number from one statement on the copy, -1 on failure.
qint64 scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    qint64 value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

int tablesIn(sqlite3 *db)
{
    QStringList quoted;
    for (const QString &name : Schema::tableNames())
        quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    const QByteArray sql = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (%1)")
                               .arg(quoted.join(QLatin1Char(',')))
                               .toUtf8();
    return int(scalar(db, sql.constData()));
}

sqlite3 *programConnection()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

// Flushes the finished copy to the disk and gives it its name; off the GUI
// thread, since syncing gigabytes takes seconds.
bool settle(const QString &partial, const QString &target, QString &error)
{
    const int fd = ::open(QFile::encodeName(partial).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = QStringLiteral("%1 not written: %2").arg(partial, QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    // rename() never replaces a file that appeared meanwhile.
    if (!QFile::rename(partial, target)) {
        error = QStringLiteral("%1 not renamed to %2").arg(partial, target);
        return false;
    }
    return true;
}

// One backup from start to report. Lives in the GUI thread.
class Run : public QObject
{
public:
    Run(const QString &target, QObject *context, std::function<void(bool, const QString &)> done)
        : m_target(target), m_partial(target + QStringLiteral(".part")), m_context(context),
          m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
    }

    ~Run() override
    {
        if (m_syncer) {
            m_syncer->wait();
            delete m_syncer;
        }
    }

    void begin();
    void cancel() { end(false, QStringLiteral("cancelled")); }

private:
    void step();
    void copied();
    void end(bool ok, const QString &error);
    void dropPartial();

    QString m_target;
    QString m_partial;
    QPointer<QObject> m_context;
    std::function<void(bool, const QString &)> m_done;
    QTimer m_timer;
    sqlite3 *m_dest = nullptr;
    sqlite3_backup *m_backup = nullptr;
    QThread *m_syncer = nullptr;
    bool m_ended = false;
};

QList<Run *> &runs()
{
    static QList<Run *> all;
    return all;
}

void Run::begin()
{
    sqlite3 *source = programConnection();
    if (!source)
        return end(false, QStringLiteral("database not open"));
    if (QFileInfo::exists(m_target))
        return end(false, QStringLiteral("%1 exists").arg(m_target));
    // Created exclusively and owner-only before SQLite opens it, so that no
    // other user can ever read the password hashes in it.
    const QByteArray path = QFile::encodeName(m_partial);
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return end(false, QStringLiteral("cannot create %1: %2").arg(m_partial, QString::fromLocal8Bit(strerror(errno))));
    ::close(fd);
    const int rc = sqlite3_open_v2(path.constData(), &m_dest, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        return end(false, sqliteError(m_dest, rc));
    // A failed copy is deleted, never used: no journal and no syncing while
    // writing; the whole file is synced once at the end, off this thread.
    sqlite3_exec(m_dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    m_backup = sqlite3_backup_init(m_dest, "main", source, "main");
    if (!m_backup)
        return end(false, sqliteError(m_dest, SQLITE_ERROR));
    m_timer.start(0);
}

void Run::step()
{
    QElapsedTimer slice;
    slice.start();
    int rc;
    do
        rc = sqlite3_backup_step(m_backup, PagesPerStep);
    while (rc == SQLITE_OK && !slice.hasExpired(SliceMs));
    if (rc == SQLITE_OK)
        return m_timer.start(0);
    // The program's own connection is in the middle of a write, or another
    // program holds the file: try again shortly.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return m_timer.start(BusyPauseMs);
    if (rc != SQLITE_DONE)
        return end(false, sqliteError(nullptr, rc));
    copied();
}

void Run::copied()
{
    const int pages = sqlite3_backup_pagecount(m_backup);
    const int finished = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (finished != SQLITE_OK)
        return end(false, sqliteError(m_dest, finished));
    const qint64 copiedPages = scalar(m_dest, "PRAGMA page_count");
    if (copiedPages != pages)
        return end(false, QStringLiteral("the copy has %1 of %2 pages").arg(copiedPages).arg(pages));
    if (tablesIn(m_dest) != Schema::tableNames().size())
        return end(false, QStringLiteral("the copy lacks tables"));
    const int closed = sqlite3_close(m_dest);
    m_dest = nullptr;
    if (closed != SQLITE_OK)
        return end(false, QStringLiteral("the copy was not closed"));
    auto error = std::make_shared<QString>();
    auto ok = std::make_shared<bool>(false);
    m_syncer = QThread::create([this, error, ok] { *ok = settle(m_partial, m_target, *error); });
    QObject::connect(m_syncer, &QThread::finished, this, [this, error, ok] { end(*ok, *error); });
    m_syncer->start();
}

void Run::dropPartial()
{
    if (m_backup)
        sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (m_dest)
        sqlite3_close(m_dest);
    m_dest = nullptr;
    QFile::remove(m_partial);
}

void Run::end(bool ok, const QString &error)
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer.stop();
    if (m_syncer)
        m_syncer->wait();
    if (!ok)
        dropPartial();
    runs().removeAll(this);
    deleteLater();
    if (m_context && m_done)
        m_done(ok, error);
}

} // namespace

void start(const QString &target, QObject *context, std::function<void(bool, const QString &)> done)
{
    auto *run = new Run(target, context, std::move(done));
    run->setParent(QCoreApplication::instance());
    runs().append(run);
    // Reported from the event loop, also when it cannot start, so that the
    // caller sees one way of ending.
    QTimer::singleShot(0, run, [run] { run->begin(); });
}

bool running()
{
    return !runs().isEmpty();
}

void cancelAll()
{
    const QList<Run *> all = runs();
    for (Run *run : all)
        run->cancel();
}

} // namespace Backup
