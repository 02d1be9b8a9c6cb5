#pragma once
// Stores the samples of calibration runs (and the writes that must follow
// them, such as the run record) without ever holding the GUI thread for long.
//
// Each write waits at most a short while for the database lock. What cannot
// be written now (database locked by another program, disk full, database
// closed for a restore) is kept in memory, in order, and written as soon as
// the database takes it again; nothing taken is dropped while the program
// runs, except a write the database refuses for good (a duplicate key),
// which is logged. The store outlives the pages, so samples kept when a page
// is left are still written.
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
    };
    enum class Outcome { Stored, Kept, Refused };

    static SampleStore &instance();

    Outcome addSample(const Tool::Struct_CalibrationData &row);
    // A write that belongs to run and comes after every write kept before it.
    // The function runs on the GUI thread inside the store's transaction and
    // returns whether its statements succeeded.
    Outcome addWrite(const QString &run, std::function<bool()> write);
    // Drops every kept write of run (its data are being deleted).
    void discard(const QString &run);

    int pending() const { return int(m_queue.size()); }
    int pending(const QString &run) const;
    Trouble trouble() const { return m_trouble; }
    // Tries to write what is kept, now; true when nothing is left.
    bool flush();

    // The longest the GUI thread waits for the database lock per attempt,
    // and how often kept writes are retried.
    void setLockWaitMs(int ms) { m_lockWaitMs = ms; }
    void setRetryMs(int ms);

    static Trouble classify(const QSqlError &error);

signals:
    // The trouble changed; None means that everything kept has been written.
    void troubleChanged(SampleStore::Trouble trouble);

private:
    SampleStore();

    struct Entry {
        QString run;
        std::function<bool()> write;
        quint64 id = 0;
    };

    Outcome add(Entry entry);
    void writeKept();
    void settle(Trouble trouble, const QSqlError &why);

    std::deque<Entry> m_queue;
    quint64 m_lastId = 0;
    QSet<quint64> m_refused;   // of the last pass
    Trouble m_trouble = Trouble::None;
    QTimer m_retry;
    int m_lockWaitMs = 250;
    bool m_writing = false;
};
