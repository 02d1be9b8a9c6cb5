#include "core/DatabaseWatch.h"

#include "core/ToolInternal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

DatabaseWatch &DatabaseWatch::instance()
{
    // Owned by the application object, so it goes before the database driver.
    static QPointer<DatabaseWatch> watch;
    if (!watch) {
        watch = new DatabaseWatch;
        watch->setParent(QCoreApplication::instance());
    }
    return *watch;
}

DatabaseWatch::DatabaseWatch()
{
    m_timer.setInterval(DefaultLookMs);
    connect(&m_timer, &QTimer::timeout, this, &DatabaseWatch::look);
}

void DatabaseWatch::setLookMs(int ms)
{
    m_timer.setInterval(ms);
}

void DatabaseWatch::heldSeen()
{
    m_held = true;
    m_looks = 0;
    if (!m_timer.isActive())
        m_timer.start();
}

void DatabaseWatch::look()
{
    ++m_looks;
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!db.isOpen())
        return;   // closed for a restore: look again later
    const int wait = Tool::detail::lockWaitMs(db);
    Tool::detail::setLockWaitMs(db, 0);
    bool readable = false;
    {
        // Reading the schema table needs the same shared lock as any read.
        QSqlQuery query(db);
        readable = query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && query.next();
    }
    if (wait >= 0)
        Tool::detail::setLockWaitMs(db, wait);
    if (!readable)
        return;
    m_timer.stop();
    m_held = false;
    emit freed();
}
