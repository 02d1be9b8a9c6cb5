#pragma once
// A fresh PCR.db3 with the ten tables in a scratch working folder, opened as
// the default connection under the relative name "PCR.db3", as the program
// opens it.

#include "TestSupport.h"

#include <QStringList>

class ScratchDatabase
{
public:
    ScratchDatabase();
    ~ScratchDatabase();

    bool isOpen() const { return m_open; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.file(name); }

    // Closes the connection and removes it, e.g. to inspect the file.
    void close();

private:
    ScratchDir m_dir;
    bool m_open = false;
};

// Another program's connection to `file` that holds the write lock until
// released or destroyed. Reads go on under a write lock; with `Everything`
// (an exclusive transaction) they fail too.
class Locker
{
public:
    enum class Hold { Writes, Everything };
    explicit Locker(const QString &file, Hold hold = Hold::Writes);
    ~Locker();
    Locker(const Locker &) = delete;
    Locker &operator=(const Locker &) = delete;

    bool ok() const { return m_ok; }
    // Commits and closes; true when the lock was held and its commit went
    // through.
    bool release();

private:
    bool m_ok = false;
};

// Every audit entry of the database as "Type|Details", oldest first.
QStringList auditEntries();
// The entry that SaveAuditLog(code, detail) writes, in that form.
QString audit(int code, const QString &detail);
