#include "core/Backup.h"

#include "core/Clock.h"
#include "core/LoginRules.h"
#include "core/Schema.h"
#include "core/Tool.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace Backup {

namespace {

QByteArray digest(const QString &path, qint64 *size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    *size = file.size();
    return hash.result();
}

bool sameContents(const QString &a, const QString &b)
{
    qint64 sizeA = -1;
    qint64 sizeB = -2;
    const QByteArray hashA = digest(a, &sizeA);
    const QByteArray hashB = digest(b, &sizeB);
    return !hashA.isEmpty() && hashA == hashB && sizeA == sizeB;
}

// Runs `work` on a private connection to `file` and removes the connection
// afterwards, so that no handle on the file outlives the check.
template <typename Work>
auto withConnection(const QString &file, bool readOnly, Work work) -> decltype(work(QSqlDatabase()))
{
    const QString name = QStringLiteral("backup-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    decltype(work(QSqlDatabase())) result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QStringList options{Tool::lockWaitOptions()};
        if (readOnly)
            options << QStringLiteral("QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options.join(QLatin1Char(';')));
        result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList columns;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

// The columns of the ten tables as the schema makes them, read back from a
// database built in memory, so there is one description of the tables only.
const QHash<QString, QStringList> &expectedColumns()
{
    static const QHash<QString, QStringList> columns = [] {
        QHash<QString, QStringList> out;
        const QString name = QStringLiteral("backup-schema");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open()) {
                QSqlQuery query(db);
                for (const QString &statement : Schema::statements())
                    query.exec(statement);
                for (const QString &table : Schema::tableNames())
                    out.insert(table, columnsOf(db, table));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }();
    return columns;
}

bool hasSqliteHeader(const QString &file, Error *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = Error::NotReadable;
        return false;
    }
    static const QByteArray magic("SQLite format 3\0", 16);
    if (in.read(16) != magic) {
        *error = Error::NotDatabase;
        return false;
    }
    return true;
}

// A copy readable by its owner only, whatever the mode of the source: the
// database holds the password hashes, and a restored file or a safety copy
// must not become world-readable because the chosen file was. The target is
// created owner-only, so it is never readable by others, not even while it
// is being written; an existing file is never replaced.
Error copyOwnerOnly(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Error::NotReadable;
    const int fd = ::open(QFile::encodeName(target).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? Error::TargetExists : Error::CopyFailed;
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(target);
        return Error::CopyFailed;
    }
    bool written = true;
    while (written && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    written = written && out.flush();
    out.close();
    if (!written) {
        QFile::remove(target);
        return Error::CopyFailed;
    }
    if (!sameContents(source, target)) {
        QFile::remove(target);
        return Error::CopyIncomplete;
    }
    return Error::None;
}

} // namespace

QString fileName(const QString &folder, const QDateTime &time)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + time.toString(QStringLiteral("yyyy_MM_dd_hh_mm"))
                                    + QStringLiteral("_PCR.db3"));
}

QString safetyCopyName(const QString &database, const QDateTime &time)
{
    const QString name = QStringLiteral("PCR_before_restore_") + time.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"))
                         + QStringLiteral(".db3");
    const QString folder = QFileInfo(database).path();
    return folder == QLatin1String(".") ? name : folder + QLatin1Char('/') + name;
}

Error copyDatabase(const QString &source, const QString &target)
{
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return Error::FolderMissing;
    if (QFileInfo::exists(target))
        return Error::TargetExists;
    if (!QFile::copy(source, target))
        return Error::CopyFailed;
    if (!sameContents(source, target)) {
        QFile::remove(target);
        return Error::CopyIncomplete;
    }
    return Error::None;
}

Error checkDatabaseFile(const QString &file)
{
    Error error = Error::None;
    if (!hasSqliteHeader(file, &error))
        return error;
    return withConnection(file, true, [](QSqlDatabase db) {
        if (!db.open())
            return Error::NotDatabase;
        QSqlQuery query(db);
        // quick_check reads every page, so a file cut short is found here.
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()
            || query.value(0).toString() != QLatin1String("ok"))
            return Error::Damaged;
        const QHash<QString, QStringList> &expected = expectedColumns();
        for (const QString &table : Schema::tableNames()) {
            if (columnsOf(db, table) != expected.value(table))
                return Error::WrongTables;
        }
        return Error::None;
    });
}

bool hasUsableAdministrator(const QString &file, const QDateTime &now)
{
    return withConnection(file, true, [&now](QSqlDatabase db) {
        if (!db.open())
            return false;
        QSqlQuery names(db);
        names.setForwardOnly(true);
        names.prepare(QStringLiteral("SELECT DISTINCT Name FROM UesrManagement WHERE Rights = ?"));
        names.addBindValue(LoginRules::administratorLevel());
        if (!names.exec())
            return false;
        QStringList typed;
        while (names.next())
            typed << names.value(0).toString().trimmed();
        typed.removeDuplicates();
        // Each administrator judged on the row the login finds for his name,
        // by the login's own lookup: a name held twice, a name with blanks
        // around it, an index that changes the order of rows all count as
        // they will at the login.
        for (const QString &name : qAsConst(typed)) {
            Tool::Struct_UesrManagement user;
            if (Tool::findLoginUser(name, user, db.connectionName()) == Tool::UserLookup::Found
                && LoginRules::isUsableAdministrator(user, now))
                return true;
        }
        return false;
    });
}

QString prepareRestore(const QString &chosen, const QString &database, Error *error)
{
    Error why = Error::None;
    if (!hasSqliteHeader(chosen, &why)) {
        *error = why;
        return QString();
    }
    const QString temporary = database + QStringLiteral(".restore-") + QUuid::createUuid().toString(QUuid::Id128);
    why = copyOwnerOnly(chosen, temporary);
    if (why != Error::None) {
        *error = why;
        return QString();
    }
    // Checked as copied, so what is checked is exactly what will be installed.
    why = checkDatabaseFile(temporary);
    // A database nobody can administer would lock everyone out of user
    // management, rights and settings for good.
    if (why == Error::None && !hasUsableAdministrator(temporary, Clock::now()))
        why = Error::NoAdministrator;
    if (why == Error::None) {
        // The program keeps a rollback journal, so that a copy of the file is a
        // consistent backup; a file from elsewhere may come in another mode.
        const bool converted = withConnection(temporary, false, [](QSqlDatabase db) {
            QSqlQuery query(db);
            return db.open() && query.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        });
        if (!converted)
            why = Error::Damaged;
    }
    if (why != Error::None) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        *error = why;
        return QString();
    }
    *error = Error::None;
    return temporary;
}

namespace {

// A journal beside the database: a change under way, or one cut off that
// SQLite would play back into whatever file has the database's name.
bool journalBeside(const QString &database)
{
    return QFileInfo::exists(database + QStringLiteral("-journal"))
           || QFileInfo::exists(database + QStringLiteral("-wal"));
}

} // namespace

Error canReplace(const QString &database)
{
    if (journalBeside(database))
        return Error::DatabaseBusy;
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!db.isOpen())
        return Error::None;
    // Granted only while no other connection reads or writes the file; a
    // journal that a program cut off left is played back on the way.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return Error::DatabaseBusy;
    query.exec(QStringLiteral("ROLLBACK"));
    return journalBeside(database) ? Error::DatabaseBusy : Error::None;
}

Error installRestore(const QString &prepared, const QString &database, const QString &safetyCopy)
{
    auto fail = [&](Error error) {
        QFile::remove(prepared);
        return error;
    };
    // A journal left beside the closed database belongs to it; SQLite would
    // play it back into the restored file.
    if (journalBeside(database))
        return fail(Error::DatabaseBusy);
    if (QFileInfo::exists(database)) {
        if (QFileInfo::exists(safetyCopy))
            return fail(Error::TargetExists);
        if (!QFileInfo(QFileInfo(safetyCopy).absolutePath()).isDir())
            return fail(Error::FolderMissing);
        const Error copied = copyOwnerOnly(database, safetyCopy);
        if (copied != Error::None)
            return fail(copied == Error::NotReadable ? Error::CopyFailed : copied);
    }
    // rename(2) replaces the target in one step: there is no moment without a
    // database file, and a failure leaves the old file in place.
    if (std::rename(QFile::encodeName(prepared).constData(), QFile::encodeName(database).constData()) != 0)
        return fail(Error::ReplaceFailed);
    return Error::None;
}

// ---------------------------------------------------------------------------

bool isDue(bool autoBackup, int cycleDays, const QDateTime &last, const QDateTime &now)
{
    if (!autoBackup)
        return false;
    return !last.isValid() || now >= last.addDays(cycleDays);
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

// Writes the copy back to the disk while it is being made, from a thread of
// its own. Left to the end, the flush of a large copy takes seconds, and on
// a journalling file system the program's own commits (a sample stored on the
// GUI thread) wait behind it: the GUI thread would stall for as long. Flushed
// as it grows, the copy never has more than a moment's worth outstanding.
class Flusher
{
public:
    explicit Flusher(const QString &file)
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;   // the end-of-copy flush still makes the copy durable
        // Detached: stopping it never waits for a flush in progress.
        std::thread([fd, stop = m_stop] {
            while (!*stop) {
                ::fdatasync(fd);
                for (int i = 0; i < 10 && !*stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::close(fd);
        }).detach();
    }
    ~Flusher() { *m_stop = true; }
    Flusher(const Flusher &) = delete;
    Flusher &operator=(const Flusher &) = delete;

private:
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
};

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
    std::unique_ptr<Flusher> m_flusher;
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
    m_flusher = std::make_unique<Flusher>(m_partial);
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
    m_flusher.reset();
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
    m_flusher.reset();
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
