/*
 * Reads and writes the program's database records through prepared statements on the default
 * connection. A layout per record type pairs columns with members, and generic helpers build the
 * INSERT, UPDATE and SELECT texts from it, so the public functions mostly just name a layout, a
 * key and a log text. Statements with values pass through run(), which leaves the reason of a
 * failure in one shared variable for the caller to ask for afterwards. A failure caused by another
 * program's lock also starts the database watch and, inside a SharedLockWait scope, cuts the wait
 * of the statements that follow to zero.
 */
#include "core/Tool.h"
#include "core/ToolInternal.h"
#include "core/DatabaseWatch.h"

#include <QDebug>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

namespace Tool {

namespace {

// ---------------------------------------------------------------------------
// Column layout of each table: column name and record field, in table order.

template <typename T>
struct Field {
    // The column name goes into the statement text and the member pointer reaches the matching
    // QString in any record of type T, so one loop over the fields serves reading and writing
    // alike.
    const char *column;
    QString T::*member;
};

// The order of the fields is a contract: the column list, the bound values and the reading of a
// row by position all follow it. updateRecord() moreover takes the first field as the key.
template <typename T>
struct Table {
    const char *name;
    std::vector<Field<T>> fields;
};

// Makes column name and member from one word, so renaming a struct member also renames the column
// in the SQL. Given Number, it yields the text "Number" and a pointer to T::Number.
#define PCR_FIELD(T, name) Field<T>{#name, &T::name}

// The layout is a local static, built at the first call and shared from then on, so references to
// it stay valid for the rest of the run.
const Table<Struct_PCRDevice> &pcrDeviceTable()
{
    using T = Struct_PCRDevice;
    static const Table<T> table{"PCRDevice",
        {PCR_FIELD(T, Number), PCR_FIELD(T, DeviceName), PCR_FIELD(T, DeviceModel),
         PCR_FIELD(T, SerialNumber), PCR_FIELD(T, Manufacturer), PCR_FIELD(T, CalibrationMode),
         PCR_FIELD(T, CalibrationDate), PCR_FIELD(T, CalibrationCycle),
         PCR_FIELD(T, CertificateNumber), PCR_FIELD(T, Remarks)}};
    return table;
}

const Table<Struct_Electrometer> &electrometerTable()
{
    using T = Struct_Electrometer;
    static const Table<T> table{"Electrometer",
        {PCR_FIELD(T, Number), PCR_FIELD(T, DeviceName), PCR_FIELD(T, DeviceModel),
         PCR_FIELD(T, Manufacturer), PCR_FIELD(T, SerialNumber), PCR_FIELD(T, CalibrationState),
         PCR_FIELD(T, CertificateNumber), PCR_FIELD(T, CalibrationCycle), PCR_FIELD(T, Uncertain),
         PCR_FIELD(T, SignalMode), PCR_FIELD(T, IP_COM), PCR_FIELD(T, Port_BaudRate)}};
    return table;
}

const Table<Struct_Standardizer> &standardizerTable()
{
    using T = Struct_Standardizer;
    static const Table<T> table{"Standardizer",
        {PCR_FIELD(T, Number), PCR_FIELD(T, Name), PCR_FIELD(T, NumberChannels),
         PCR_FIELD(T, TimeDate), PCR_FIELD(T, ChannelNames), PCR_FIELD(T, ChannelNumbers),
         PCR_FIELD(T, SensorTypes), PCR_FIELD(T, SensorModels), PCR_FIELD(T, Parameters),
         PCR_FIELD(T, Gains), PCR_FIELD(T, Offsets), PCR_FIELD(T, B0_R0), PCR_FIELD(T, B1),
         PCR_FIELD(T, B2), PCR_FIELD(T, B3)}};
    return table;
}

const Table<Struct_CyclicFile> &cyclicFileTable()
{
    using T = Struct_CyclicFile;
    static const Table<T> table{"CyclicFile",
        {PCR_FIELD(T, Number), PCR_FIELD(T, Name), PCR_FIELD(T, StepCount), PCR_FIELD(T, TimeDate),
         PCR_FIELD(T, Steps), PCR_FIELD(T, Temperatures), PCR_FIELD(T, Times)}};
    return table;
}

const Table<Struct_Layout> &layoutTable()
{
    using T = Struct_Layout;
    static const Table<T> table{"Layout",
        {PCR_FIELD(T, Name), PCR_FIELD(T, PointCount), PCR_FIELD(T, Points), PCR_FIELD(T, Image)}};
    return table;
}

const Table<Struct_Calibration> &calibrationTable()
{
    using T = Struct_Calibration;
    static const Table<T> table{"Calibration",
        {PCR_FIELD(T, CalibrationName), PCR_FIELD(T, Company), PCR_FIELD(T, ProjectRemarks),
         PCR_FIELD(T, CalibrationDate), PCR_FIELD(T, Interval), PCR_FIELD(T, AmbientTemperature),
         PCR_FIELD(T, AmbientHumidity), PCR_FIELD(T, AmbientPressure), PCR_FIELD(T, Calibrated),
         PCR_FIELD(T, Checked), PCR_FIELD(T, PCRDeviceName), PCR_FIELD(T, PCRDeviceModel),
         PCR_FIELD(T, PCRSerialNumber), PCR_FIELD(T, PCRManufacturer),
         PCR_FIELD(T, PCRCertificateNumber), PCR_FIELD(T, ElectrometerName),
         PCR_FIELD(T, StandardizerName), PCR_FIELD(T, NumberChannels), PCR_FIELD(T, ChannelNumbers),
         PCR_FIELD(T, Parameters), PCR_FIELD(T, Uniformity), PCR_FIELD(T, Rate),
         PCR_FIELD(T, CalibrationLinear), PCR_FIELD(T, LayoutName), PCR_FIELD(T, LayoutPoints)}};
    return table;
}

// The first field, Name, is shared by many samples of a run. updateRecord() would therefore change
// them all and must not be used with this layout.
const Table<Struct_CalibrationData> &calibrationDataTable()
{
    using T = Struct_CalibrationData;
    static const Table<T> table{"CalibrationData",
        {PCR_FIELD(T, Name), PCR_FIELD(T, Model), PCR_FIELD(T, Time), PCR_FIELD(T, Data)}};
    return table;
}

const Table<Struct_AuditLog> &auditLogTable()
{
    using T = Struct_AuditLog;
    static const Table<T> table{"AuditLog",
        {PCR_FIELD(T, Time), PCR_FIELD(T, Operator), PCR_FIELD(T, Type), PCR_FIELD(T, Details)}};
    return table;
}

// The ten texts; the 25 flags follow in the order of rightsList().
const Table<Struct_UesrManagement> &userTable()
{
    using T = Struct_UesrManagement;
    static const Table<T> table{"UesrManagement",
        {PCR_FIELD(T, Name), PCR_FIELD(T, Password), PCR_FIELD(T, Rights), PCR_FIELD(T, State),
         PCR_FIELD(T, RegistrationDate), PCR_FIELD(T, ExpirationDate), PCR_FIELD(T, ErrorsNumber),
         PCR_FIELD(T, Problem), PCR_FIELD(T, Answer), PCR_FIELD(T, Remarks)}};
    return table;
}

#undef PCR_FIELD

// ---------------------------------------------------------------------------
// Statement helpers.

// A null QString would be bound as SQL NULL, which no "Column = ?" ever
// matches; texts are always stored as (possibly empty) text.
QVariant bindable(const QVariant &value)
{
    // QString() and QString("") look alike to most code, but the first would be stored as NULL and
    // a later lookup with "" would miss the row. Numbers and other types pass unchanged.
    if (value.userType() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString(""));
    return value;
}

// Set on failure and not cleared by a later success, so it says something only directly after a
// call that returned false, or after forgetLastFailure().
QSqlError g_lastFailure;

// Native code of the failure "the statement ran but changed no row"; no
// SQLite result code looks like it.
const QString NoRowChangedCode = QStringLiteral("PCR:no-row");

// Declared early because run() needs it, while its body relies on the lock handling further down.
void noteFailure(const QSqlError &error);

// Values are bound by position, so their order must be that of the question marks in the
// statement. Both a failed prepare and a failed execution are noted; a lock can show up in either.
bool run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement)) {
        noteFailure(query.lastError());
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(bindable(value));
    if (query.exec())
        return true;
    noteFailure(query.lastError());
    return false;
}

// The statement keeps its placeholders, so no bound value reaches the log.
void logStatement(const char *text, const QSqlQuery &query)
{
    qDebug().noquote() << QString::fromUtf8(text) + query.lastQuery();
}

} // namespace

QSqlError detail::lastFailure()
{
    return g_lastFailure;
}

// For statements whose success does not depend on how many rows they touched. A null successText
// keeps the success out of the log.
bool detail::execute(const QString &statement, const QVariantList &values, const char *successText)
{
    QSqlQuery query;
    if (!run(query, statement, values))
        return false;
    if (successText)
        logStatement(successText, query);
    return true;
}

bool detail::isNoRowChanged(const QSqlError &error)
{
    return error.nativeErrorCode() == NoRowChangedCode;
}

// Returns -1 when the wait cannot be read, which the caller must tell apart from 0, a connection
// that does not wait at all.
int detail::lockWaitMs(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void detail::setLockWaitMs(QSqlDatabase db, int ms)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

// Lets a caller tell "the row is gone" from a database that could not be written, although both
// come back as false.
bool lastChangeFoundNoRow()
{
    return detail::isNoRowChanged(g_lastFailure);
}

QString lockWaitOptions()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitMs);
}

QString lastFailureText()
{
    return g_lastFailure.text();
}

void forgetLastFailure()
{
    g_lastFailure = QSqlError();
}

bool lastFailureWasLock()
{
    return isLockError(g_lastFailure);
}

bool isLockError(const QSqlError &error)
{
    bool ok = false;
    // SQLite may report an extended code whose low byte is the primary one: 517 (busy, snapshot)
    // is 2 * 256 + 5, and the mask leaves 5, SQLITE_BUSY. An empty or non-numeric code, such as
    // the one for an unchanged row, clears ok and is no lock.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
}

namespace {
// May be empty; readFailed() tests it before the call.
std::function<void()> g_databaseHeld;

// The shared lock wait of the scopes now open.
int g_sharedWaitDepth = 0;
// True from the first lock met inside a scope until the outermost scope ends; meanwhile the
// connection's wait is 0.
bool g_sharedWaitSpent = false;
int g_connectionWaitMs = -1;   // the connection's own wait, put back when the scopes end
// Only ever counts up, so a scope can compare it with the value at its start and needs no reset.
quint64 g_locksMet = 0;

QSqlDatabase guiConnection()
{
    // The false keeps Qt from opening a connection that is closed at the moment, which merely
    // adjusting the wait must not do.
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

// Another program's lock was met: within shared-wait scopes the wait has now
// been had, so the next statements fail at once; the watch looks for the
// database to be free again.
void lockMet()
{
    // The GUI thread's connection only: a worker with a connection of its
    // own tells of its trouble itself.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // Counted before the scope test, so every lock on this thread is seen by metLock(), also those
    // after the wait has been spent.
    ++g_locksMet;
    DatabaseWatch::instance().heldSeen();
    // Once spent, the wait must not be saved again: the connection now has 0, and that would
    // replace the value to be restored.
    if (g_sharedWaitDepth == 0 || g_sharedWaitSpent)
        return;
    g_sharedWaitSpent = true;
    // Read first, then set to 0; the other way round the original wait would be lost.
    g_connectionWaitMs = detail::lockWaitMs(guiConnection());
    detail::setLockWaitMs(guiConnection(), 0);
}

void noteFailure(const QSqlError &error)
{
    // Stored before the test, because lastFailureWasLock() looks at this very variable.
    g_lastFailure = error;
    if (lastFailureWasLock())
        lockMet();
}

} // namespace

// Replaces an earlier notice; an empty function switches it off.
void setDatabaseHeldNotice(std::function<void()> notice)
{
    g_databaseHeld = std::move(notice);
}

// Scopes may be nested. Each remembers the lock count at its own start, while the wait itself is
// shared by all that are open.
SharedLockWait::SharedLockWait() : m_locksAtStart(g_locksMet)
{
    ++g_sharedWaitDepth;
}

SharedLockWait::~SharedLockWait()
{
    // Only the outermost scope restores the wait. With two open, the inner destructor takes the
    // depth from 2 to 1 and returns, so statements in the rest of the outer scope still fail at
    // once.
    if (--g_sharedWaitDepth > 0 || !g_sharedWaitSpent)
        return;
    g_sharedWaitSpent = false;
    // With -1 the old wait could not be read, so there is nothing to put back.
    if (g_connectionWaitMs >= 0)
        detail::setLockWaitMs(guiConnection(), g_connectionWaitMs);
    g_connectionWaitMs = -1;
}

// Tells whether a lock was met since this scope began, in inner scopes as well; a later statement
// that succeeds does not take it back.
bool SharedLockWait::metLock() const
{
    return g_locksMet != m_locksAtStart;
}

namespace {

using detail::execute;

// An UPDATE or DELETE: succeeds only when it changed at least one row.
bool change(const QString &statement, const QVariantList &values, const char *successText = nullptr)
{
    QSqlQuery query;
    if (!run(query, statement, values))
        return false;
    // SQLite counts the rows matched by the WHERE, even when the new values equal the old ones, so
    // saving an unchanged record succeeds and only a missing row fails.
    if (query.numRowsAffected() < 1) {
        // Written directly and not through noteFailure(), since a missing row has nothing to do
        // with a lock.
        g_lastFailure = QSqlError(QStringLiteral("no row matched"), QString(), QSqlError::StatementError,
                                  NoRowChangedCode);
        return false;
    }
    if (successText)
        logStatement(successText, query);
    return true;
}

// Names the columns explicitly and in layout order, so a row can be read by position whatever
// order the table itself has.
template <typename T>
QString columnList(const Table<T> &table)
{
    QStringList names;
    for (const auto &field : table.fields)
        names << QString::fromLatin1(field.column);
    return names.join(", ");
}

// A count of 3 gives "?, ?, ?".
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(", ");
}

template <typename T>
QVariantList textValues(const Table<T> &table, const T &record)
{
    QVariantList values;
    for (const auto &field : table.fields)
        values << record.*(field.member);
    return values;
}

// Table and column names come from the constant layouts, while everything out of the record is
// bound, so quotes in a text cannot disturb the statement. A duplicate of a unique key makes the
// insert fail.
template <typename T>
bool insertRecord(const Table<T> &table, const T &record, const char *successText)
{
    const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QString::fromLatin1(table.name), columnList(table),
                                       placeholders(int(table.fields.size())));
    return execute(statement, textValues(table, record), successText);
}

// Updates every column but the first (the key) of the row with the record's key.
template <typename T>
bool updateRecord(const Table<T> &table, const T &record, const char *successText)
{
    QStringList sets;
    QVariantList values;
    // Starts at 1 because field 0 is the key and stays as it is; a key can therefore not be
    // renamed this way.
    for (size_t i = 1; i < table.fields.size(); ++i) {
        sets << QString::fromLatin1(table.fields[i].column) + " = ?";
        values << record.*(table.fields[i].member);
    }
    // The key is appended last because its question mark, in the WHERE, is the last one.
    values << record.*(table.fields[0].member);
    const QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(QString::fromLatin1(table.name), sets.join(", "),
                                       QString::fromLatin1(table.fields[0].column));
    return change(statement, values, successText);
}

// Removes every row with the key, and fails when there was none, so a second deletion of the same
// key returns false.
bool deleteRows(const char *table, const char *keyColumn, const QString &key, const char *successText)
{
    const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                  .arg(QString::fromLatin1(table), QString::fromLatin1(keyColumn));
    return change(statement, {key}, successText);
}

// Expects the selected columns in layout order. NULL is read as an empty text.
template <typename T>
T textsFromRow(const Table<T> &table, const QSqlQuery &query)
{
    T record;
    for (size_t i = 0; i < table.fields.size(); ++i)
        record.*(table.fields[i].member) = query.value(int(i)).toString();
    return record;
}

Struct_UesrManagement userFromRow(const QSqlQuery &query)
{
    Struct_UesrManagement user = textsFromRow(userTable(), query);
    // The flags start right after the text columns: with ten texts, the right at index 0 is read
    // from column 10. userColumns() appends them in the same order of rightsList(), so both sides
    // move together. Any number other than 0 counts as granted.
    const int first = int(userTable().fields.size());
    const QList<RightEntry> &rights = rightsList();
    for (int i = 0; i < rights.size(); ++i)
        user.*(rights[i].flag) = query.value(first + i).toInt() != 0;
    return user;
}

// A read that failed: logged with the reason, and told to the user when
// another program holds the database.
void readFailed(const char *failureText)
{
    qWarning().noquote() << QString::fromUtf8(failureText) << g_lastFailure.text();
    // The notice is called after logging and only for a lock; other failures reach the caller
    // through the return value.
    if (lastFailureWasLock() && g_databaseHeld)
        g_databaseHeld();
}

// Runs a selection and, only on success, replaces the list with its rows.
template <typename T, typename RowReader>
bool selectInto(QList<T> &list, const QString &statement, const QVariantList &values,
                const char *failureText, RowReader readRow)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!run(query, statement, values)) {
        readFailed(failureText);
        return false;
    }
    // Rows are gathered apart from the caller's list, which thus keeps its former content when the
    // statement cannot be run. A selection without matches succeeds and empties the list.
    QList<T> rows;
    while (query.next())
        rows.append(readRow(query));
    list = rows;
    return true;
}

template <typename T>
bool selectRecords(const Table<T> &table, QList<T> &list, const QString &statement,
                   const QVariantList &values, const char *failureText)
{
    return selectInto(list, statement, values, failureText,
                      [&table](const QSqlQuery &query) { return textsFromRow(table, query); });
}

// All rows for an empty key, else the rows whose key column equals it.
QString selectByKey(const char *table, const QString &columns, const char *keyColumn,
                    const QString &key, QVariantList &values)
{
    QString statement = QStringLiteral("SELECT %1 FROM %2").arg(columns, QString::fromLatin1(table));
    // An empty key leaves out the condition and adds no value, so the number of values always
    // equals the number of question marks. Callers looking for one row must check the key first,
    // or they get the whole table.
    if (!key.isEmpty()) {
        statement += QStringLiteral(" WHERE %1 = ?").arg(QString::fromLatin1(keyColumn));
        values << key;
    }
    return statement;
}

template <typename T>
bool getByKey(const Table<T> &table, QList<T> &list, const char *keyColumn, const QString &key,
              const char *failureText)
{
    QVariantList values;
    // Has to run before the selection, as it fills values along with building the text.
    const QString statement = selectByKey(table.name, columnList(table), keyColumn, key, values);
    return selectRecords(table, list, statement, values, failureText);
}

// Text columns first, then the flags; this is the order in which userFromRow() reads and
// addUesrManagement() binds.
QString userColumns()
{
    QStringList names{columnList(userTable())};
    for (const RightEntry &right : rightsList())
        names << QString::fromLatin1(right.column);
    return names.join(", ");
}

// Whether a Password or Answer handed to add or modify is a stored hash (a
// record read and written back) or new text to hash is told by where it came
// from, never by its shape: it is a stored hash only when it is, character
// for character, a hash that the table holds in that column (for modify: the
// user's own). Anything else, a typed text that merely looks like a hash
// included, is hashed; so is a plain value from an older database written
// back, which upgrades it. An empty value stays empty (it never matches, see
// checkPassword). Empty on a failed hash.
QString storedForm(const QString &value, const char *column, const QString &user = QString())
{
    if (value.isEmpty())
        return value;
    QSqlQuery lookup;
    // The null default, not an empty text, means "any user": an empty but non-null name still
    // restricts the lookup to that name.
    const QString statement = user.isNull()
        ? QStringLiteral("SELECT %1 FROM UesrManagement WHERE %1 = ? LIMIT 1").arg(QLatin1String(column))
        : QStringLiteral("SELECT %1 FROM UesrManagement WHERE %1 = ? AND Name = ?").arg(QLatin1String(column));
    const QVariantList values = user.isNull() ? QVariantList{value} : QVariantList{value, user};
    // Being found in the column is not enough: a plain password left in an older database is found
    // too, but does not count as a hash and goes on to be hashed.
    if (run(lookup, statement, values) && lookup.next() && isHashedPassword(value))
        return value;
    const QString hashed = hashPassword(value);
    // hashPassword() sets no database error, so the reason is put here, where lastFailureText()
    // will find it.
    if (hashed.isEmpty())
        g_lastFailure = QSqlError(QStringLiteral("the %1 could not be hashed").arg(QLatin1String(column)), QString(),
                                  QSqlError::UnknownError);
    return hashed;
}

} // namespace

// ---------------------------------------------------------------------------
// Add.

bool addCalibration(Struct_Calibration record)
{
    return insertRecord(calibrationTable(), record, "添加校准信息：");
}

bool addCalibrationData(Struct_CalibrationData record)
{
    // Passes no success text, so stored samples leave no line in the log.
    return insertRecord(calibrationDataTable(), record, nullptr);
}

bool addCyclicFile(Struct_CyclicFile record)
{
    return insertRecord(cyclicFileTable(), record, "添加步骤文件信息：");
}

bool addElectrometer(Struct_Electrometer record)
{
    return insertRecord(electrometerTable(), record, "添加测温仪设备信息：");
}

bool addLayout(Struct_Layout record)
{
    return insertRecord(layoutTable(), record, "添加布点图信息：");
}

bool addPCRDevice(Struct_PCRDevice record)
{
    record.CalibrationDate = QString("");   // set only by a calibration run
    return insertRecord(pcrDeviceTable(), record, "添加PCR设备信息：");
}

bool addStandardizer(Struct_Standardizer record)
{
    return insertRecord(standardizerTable(), record, "添加标准器信息：");
}

bool addUesrManagement(Struct_UesrManagement record)
{
    const QString password = storedForm(record.Password, "Password");
    const QString answer = storedForm(record.Answer, "Answer");
    // An empty result is a failure only if the input was not empty. A user without an answer
    // passes, while a password whose hashing failed stops the insert before anything is written.
    if ((!record.Password.isEmpty() && password.isEmpty()) || (!record.Answer.isEmpty() && answer.isEmpty()))
        return false;
    record.Password = password;
    record.Answer = answer;
    QVariantList values = textValues(userTable(), record);
    // Flags are bound as 1 or 0 behind the texts, in the order that userColumns() names them.
    for (const RightEntry &right : rightsList())
        values << (record.*(right.flag) ? 1 : 0);
    const QString statement = QStringLiteral("INSERT INTO UesrManagement (%1) VALUES (%2)")
                                  .arg(userColumns(), placeholders(values.size()));
    return execute(statement, values, "添加用户信息：");
}

bool addDataSheet(QString Name, QString Data)
{
    QSqlQuery lookup;
    if (!run(lookup, QStringLiteral("SELECT Data FROM DataSheet WHERE Name = ? AND Data = ?"), {Name, Data}))
        return false;
    // The pair is already remembered, which counts as success, so saving the same value again adds
    // no second row. The same Name with other Data does get a row of its own.
    if (lookup.next())
        return true;
    return execute(QStringLiteral("INSERT INTO DataSheet (Name, Data) VALUES (?, ?)"), {Name, Data});
}

// ---------------------------------------------------------------------------
// Modify.

bool ModifyElectrometer(Struct_Electrometer record)
{
    return updateRecord(electrometerTable(), record, "修改测温仪设备信息：");
}

bool ModifyPCRDevice(Struct_PCRDevice record)
{
    // Writes every column except Number, CalibrationDate included, so the record must carry the
    // date read from the table or that date is overwritten.
    return updateRecord(pcrDeviceTable(), record, "修改PCR设备信息：");
}

bool ModifyStandardizer(QString Number, QString B0_R0, QString B1, QString B2, QString B3)
{
    // Changes the four coefficient columns only; the other columns of the standardizer keep their
    // values.
    return change(QStringLiteral("UPDATE Standardizer SET B0_R0 = ?, B1 = ?, B2 = ?, B3 = ? WHERE Number = ?"),
                  {B0_R0, B1, B2, B3, Number}, "修改标准器信息：");
}

bool modifyUesrManagement(Struct_UesrManagement record)
{
    QStringList sets;
    QVariantList values;
    // Adds an assignment and its value together, so the two lists stay in step although some
    // columns are left out.
    auto set = [&](const char *column, const QVariant &value) {
        sets << QString::fromLatin1(column) + " = ?";
        values << value;
    };
    // An empty password or answer means "leave as it is", so neither can be emptied here.
    // RegistrationDate is not among the assignments and stays as it was when the user was added.
    if (!record.Password.isEmpty()) {
        const QString stored = storedForm(record.Password, "Password", record.Name);
        if (stored.isEmpty())
            return false;
        set("Password", stored);
    }
    set("Rights", record.Rights);
    set("State", record.State);
    set("ExpirationDate", record.ExpirationDate);
    set("ErrorsNumber", record.ErrorsNumber);
    set("Problem", record.Problem);
    if (!record.Answer.isEmpty()) {
        const QString stored = storedForm(record.Answer, "Answer", record.Name);
        if (stored.isEmpty())
            return false;
        set("Answer", stored);
    }
    set("Remarks", record.Remarks);
    for (const RightEntry &right : rightsList())
        set(right.column, record.*(right.flag) ? 1 : 0);
    values << record.Name;
    return change(QStringLiteral("UPDATE UesrManagement SET %1 WHERE Name = ?").arg(sets.join(", ")),
                  values, "修改用户信息：");
}

bool modifyCalibrationLinear(QString CalibrationName, QString CalibrationLinear)
{
    return change(QStringLiteral("UPDATE Calibration SET CalibrationLinear = ? WHERE CalibrationName = ?"),
                  {CalibrationLinear, CalibrationName});
}

bool modifyPCRDeviceCalibrationDate(QString SerialNumber, QString CalibrationDate)
{
    // SerialNumber is unique in the schema, so finding the device by it instead of by Number still
    // touches one row at most.
    return change(QStringLiteral("UPDATE PCRDevice SET CalibrationDate = ? WHERE SerialNumber = ?"),
                  {CalibrationDate, SerialNumber});
}

bool modifyUesrManagementErrors(QString Name, QString ErrorsNumber, QString State)
{
    // An empty State leaves the stored state alone and sets just the counter.
    if (State.isEmpty())
        return change(QStringLiteral("UPDATE UesrManagement SET ErrorsNumber = ? WHERE Name = ?"),
                      {ErrorsNumber, Name});
    return change(QStringLiteral("UPDATE UesrManagement SET ErrorsNumber = ?, State = ? WHERE Name = ?"),
                  {ErrorsNumber, State, Name});
}

bool countUesrManagementError(QString Name, QString LockedState)
{
    // One statement reads and writes the counter, so a change made meanwhile
    // (an administrator's unlock, a recovery, another program's count) is
    // counted on, never overwritten. SET sees the row as it was.
    const QString count = QStringLiteral("CAST(COALESCE(ErrorsNumber, '') AS INTEGER)");
    // A stored count of 0 becomes 1 and 1 becomes 2; at 2 the third error sets the counter back to
    // 0 and the state to LockedState. NULL and empty text count as 0. A count outside 0 to 2
    // matches no row, so the call returns false and lastChangeFoundNoRow() is true. LockedState is
    // bound before Name because SET stands before WHERE.
    return change(QStringLiteral("UPDATE UesrManagement SET "
                                 "ErrorsNumber = CASE %1 WHEN 2 THEN '0' ELSE CAST(%1 + 1 AS TEXT) END, "
                                 "State = CASE %1 WHEN 2 THEN ? ELSE State END "
                                 "WHERE Name = ? AND %1 BETWEEN 0 AND 2")
                      .arg(count),
                  {LockedState, Name});
}

// ---------------------------------------------------------------------------
// Delete.

bool deleteCalibration(QString CalibrationName)
{
    return deleteRows("Calibration", "CalibrationName", CalibrationName, "删除校准信息：");
}

bool deleteCalibrationData(QString Name)
{
    // Removes all samples of the run at once. A run that has none gives false, which
    // lastChangeFoundNoRow() tells apart from a database failure.
    return deleteRows("CalibrationData", "Name", Name, "删除校准数据：");
}

bool deleteCyclicFile(QString Number)
{
    return deleteRows("CyclicFile", "Number", Number, "删除步骤文件信息：");
}

bool deleteElectrometer(QString Number)
{
    return deleteRows("Electrometer", "Number", Number, "删除测温仪设备信息：");
}

bool deleteLayout(QString Name)
{
    return deleteRows("Layout", "Name", Name, "删除布点图信息：");
}

bool deletePCRDevice(QString Number)
{
    return deleteRows("PCRDevice", "Number", Number, "删除PCR设备信息：");
}

bool deleteStandardizer(QString Number)
{
    return deleteRows("Standardizer", "Number", Number, "删除标准器信息：");
}

bool deleteUesrManagement(QString Name)
{
    return deleteRows("UesrManagement", "Name", Name, "删除用户信息：");
}

// ---------------------------------------------------------------------------
// Get and query.

namespace {

// The audit-log filter: none for an empty From, else the time range, the
// operator and the type text.
QStringList auditLogFilter(const QString &From, const QString &To, const QString &Operator, const QString &Type,
                           QVariantList &values)
{
    // Without a start the other three arguments are ignored too, and the whole log is selected.
    if (From.isEmpty())
        return {};
    // The type text is matched as it is, not as a pattern of its own.
    QString literal = Type;
    // The backslash must be doubled first; done last, it would also double the ones just put
    // before % and _. The text 5%_a becomes 5\%\_a and matches only itself.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // Times carry milliseconds; an end given to the second takes in the
    // whole of that second.
    const QString end = To.size() == int(qstrlen("yyyy-MM-dd hh:mm:ss")) ? To + QStringLiteral(".999") : To;
    // In the order of the conditions returned below. Times are compared as text, which follows the
    // calendar because their fields have fixed width, largest unit first. An empty Type gives %%,
    // which matches any text, while an empty Operator matches only entries whose operator is
    // empty.
    values << From << end << Operator << QString('%' + literal + '%');
    return {QStringLiteral("Time BETWEEN ? AND ?"), QStringLiteral("Operator = ?"),
            QStringLiteral("Type LIKE ? ESCAPE '\\'")};
}

QString whereClause(const QStringList &conditions)
{
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

bool getAuditLog(QList<Struct_AuditLog> &list, QString From, QString To, QString Operator, QString Type)
{
    QVariantList values;
    const QString statement = QStringLiteral("SELECT %1 FROM AuditLog").arg(columnList(auditLogTable()))
                              + whereClause(auditLogFilter(From, To, Operator, Type, values));
    return selectRecords(auditLogTable(), list, statement, values, "查询AuditLog失败！");
}

bool getAuditLogPage(QVector<Struct_AuditLog> &list, QString From, QString To, QString Operator, QString Type,
                     AuditLogCursor &cursor, int limit)
{
    QVariantList values;
    QStringList conditions = auditLogFilter(From, To, Operator, Type, values);
    // Keyset paging along the index on Time (whose entries end in the row
    // id): every page is one short range read, wherever it lies in the log.
    if (cursor.started) {
        // Compares the pair as a whole. After an entry at time T with row id 57, the next page
        // holds entries earlier than T and those at T with a row id below 57, so entries sharing a
        // millisecond are neither repeated nor skipped at a page border. The ORDER BY must use the
        // same two columns.
        conditions << QStringLiteral("(Time, rowid) < (?, ?)");
        values << cursor.time << cursor.rowid;
    }
    // A negative LIMIT means no limit to SQLite, so it is raised to 0, which gives an empty page.
    // The value comes last, like its question mark.
    values << qMax(limit, 0);
    const QString statement = QStringLiteral("SELECT Time, Operator, Type, Details, rowid FROM AuditLog")
                              + whereClause(conditions)
                              + QStringLiteral(" ORDER BY Time DESC, rowid DESC LIMIT ?");
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!run(query, statement, values)) {
        readFailed("查询AuditLog失败！");
        return false;
    }
    // A vector, not a list: a page of a long log is read many times over,
    // and a list would allocate every entry on its own.
    QVector<Struct_AuditLog> rows;
    rows.reserve(qMax(limit, 0));
    // The cursor moves on a copy and is handed back together with the rows, so a failed statement
    // leaves both as they were and the same page can be asked for again. An empty page returns the
    // cursor unchanged.
    AuditLogCursor last = cursor;
    while (query.next()) {
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString()});
        last.time = rows.last().Time;
        last.rowid = query.value(4).toLongLong();
        last.started = true;
    }
    list = rows;
    cursor = last;
    return true;
}

bool getCalibration(QList<Struct_Calibration> &list, QString CalibrationName)
{
    return getByKey(calibrationTable(), list, "CalibrationName", CalibrationName, "查询Calibration失败！");
}

bool getCalibrationData(QList<Struct_CalibrationData> &list, QString Name)
{
    return getByKey(calibrationDataTable(), list, "Name", Name, "查询CalibrationData失败！");
}

bool getCyclicFile(QList<Struct_CyclicFile> &list, QString Number)
{
    return getByKey(cyclicFileTable(), list, "Number", Number, "查询CyclicFile失败！");
}

bool getElectrometer(QList<Struct_Electrometer> &list, QString Number)
{
    return getByKey(electrometerTable(), list, "Number", Number, "查询Electrometer失败！");
}

bool getLayout(QList<Struct_Layout> &list, QString Name)
{
    return getByKey(layoutTable(), list, "Name", Name, "查询Layout失败！");
}

bool getPCRDevice(QList<Struct_PCRDevice> &list, QString Number)
{
    return getByKey(pcrDeviceTable(), list, "Number", Number, "查询PCRDevice失败！");
}

bool getStandardizer(QList<Struct_Standardizer> &list, QString Number)
{
    return getByKey(standardizerTable(), list, "Number", Number, "查询Standardizer失败！");
}

bool getStandardizerName(QList<Struct_Standardizer> &list, QString Name)
{
    // Name is not unique in this table, so the list may hold several standardizers.
    return getByKey(standardizerTable(), list, "Name", Name, "查询Standardizer失败！");
}

bool getUesrManagement(QList<Struct_UesrManagement> &list, QString Name)
{
    QVariantList values;
    const QString statement = selectByKey("UesrManagement", userColumns(), "Name", Name, values);
    return selectInto(list, statement, values, "查询UesrManagement失败！", userFromRow);
}

UserLookup findLoginUser(const QString &typed, Struct_UesrManagement &user, const QString &connection)
{
    const QString name = typed.trimmed();
    // An empty name is answered without a query, since instr() finds an empty text in every name.
    if (name.isEmpty())
        return UserLookup::NotFound;
    const bool program = connection.isEmpty();
    // An empty connection name means the program's default connection. A named one belongs to the
    // caller, who must have opened it, because the false keeps it from being opened here.
    QSqlQuery query(program ? QSqlDatabase::database()
                            : QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    // Every name that holds the typed one, in the order stored; which of them
    // match is judged below, by the same trimming as the typed name's.
    const QString statement =
        QStringLiteral("SELECT %1 FROM UesrManagement WHERE instr(Name, ?) > 0 ORDER BY rowid").arg(userColumns());
    if (!run(query, statement, {name})) {
        // The user notice is given only for the program's own connection; a failure on a named one
        // is just logged, and the caller learns of it from the result.
        if (program)
            readFailed("查询UesrManagement失败！");
        else
            qWarning().noquote() << QStringLiteral("查询UesrManagement失败！") << g_lastFailure.text();
        return UserLookup::Failed;
    }
    bool found = false;
    while (query.next()) {
        const QString stored = query.value(0).toString();
        // instr() also lets through names that merely contain the typed one: for "ann" it returns
        // "joanna", which is dropped here. Both comparisons are case-sensitive.
        if (stored.trimmed() != name)
            continue;
        // The first match after trimming is taken provisionally, and a name stored exactly as
        // typed replaces it. With " ann" and "ann" stored in that order, typing "ann" gives the
        // second; without it, the first row stands.
        if (!found || stored == name)
            user = userFromRow(query);
        found = true;
        if (stored == name)
            break;
    }
    return found ? UserLookup::Found : UserLookup::NotFound;
}

bool getDataSheet(QString Name, QStringList &list)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT Data FROM DataSheet WHERE Name = ?"), {Name}))
        return false;
    // Adds to what the list already holds, unlike the record getters, which replace it. Pass an
    // empty list to get just the values of this Name.
    while (query.next())
        list << query.value(0).toString();
    return true;
}

bool queryCalibration(QList<Struct_Calibration> &list, QString statement, QVariantList values)
{
    // The statement is the caller's, but its columns are read by position, so it must select them
    // in layout order, as SELECT * does on a table made by this schema. The same holds for the
    // other query functions.
    return selectRecords(calibrationTable(), list, statement, values, "查询Calibration失败！");
}

bool queryCalibrationData(QList<Struct_CalibrationData> &list, QString statement, QVariantList values)
{
    return selectRecords(calibrationDataTable(), list, statement, values, "查询CalibrationData失败！");
}

bool queryCyclicFile(QList<Struct_CyclicFile> &list, QString statement, QVariantList values)
{
    return selectRecords(cyclicFileTable(), list, statement, values, "查询CyclicFile失败！");
}

bool queryUesrManagement(QList<Struct_UesrManagement> &list, QString statement, QVariantList values)
{
    // The selection must deliver the text columns followed by the flags in the order of
    // rightsList(), or rights would be read from the wrong columns.
    return selectInto(list, statement, values, "查询UesrManagement失败！", userFromRow);
}

} // namespace Tool
