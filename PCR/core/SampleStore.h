#pragma once
// Stores the samples of calibration runs, the audit entries, and the writes
// that must follow them (the run record, its linearity values, the deletion
// of a discarded run) without ever holding the GUI thread for long.
//
// A new write waits at most a short while for the database lock, and so does
// flush(), which answers a user who asks whether everything is written; the
// timer's retries of what is kept do not wait at all, so that a lock held for
// minutes costs the window one short wait, not one per retry. What cannot be
// written now (database locked by another program, disk full, database closed
// for a restore, a file that cannot be written) is kept in memory, in order,
// and written as soon as the database takes it again; nothing taken is
// dropped while the program runs, except a write the database refuses for
// good (a duplicate key, a change whose row does not exist), which is logged.
// The store outlives the pages, so what is kept when a page is left is still
// written.
//
// GUI thread only, like every database access.

#include "core/Tool.h"

#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class SampleStore : public QObject
{
    Q_OBJECT
public:
    enum class Trouble {
        None,       // everything is written
        Locked,     // another connection holds the database
        DiskFull,   // no room on the disk (or the database may not grow)
        Failing,    // any other failure that may pass (I/O, database closed)
        Unwritable, // the file cannot be written (read-only, replaced or
                    // deleted under the program): waiting will not mend it,
                    // someone has to; the writes stay kept and retried
    };
    enum class Outcome { Stored, Kept, Refused };

    static SampleStore &instance();

    Outcome addSample(const Tool::Struct_CalibrationData &row);
    // A write that belongs to run and comes after every write kept before it.
    // The function runs on the GUI thread inside the store's transaction and
    // returns whether its statements succeeded.
    Outcome addWrite(const QString &run, std::function<bool()> write);
    // An audit entry: in order with everything else, never discarded. *id,
    // when given, names it for withdraw().
    Outcome addAuditEntry(std::function<bool()> write, quint64 *id = nullptr);
    // Takes back an audit entry that is still kept, for an operation that did
    // not happen after all (an exit called off at the loss question). False
    // when it is not kept any more: written, or refused.
    bool withdraw(quint64 id);
    // Drops every kept write of run and deletes its stored samples behind
    // everything taken before; the deletion is kept and retried like any
    // write. The outcome is the deletion's.
    Outcome discard(const QString &run);

    int pending() const { return int(m_queue.size()); }
    int pending(const QString &run) const;
    Trouble trouble() const { return m_trouble; }
    // What to tell the user now: while in trouble, what is wrong and what
    // waits (data to be stored, a run's data to be deleted); once out of it,
    // what became of the kept writes.
    QString statusText() const;
    // The same, for the store in `trouble` (the state troubleChanged tells).
    QString statusText(Trouble trouble) const;
    static QString troubleText(Trouble trouble);
    // Tries to write what is kept, now; true when nothing is left.
    bool flush();

    // The longest the GUI thread waits for the database lock when a write is
    // added or flushed (retries never wait), and how often kept writes are
    // retried.
    void setLockWaitMs(int ms) { m_lockWaitMs = ms; }
    void setRetryMs(int ms);

    static Trouble classify(const QSqlError &error);

signals:
    // The trouble changed; None means that everything kept has been written.
    void troubleChanged(SampleStore::Trouble trouble);

private:
    SampleStore();

    enum class Kind { Sample, Write, Deletion, Audit };
    struct Entry {
        QString run;
        std::function<bool()> write;
        Kind kind = Kind::Write;
        quint64 id = 0;
    };
    // What became of the writes kept during the last trouble.
    struct Drained {
        bool saved = false;
        bool deleted = false;
        bool refused = false;
    };

    Outcome add(Entry entry);
    void writeKept(int lockWaitMs);
    void settle(Trouble trouble, const QSqlError &why);

    std::deque<Entry> m_queue;
    quint64 m_lastId = 0;
    QSet<quint64> m_refused;   // of the last pass
    Trouble m_trouble = Trouble::None;
    Drained m_drained;
    QTimer m_retry;
    int m_lockWaitMs = Tool::LockWaitMs;
    bool m_writing = false;
};
