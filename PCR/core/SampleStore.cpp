#include "core/SampleStore.h"

#include "core/ToolInternal.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// Samples kept during a long lock go back in transactions of this many.
constexpr size_t BatchSize = 500;
constexpr int DefaultRetryMs = 1000;
// A retry does not wait for a lock that someone else holds: it fails at once
// and the next tick tries again, so that a long lock never takes the GUI
// thread away from its events.
constexpr int RetryLockWaitMs = 0;

// SQLite's primary result codes of the failures that concern the store.
enum : int {
    SqliteError = 1,
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,   // also a file moved or deleted since it was opened
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteTooBig = 18,
    SqliteConstraint = 19,
    SqliteMismatch = 20,
    SqliteRange = 25,
    SqliteNotADb = 26,
};

int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// Failures of this one write that no retry can mend (a statement the
// database rejects, such as a duplicate key or a missing table, or a change
// whose row does not exist): the write is dropped and logged, so that it does
// not hold up every write behind it for ever. Everything else (locks, a full
// disk, I/O errors, a closed connection, a file that cannot be written) is a
// failure of the database, not of the write, and keeps every write.
bool refusedForGood(const QSqlError &error)
{
    if (Tool::detail::isNoRowChanged(error))
        return true;
    const int code = sqliteCode(error);
    return code == SqliteError || code == SqliteConstraint || code == SqliteMismatch || code == SqliteTooBig
           || code == SqliteRange;
}

QSqlDatabase connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

// The connection's wait for a lock held by someone else, set for the store's
// writes where it differs and put back afterwards.
class LockWait
{
public:
    LockWait(QSqlDatabase db, int ms) : m_db(db)
    {
        QSqlQuery query(m_db);
        if (query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next())
            m_previous = query.value(0).toInt();
        if (m_previous == ms) {
            m_previous = -1;   // the connection waits so already
            return;
        }
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
    }
    ~LockWait()
    {
        if (m_previous < 0 || !m_db.isOpen())
            return;
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_previous));
    }

private:
    QSqlDatabase m_db;
    int m_previous = -1;
};

} // namespace

SampleStore &SampleStore::instance()
{
    // Owned by the application object, so it goes before the database driver.
    static QPointer<SampleStore> store;
    if (!store) {
        store = new SampleStore;
        store->setParent(QCoreApplication::instance());
    }
    return *store;
}

SampleStore::SampleStore()
{
    m_retry.setObjectName(QStringLiteral("retry"));
    m_retry.setParent(this);
    m_retry.setInterval(DefaultRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { writeKept(RetryLockWaitMs); });
}

void SampleStore::setRetryMs(int ms)
{
    m_retry.setInterval(ms);
}

SampleStore::Trouble SampleStore::classify(const QSqlError &error)
{
    switch (sqliteCode(error)) {
    case SqliteBusy:
    case SqliteLocked:
        return Trouble::Locked;
    case SqliteFull:
        return Trouble::DiskFull;
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteCorrupt:
    case SqliteCantOpen:
    case SqliteNotADb:
        return Trouble::Unwritable;
    default:
        return Trouble::Failing;
    }
}

SampleStore::Outcome SampleStore::addSample(const Tool::Struct_CalibrationData &row)
{
    return add({row.Name, [row] { return Tool::addCalibrationData(row); }, Kind::Sample});
}

SampleStore::Outcome SampleStore::addWrite(const QString &run, std::function<bool()> write)
{
    return add({run, std::move(write), Kind::Write});
}

SampleStore::Outcome SampleStore::addAuditEntry(std::function<bool()> write, quint64 *id)
{
    const Outcome outcome = add({QString(), std::move(write), Kind::Audit});
    if (id)
        *id = m_lastId;
    return outcome;
}

bool SampleStore::withdraw(quint64 id)
{
    const auto entry = std::find_if(m_queue.begin(), m_queue.end(),
                                    [id](const Entry &e) { return e.id == id && e.kind == Kind::Audit; });
    if (entry == m_queue.end())
        return false;
    m_queue.erase(entry);
    return true;
}

SampleStore::Outcome SampleStore::add(Entry entry)
{
    const quint64 id = ++m_lastId;
    entry.id = id;
    m_queue.push_back(std::move(entry));
    // While the database refuses, new writes only join the queue: the retry
    // timer alone tries them, without waiting for the lock.
    if (m_trouble == Trouble::None && !m_writing)
        writeKept(m_lockWaitMs);
    if (!m_queue.empty() && m_queue.back().id >= id)
        return Outcome::Kept;
    return m_refused.contains(id) ? Outcome::Refused : Outcome::Stored;
}

SampleStore::Outcome SampleStore::discard(const QString &run)
{
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [&run](const Entry &e) {
                                     return e.run == run && (e.kind == Kind::Sample || e.kind == Kind::Write);
                                 }),
                  m_queue.end());
    // A run whose samples were all still kept has none stored: nothing to
    // delete is as good as deleted.
    return add({run,
                [run] { return Tool::deleteCalibrationData(run) || Tool::lastChangeFoundNoRow(); },
                Kind::Deletion});
}

int SampleStore::pending(const QString &run) const
{
    return int(std::count_if(m_queue.begin(), m_queue.end(), [&run](const Entry &e) { return e.run == run; }));
}

bool SampleStore::flush()
{
    if (!m_writing)
        writeKept(m_lockWaitMs);
    return m_queue.empty();
}

void SampleStore::writeKept(int lockWaitMs)
{
    if (m_writing)
        return;
    m_writing = true;
    m_refused.clear();
    // Everything written on a retry was kept: the user hears what became of it.
    const bool retrying = m_trouble != Trouble::None;
    Trouble trouble = Trouble::None;
    QSqlError why;
    while (!m_queue.empty()) {
        QSqlDatabase db = connection();
        if (!db.isOpen()) {
            trouble = Trouble::Failing;
            why = QSqlError(QStringLiteral("database not open"), QString(), QSqlError::ConnectionError);
            break;
        }
        LockWait wait(db, lockWaitMs);
        if (!db.transaction()) {
            why = db.lastError();
            trouble = classify(why);
            break;
        }
        const size_t count = std::min(m_queue.size(), BatchSize);
        QList<QPair<size_t, QString>> refused;
        bool failed = false;
        for (size_t i = 0; i < count; ++i) {
            if (m_queue[i].write())
                continue;
            const QSqlError error = Tool::detail::lastFailure();
            if (refusedForGood(error)) {
                refused.append({i, error.text()});
                continue;
            }
            why = error;
            failed = true;
            break;
        }
        if (!failed && !db.commit()) {
            why = db.lastError();
            failed = true;
        }
        if (failed) {
            db.rollback();
            trouble = classify(why);
            break;
        }
        for (const auto &r : qAsConst(refused)) {
            qWarning().noquote() << QStringLiteral("添加数据失败！") << m_queue[r.first].run << r.second;
            m_refused.insert(m_queue[r.first].id);
        }
        if (retrying) {
            m_drained.refused = m_drained.refused || !refused.isEmpty();
            for (size_t i = 0; i < count; ++i) {
                if (m_refused.contains(m_queue[i].id))
                    continue;
                if (m_queue[i].kind == Kind::Deletion)
                    m_drained.deleted = true;
                else if (m_queue[i].kind != Kind::Audit)
                    m_drained.saved = true;
            }
        }
        m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(count));
    }
    m_writing = false;
    settle(trouble, why);
}

void SampleStore::settle(Trouble trouble, const QSqlError &why)
{
    if (trouble == Trouble::None)
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
    if (trouble == m_trouble)
        return;
    if (m_trouble == Trouble::None)
        m_drained = Drained();
    if (trouble != Trouble::None)
        qWarning().noquote() << QStringLiteral("添加数据失败！") << pending() << "kept:" << why.text();
    else
        qInfo().noquote() << "kept samples written";
    m_trouble = trouble;
    emit troubleChanged(trouble);
}

QString SampleStore::troubleText(Trouble trouble)
{
    switch (trouble) {
    case Trouble::None:
        break;
    case Trouble::Locked:
        return tr("数据库被占用，数据暂存于内存，将自动保存！");
    case Trouble::DiskFull:
        return tr("磁盘空间不足，数据暂存于内存，腾出空间后自动保存！");
    case Trouble::Failing:
        return tr("数据保存失败，数据暂存于内存，将自动重试！");
    case Trouble::Unwritable:
        return tr("数据库文件无法写入（只读、被替换或被删除），数据暂存于内存，请检查数据库文件；退出程序将丢失这些数据！");
    }
    return QString();
}

QString SampleStore::statusText() const
{
    return statusText(m_trouble);
}

QString SampleStore::statusText(Trouble trouble) const
{
    if (trouble != Trouble::None) {
        // A run's data waiting to be deleted are no data "to be saved": the
        // user is told which of the two waits. Audit entries go with either.
        bool saves = false;
        bool deletion = false;
        for (const Entry &entry : m_queue) {
            deletion = deletion || entry.kind == Kind::Deletion;
            saves = saves || entry.kind == Kind::Sample || entry.kind == Kind::Write;
        }
        if (deletion && !saves)
            return tr("数据库暂时无法写入，未保存的校准数据将在数据库可用后自动删除！");
        if (deletion)
            return troubleText(trouble) + tr("未保存的校准数据将在数据库可用后自动删除。");
        return troubleText(trouble);
    }
    QStringList parts;
    if (m_drained.saved || (!m_drained.deleted && !m_drained.refused))
        parts << tr("暂存数据已全部保存。");
    if (m_drained.deleted)
        parts << tr("未保存的校准数据已删除。");
    if (m_drained.refused)
        parts << tr("部分暂存数据被数据库拒绝，未能保存，详见日志。");
    return parts.join(QString());
}
