/*
 * Creates the program's SQLite tables and judges whether an existing file can serve as its
 * database. create() runs the statement list in one transaction, while hasAllTables() and check()
 * compare what a database holds with the name list, so a table added to one list has to be added
 * to the other as well. check() works from the outside in: the connection, the file's header, the
 * schema, and last a probe of each table. Nothing is kept between calls except the two constant
 * lists.
 */
#include "core/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace Schema {

const QStringList &tableNames()
{
    // The names are compared with what the driver reports by exact, case-sensitive match, so they
    // must be spelled as in the CREATE TABLE statements, "UesrManagement" included.
    static const QStringList names{"PCRDevice", "Electrometer", "Standardizer", "CyclicFile", "Layout",
                                   "Calibration", "CalibrationData", "AuditLog", "UesrManagement",
                                   "DataSheet"};
    return names;
}

// Every key column that pages update, delete or look up one row by is unique,
// so that such a statement can never touch two rows. PCRDevice.SerialNumber
// and Electrometer.DeviceName are unique because the registers rely on the
// refusal. Samples, audit entries (two may share a millisecond) and remembered
// values carry no constraint; Standardizer.Name is checked by its editor.
const QStringList &statements()
{
    // The two indexes stand last because SQLite can only index a table that already exists. Column
    // names must match those the record layouts use, since inserts and selections name their
    // columns. The flag columns are INTEGER with default 0, so a user row written without a right
    // does not have it.
    static const QStringList sql{
        "CREATE TABLE PCRDevice ("
        " Number TEXT NOT NULL UNIQUE, DeviceName TEXT, DeviceModel TEXT,"
        " SerialNumber TEXT NOT NULL UNIQUE, Manufacturer TEXT, CalibrationMode TEXT,"
        " CalibrationDate TEXT, CalibrationCycle TEXT, CertificateNumber TEXT, Remarks TEXT)",

        "CREATE TABLE Electrometer ("
        " Number TEXT NOT NULL UNIQUE, DeviceName TEXT NOT NULL UNIQUE, DeviceModel TEXT,"
        " Manufacturer TEXT, SerialNumber TEXT, CalibrationState TEXT, CertificateNumber TEXT,"
        " CalibrationCycle TEXT, Uncertain TEXT, SignalMode TEXT, IP_COM TEXT, Port_BaudRate TEXT)",

        "CREATE TABLE Standardizer ("
        " Number TEXT NOT NULL UNIQUE, Name TEXT, NumberChannels TEXT, TimeDate TEXT,"
        " ChannelNames TEXT, ChannelNumbers TEXT, SensorTypes TEXT, SensorModels TEXT,"
        " Parameters TEXT, Gains TEXT, Offsets TEXT, B0_R0 TEXT, B1 TEXT, B2 TEXT, B3 TEXT)",

        "CREATE TABLE CyclicFile ("
        " Number TEXT NOT NULL UNIQUE, Name TEXT, StepCount TEXT, TimeDate TEXT,"
        " Steps TEXT, Temperatures TEXT, Times TEXT)",

        "CREATE TABLE Layout ("
        " Name TEXT NOT NULL UNIQUE, PointCount TEXT, Points TEXT, Image TEXT)",

        "CREATE TABLE Calibration ("
        " CalibrationName TEXT NOT NULL UNIQUE, Company TEXT, ProjectRemarks TEXT,"
        " CalibrationDate TEXT, Interval TEXT, AmbientTemperature TEXT, AmbientHumidity TEXT,"
        " AmbientPressure TEXT, Calibrated TEXT, Checked TEXT, PCRDeviceName TEXT,"
        " PCRDeviceModel TEXT, PCRSerialNumber TEXT, PCRManufacturer TEXT,"
        " PCRCertificateNumber TEXT, ElectrometerName TEXT, StandardizerName TEXT,"
        " NumberChannels TEXT, ChannelNumbers TEXT, Parameters TEXT, Uniformity TEXT, Rate TEXT,"
        " CalibrationLinear TEXT, LayoutName TEXT, LayoutPoints TEXT)",

        "CREATE TABLE CalibrationData (Name TEXT, Model TEXT, Time TEXT, Data TEXT)",

        "CREATE TABLE AuditLog (Time TEXT, Operator TEXT, Type TEXT, Details TEXT)",

        "CREATE TABLE UesrManagement ("
        " Name TEXT NOT NULL PRIMARY KEY, Password TEXT, Rights TEXT, State TEXT,"
        " RegistrationDate TEXT, ExpirationDate TEXT, ErrorsNumber TEXT, Problem TEXT,"
        " Answer TEXT, Remarks TEXT,"
        " SQLBackups INTEGER NOT NULL DEFAULT 0, CompanyName INTEGER NOT NULL DEFAULT 0,"
        " SystemSet INTEGER NOT NULL DEFAULT 0, PCRDeviceAdd INTEGER NOT NULL DEFAULT 0,"
        " PCRDeviceModify INTEGER NOT NULL DEFAULT 0, PCRDeviceDelete INTEGER NOT NULL DEFAULT 0,"
        " ElectrometerAdd INTEGER NOT NULL DEFAULT 0, ElectrometerModify INTEGER NOT NULL DEFAULT 0,"
        " ElectrometerDelete INTEGER NOT NULL DEFAULT 0, ElectrometerScan INTEGER NOT NULL DEFAULT 0,"
        " StandardizerAdd INTEGER NOT NULL DEFAULT 0, StandardizerDelete INTEGER NOT NULL DEFAULT 0,"
        " CyclicFileAdd INTEGER NOT NULL DEFAULT 0, CyclicFileDelete INTEGER NOT NULL DEFAULT 0,"
        " LayoutAdd INTEGER NOT NULL DEFAULT 0, LayoutDelete INTEGER NOT NULL DEFAULT 0,"
        " CalibrationStartUp INTEGER NOT NULL DEFAULT 0, DeleteData INTEGER NOT NULL DEFAULT 0,"
        " CalibrationReport INTEGER NOT NULL DEFAULT 0, OriginalRecord INTEGER NOT NULL DEFAULT 0,"
        " Custom INTEGER NOT NULL DEFAULT 0, AdminAdd INTEGER NOT NULL DEFAULT 0,"
        " AdminDelete INTEGER NOT NULL DEFAULT 0, LogDownload INTEGER NOT NULL DEFAULT 0,"
        " Format INTEGER NOT NULL DEFAULT 0)",

        "CREATE TABLE DataSheet (Name TEXT, Data TEXT)",

        "CREATE INDEX CalibrationData_Name_Model ON CalibrationData (Name, Model)",
        "CREATE INDEX AuditLog_Time ON AuditLog (Time)",
    };
    return sql;
}

// A failure at any statement undoes those before it, because SQLite rolls back CREATE TABLE like
// any other change. The statements have no IF NOT EXISTS, so a database that already holds one of
// the tables is refused and left as it was.
bool create(QSqlDatabase db, QString *error)
{
    auto fail = [&](const QSqlError &why) {
        if (error)
            *error = why.text();
        return false;
    };
    // The journal mode is set before the transaction begins, since SQLite does not switch it
    // between WAL and rollback mode inside one.
    QSqlQuery query(db);
    // Rollback journal: a copy of the closed file is always a consistent backup.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return fail(query.lastError());
    if (!db.transaction())
        return fail(db.lastError());
    for (const QString &statement : statements()) {
        if (!query.exec(statement)) {
            // The error is copied before the rollback, so that the caller is told why the
            // statement failed and not how the rollback went.
            const QSqlError why = query.lastError();
            db.rollback();
            return fail(why);
        }
    }
    if (!db.commit())
        return fail(db.lastError());
    return true;
}

// Looks at names only: a table with the right name but other columns passes, and so does a
// database with additional tables.
bool hasAllTables(QSqlDatabase db)
{
    const QStringList present = db.tables(QSql::Tables);
    for (const QString &name : tableNames()) {
        if (!present.contains(name))
            return false;
    }
    return true;
}

namespace {

// The header fields that tell how long the file must be: SQLite keeps the
// page count in the header, valid while the "version valid for" field
// equals the change counter.
bool headerProblem(const QString &file, QString &why)
{
    // Returns true when something is wrong, with the reason in why; the file is opened read-only,
    // apart from the database connection.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read %1: %2").arg(file, f.errorString());
        return true;
    }
    const qint64 size = f.size();
    const QByteArray header = f.read(100);
    // An empty file is told apart from a foreign one because SQLite itself accepts a file of zero
    // bytes as a new, empty database.
    if (size == 0) {
        why = QStringLiteral("%1 is empty").arg(file);
        return true;
    }
    // The length 16 is given explicitly so that the zero byte ending the signature is compared
    // too; without it the array would stop at the text.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16))) {
        why = QStringLiteral("%1 is not an SQLite database").arg(file);
        return true;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    // The page size is a two-byte big-endian number at offset 16. 65536 does not fit in two bytes,
    // so the format writes it as 1.
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 1000 & 999 is 992
    // and is rejected. This also keeps the division below from meeting a page size of 0.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        why = QStringLiteral("%1 has a damaged header").arg(file);
        return true;
    }
    const quint32 changes = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    // Two signs of a cut file: a size that is no whole number of pages, or fewer pages than the
    // header promises. With pages of 4096 bytes and a count of 10 the file needs 40960 bytes;
    // 36864 bytes are nine whole pages and pass the first test but not the second. A file longer
    // than promised is accepted.
    if (size % pageSize != 0 || (pages > 0 && validFor == changes && size < qint64(pages) * pageSize)) {
        why = QStringLiteral("%1 is cut short (%2 bytes)").arg(file).arg(size);
        return true;
    }
    return false;
}

} // namespace

// The order matters for the message: a cut or foreign file is named as such by the header test
// before SQLite reports it in its own, more general words.
bool check(QSqlDatabase db, QString *why)
{
    QString problem;
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("not open: %1").arg(db.lastError().text()));
    if (headerProblem(db.databaseName(), problem))
        return fail(problem);
    QSqlQuery query(db);
    // Opening a connection does not yet read the file, so this first query is what makes SQLite
    // load the schema and meet a lock or damage in it.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return fail(query.lastError().text());
    // All missing names are collected before failing, so one message lists them together.
    QStringList missing;
    const QStringList present = db.tables(QSql::Tables);
    for (const QString &name : tableNames()) {
        if (!present.contains(name))
            missing << name;
    }
    if (!missing.isEmpty())
        return fail(QStringLiteral("tables missing: %1").arg(missing.join(QStringLiteral(", "))));
    // The first row and the largest row id walk a table's tree down both
    // edges: a file cut short or a damaged page shows up as an error.
    for (const QString &name : tableNames()) {
        // max(rowid) works on each of these tables because none is declared WITHOUT ROWID;
        // UesrManagement with its text primary key has a row id as well.
        for (const QString &sql : {QStringLiteral("SELECT * FROM %1 LIMIT 1"), QStringLiteral("SELECT max(rowid) FROM %1")}) {
            if (!query.exec(sql.arg(name)))
                return fail(QStringLiteral("%1: %2").arg(name, query.lastError().text()));
            while (query.next()) {
            }
            // next() returns false both at the end of the rows and on an error, so only the error
            // of the query tells the two apart.
            if (query.lastError().isValid())
                return fail(QStringLiteral("%1: %2").arg(name, query.lastError().text()));
        }
    }
    return true;
}

} // namespace Schema
