/*
 * Connections live in Qt's registry by name, not in the objects here: ScratchDatabase registers
 * the default connection and creates the tables on it, and Locker registers a second one under a
 * fixed name. Each teardown looks its connection up again, closes it and removes it from the
 * registry.
 */
#include "TestDatabase.h"

#include "core/Tool.h"

#include "core/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>

ScratchDatabase::ScratchDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        // The relative name lands in the scratch folder because the member m_dir has already
        // changed the working directory.
        db.setDatabaseName(QStringLiteral("PCR.db3"));
        db.setConnectOptions(Tool::lockWaitOptions());
        QString error;
        m_open = db.open() && Schema::create(db, &error);
        if (!m_open)
            qWarning("ScratchDatabase: %s", qPrintable(error));
    }
}

ScratchDatabase::~ScratchDatabase()
{
    close();
}

void ScratchDatabase::close()
{
    // A second close(), such as the destructor's after an explicit one, ends here.
    if (!QSqlDatabase::contains(QSqlDatabase::defaultConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    // Qt wants no QSqlDatabase handle alive when a connection is removed, so the handle above ends
    // with its block.
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    m_open = false;
}

namespace {
const QString LockerConnection = QStringLiteral("locker");
}

Locker::Locker(const QString &file, Hold hold)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LockerConnection);
    db.setDatabaseName(file);
    // A plain BEGIN would take no lock until the first statement; both of these take theirs at
    // once, so ok() tells whether it is held.
    m_ok = db.open()
           && QSqlQuery(db).exec(hold == Hold::Everything ? QStringLiteral("BEGIN EXCLUSIVE")
                                                          : QStringLiteral("BEGIN IMMEDIATE"));
}

Locker::~Locker()
{
    release();
}

bool Locker::release()
{
    if (!QSqlDatabase::contains(LockerConnection))
        return false;
    bool committed = false;
    {
        QSqlDatabase db = QSqlDatabase::database(LockerConnection);
        committed = m_ok && QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(LockerConnection);
    m_ok = false;
    return committed;
}

QStringList auditEntries()
{
    QList<Tool::Struct_AuditLog> log;
    Tool::getAuditLog(log, QString(), QString(), QString(), QString());
    QStringList out;
    for (const Tool::Struct_AuditLog &entry : log)
        out << entry.Type + QLatin1Char('|') + entry.Details;
    return out;
}

QString audit(int code, const QString &detail)
{
    return Tool::getAuditLogType(Tool::Audit::Code(code)) + QLatin1Char('|') + detail;
}
