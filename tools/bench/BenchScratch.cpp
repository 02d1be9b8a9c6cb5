/*
 * Gives a bench section a throw-away SQLite database in a temporary folder, which also becomes the
 * current folder of the process. The constructor stops at the first step that fails and keeps the
 * reason, which ready() prints, so ready() has to be asked before the database is used.
 */
#include "Bench.h"
#include "core/Schema.h"
#include "core/Tool.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

namespace Bench {

namespace {

QString folderTemplate(const QString &parent)
{
    return QDir(parent.isEmpty() ? QDir::tempPath() : parent).filePath(QStringLiteral("pcr-bench-XXXXXX"));
}

} // namespace

ScratchDatabase::ScratchDatabase(const QString &parent)
    : m_dir(folderTemplate(parent)), m_previous(QDir::currentPath())
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a scratch folder: %1").arg(m_dir.errorString());
        return;
    }
    if (!QDir::setCurrent(m_dir.path())) {
        m_error = QStringLiteral("cannot enter the scratch folder %1").arg(m_dir.path());
        return;
    }
    // Unnamed, so this is the default connection, the one a QSqlQuery without a database uses.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(file());
    db.setConnectOptions(Tool::lockWaitOptions());
    QString why;
    if (!db.open())
        m_error = QStringLiteral("cannot open the scratch database: %1").arg(db.lastError().text());
    else if (!Schema::create(db, &why))
        m_error = QStringLiteral("cannot create the tables: %1").arg(why);
    else
        m_open = true;
}

bool ScratchDatabase::ready(QTextStream &out) const
{
    if (!m_open)
        out << "  " << m_error << "\n";
    return m_open;
}

ScratchDatabase::~ScratchDatabase()
{
    // False when the constructor gave up before adding the connection. The handle is a temporary,
    // gone before removeDatabase(); false keeps it from opening a closed database.
    if (QSqlDatabase::contains()) {
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
    QDir::setCurrent(m_previous);
    // m_dir removes the folder when it goes, after this.
}

} // namespace Bench
