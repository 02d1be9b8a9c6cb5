#include "core/Backup.h"

#include "core/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <cstdio>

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
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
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

Error backupDatabase(const QString &database, const QString &folder, const QDateTime &time, QString *target)
{
    const QString file = fileName(folder, time);
    if (target)
        *target = file;
    // An empty folder would put the copy into the file-system root.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return Error::FolderMissing;
    return copyDatabase(database, file);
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

QString prepareRestore(const QString &chosen, const QString &database, Error *error)
{
    Error why = Error::None;
    if (!hasSqliteHeader(chosen, &why)) {
        *error = why;
        return QString();
    }
    const QString temporary = database + QStringLiteral(".restore-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!QFile::copy(chosen, temporary)) {
        QFile::remove(temporary);
        *error = Error::CopyFailed;
        return QString();
    }
    if (!sameContents(chosen, temporary)) {
        QFile::remove(temporary);
        *error = Error::CopyIncomplete;
        return QString();
    }
    // Checked as copied, so what is checked is exactly what will be installed.
    why = checkDatabaseFile(temporary);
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

Error installRestore(const QString &prepared, const QString &database, const QString &safetyCopy)
{
    auto fail = [&](Error error) {
        QFile::remove(prepared);
        return error;
    };
    // A journal left beside the closed database belongs to it; SQLite would
    // play it back into the restored file.
    if (QFileInfo::exists(database + QStringLiteral("-journal"))
        || QFileInfo::exists(database + QStringLiteral("-wal")))
        return fail(Error::DatabaseBusy);
    if (QFileInfo::exists(database)) {
        if (QFileInfo::exists(safetyCopy))
            return fail(Error::TargetExists);
        const Error copied = copyDatabase(database, safetyCopy);
        if (copied != Error::None)
            return fail(copied);
    }
    // rename(2) replaces the target in one step: there is no moment without a
    // database file, and a failure leaves the old file in place.
    if (std::rename(QFile::encodeName(prepared).constData(), QFile::encodeName(database).constData()) != 0)
        return fail(Error::ReplaceFailed);
    return Error::None;
}

} // namespace Backup
