// Table access: the round trip over every record table, list handling,
// failures, uniqueness, selections and the debug text of each statement.

#include "RecordColumns.h"
#include "core/Schema.h"
#include "TestDatabase.h"
#include "core/Tool.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One table seen through its access functions, every field as text
// (a user's 25 flags as "1"/"0" after its ten texts).
struct TableOps {
    // Number of texts in one row; add expects that many, and get delivers that many for each
    // record.
    int width = 0;
    // Index of the first flag column, or -1 for a table that has none.
    int flagsFrom = -1;
    std::function<bool(const QStringList &)> add;
    // Replaces the rows with those of the given key; an empty key selects the whole table. On
    // failure it returns false and leaves the rows alone.
    std::function<bool(QList<QStringList> &, const QString &)> get;
    // Takes the key, which is the text in column 0, and fails when no row has it.
    std::function<bool(const QString &)> remove;
    std::function<bool(const QStringList &)> modify;   // empty: no update of its own
    QList<int> modified;                               // columns the update writes
    QList<int> blankedOnAdd;                           // columns an insert leaves empty
    QList<int> hashed;                                 // stored as a hash of the given text
};

// Reads each field through its member pointer, so the order of the texts is the order of the
// column list.
template <typename T>
QStringList toTexts(const RecordColumns<T> &columns, const T &record)
{
    QStringList texts;
    for (const auto &column : columns)
        texts << record.*(column.member);
    return texts;
}

// The reverse of toTexts. value() gives an empty text where the list is too short, and texts
// beyond the columns are ignored, which lets userFromTexts pass a row that goes on with flags.
template <typename T>
T fromTexts(const RecordColumns<T> &columns, const QStringList &texts)
{
    T record;
    for (int i = 0; i < columns.size(); ++i)
        record.*(columns[i].member) = texts.value(i);
    return record;
}

// Wraps the typed access functions of one table so that roundTrip can treat the tables alike. The
// lambdas copy the column list and the function pointers, because the result outlives this call.
// modify and the special columns stay empty here and are filled in by opsFor.
template <typename T>
TableOps makeOps(const RecordColumns<T> &columns, bool (*add)(T), bool (*get)(QList<T> &, QString),
                 bool (*remove)(QString))
{
    TableOps ops;
    ops.width = columns.size();
    ops.add = [columns, add](const QStringList &v) { return add(fromTexts(columns, v)); };
    ops.get = [columns, get](QList<QStringList> &out, const QString &key) {
        QList<T> records;
        if (!get(records, key))
            return false;
        out.clear();
        for (const T &record : records)
            out << toTexts(columns, record);
        return true;
    };
    ops.remove = remove;
    return ops;
}

// The ten texts come first, then one flag for each entry of Tool::rightsList(), so entry 0 is read
// from index 10. userToTexts writes them in the same order; the two must change together.
Tool::Struct_UesrManagement userFromTexts(const QStringList &v)
{
    Tool::Struct_UesrManagement user = fromTexts(userTextColumns(), v);
    const auto &rights = Tool::rightsList();
    for (int i = 0; i < rights.size(); ++i)
        user.*(rights[i].flag) = v.value(10 + i) == "1";
    return user;
}

QStringList userToTexts(const Tool::Struct_UesrManagement &user)
{
    QStringList v = toTexts(userTextColumns(), user);
    for (const auto &right : Tool::rightsList())
        v << (user.*(right.flag) ? "1" : "0");
    return v;
}

// Both ends belong to the range: range(11, 14) gives 11, 12, 13, 14.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// Describes a table by the functions Tool has for it and by the columns where a stored row differs
// from the texts handed in. A name not listed here gives a TableOps whose functions are empty, and
// calling one of those throws, so a new row in roundTrip_data needs a branch here first.
TableOps opsFor(const QString &table)
{
    using namespace Tool;
    TableOps ops;
    if (table == "PCRDevice") {
        ops = makeOps(pcrDeviceColumns(), addPCRDevice, getPCRDevice, deletePCRDevice);
        ops.modify = [](const QStringList &v) { return ModifyPCRDevice(fromTexts(pcrDeviceColumns(), v)); };
        ops.modified = range(1, 9);
        // An insert leaves column 6 empty whatever the record holds, while the update writes it
        // along with the rest of 1 to 9.
        ops.blankedOnAdd = {6};
    } else if (table == "Electrometer") {
        ops = makeOps(electrometerColumns(), addElectrometer, getElectrometer, deleteElectrometer);
        ops.modify = [](const QStringList &v) { return ModifyElectrometer(fromTexts(electrometerColumns(), v)); };
        ops.modified = range(1, 11);
    } else if (table == "Standardizer") {
        ops = makeOps(standardizerColumns(), addStandardizer, getStandardizer, deleteStandardizer);
        // This update takes the key and four single texts, not a whole record, so the other
        // columns must keep what the insert stored.
        ops.modify = [](const QStringList &v) { return ModifyStandardizer(v[0], v[11], v[12], v[13], v[14]); };
        ops.modified = range(11, 14);
    } else if (table == "CyclicFile") {
        ops = makeOps(cyclicFileColumns(), addCyclicFile, getCyclicFile, deleteCyclicFile);
    } else if (table == "Layout") {
        ops = makeOps(layoutColumns(), addLayout, getLayout, deleteLayout);
    } else if (table == "Calibration") {
        ops = makeOps(calibrationColumns(), addCalibration, getCalibration, deleteCalibration);
        ops.modify = [](const QStringList &v) { return modifyCalibrationLinear(v[0], v[22]); };
        ops.modified = {22};
    } else if (table == "CalibrationData") {
        ops = makeOps(calibrationDataColumns(), addCalibrationData, getCalibrationData, deleteCalibrationData);
    } else if (table == "UesrManagement") {
        // 10 texts and 25 flags; the flags begin at index 10, as in userFromTexts.
        ops.width = 35;
        ops.flagsFrom = 10;
        ops.add = [](const QStringList &v) { return addUesrManagement(userFromTexts(v)); };
        ops.get = [](QList<QStringList> &out, const QString &key) {
            QList<Struct_UesrManagement> users;
            if (!getUesrManagement(users, key))
                return false;
            out.clear();
            for (const auto &user : users)
                out << userToTexts(user);
            return true;
        };
        ops.remove = deleteUesrManagement;
        ops.modify = [](const QStringList &v) { return modifyUesrManagement(userFromTexts(v)); };
        ops.modified = range(1, 34);
        ops.modified.removeAll(4);   // RegistrationDate is never updated
        // Columns 1 and 8 never come back as the text given; compareRow has to check them against
        // their hash.
        ops.hashed = {1, 8};
    }
    return ops;
}

// Every text carries a quote, a statement terminator and Chinese text.
QStringList sample(const TableOps &ops, const QString &tag)
{
    QStringList v;
    for (int i = 0; i < ops.width; ++i) {
        // For each flag exactly one of the tags a, b and c gives "1", so a mixed-up or forgotten
        // flag shows. With "a" (code 97) column 11 is set, since 108 divides by 3; with "b" (98)
        // it is column 10, with "c" (99) column 12.
        if (ops.flagsFrom >= 0 && i >= ops.flagsFrom)
            v << (((i + tag.at(0).unicode()) % 3 == 0) ? "1" : "0");
        else
            v << QStringLiteral("%1%2 值 O'x'); DROP TABLE PCRDevice;--").arg(tag).arg(i);
    }
    return v;
}

// Works on its own copy of the texts, so the caller's sample stays as it was handed to add.
QStringList afterAdd(const TableOps &ops, QStringList v)
{
    for (int i : ops.blankedOnAdd)
        v[i] = QString();
    return v;
}

// A failed check here returns from this helper only, not from the test. The caller has to ask
// QTest::currentTestFailed() afterwards and stop by itself.
void compareRow(const TableOps &ops, const QStringList &actual, const QStringList &expected)
{
    // Comes first, as the loop below uses the index on both lists.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (ops.hashed.contains(i)) {
            // A stored hash cannot be compared with the text it was made from. So the column must
            // look like a hash, and the expected text must pass as its password.
            QVERIFY2(Tool::isHashedPassword(actual[i]), qPrintable(QString("column %1").arg(i)));
            QVERIFY2(Tool::checkPassword(expected[i], actual[i]), qPrintable(QString("column %1").arg(i)));
        } else {
            QCOMPARE(actual[i], expected[i]);
        }
    }
}

// The table name is put into the statement as text, because SQL binds values and not names. A
// statement that fails gives -1, which no real count equals.
int rowCount(const QString &table)
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

// A Qt message handler is a plain function that cannot capture anything, so the messages are
// gathered in a global list. A test that reads the list has to clear it first.
QStringList g_messages;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

using Step = std::function<bool()>;

// Sets just the two fields that must be unique in PCRDevice; the rest stays unset.
Tool::Struct_PCRDevice device(const QString &number, const QString &serial)
{
    Tool::Struct_PCRDevice d;
    d.Number = number;
    d.SerialNumber = serial;
    return d;
}

Tool::Struct_Electrometer meter(const QString &number, const QString &name)
{
    Tool::Struct_Electrometer e;
    e.Number = number;
    e.DeviceName = name;
    return e;
}

// A normal user with a password and an answer, and without any rights. ErrorsNumber stays unset,
// which changesOfNoRowFail relies on.
Tool::Struct_UesrManagement user(const QString &name)
{
    Tool::Struct_UesrManagement u;
    u.Name = name;
    u.Password = "pw";
    u.Answer = "answer";
    u.State = "正常";
    return u;
}

} // namespace

// Lets a std::function be the value of a test data column, as uniqueness_data needs.
Q_DECLARE_METATYPE(Step)

class TestTableAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void changesOfNoRowFail_data();
    void changesOfNoRowFail();
    void getReplacesListDataSheetAppends();
    void failedGetLeavesList_data();
    void failedGetLeavesList();
    void readUnderAnotherProgramsLock();
    void uniqueness_data();
    void uniqueness();
    void dataSheetStoresPairOnce();
    void auditLogSelection_data();
    void auditLogSelection();
    void errorsUpdate_data();
    void errorsUpdate();
    void errorCountedOnTheStoredCounter_data();
    void errorCountedOnTheStoredCounter();
    void queryBindsValues();
    void debugTextShowsPlaceholdersOnly();
    void unsetFieldsAreStoredAsEmptyText();
    void loginLookup_data();
    void loginLookup();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

// QtTest calls this before each test function and data row, so every case starts on a new
// database. The new object is built before reset() would delete an old one; cleanup has therefore
// to empty the pointer first.
void TestTableAccess::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
}

void TestTableAccess::cleanup()
{
    m_db.reset();
}

void TestTableAccess::roundTrip_data()
{
    QTest::addColumn<QString>("table");
    for (const char *table : {"PCRDevice", "Electrometer", "Standardizer", "CyclicFile", "Layout",
                              "Calibration", "CalibrationData", "UesrManagement"})
        QTest::newRow(table) << QString(table);
}

// Takes two rows through add, get, modify and remove. The second row is there to show that a
// change or a removal by key touches nothing else.
void TestTableAccess::roundTrip()
{
    QFETCH(QString, table);
    const TableOps ops = opsFor(table);
    const QStringList a = sample(ops, "a");
    const QStringList b = sample(ops, "b");
    QVERIFY(ops.add(a));
    QVERIFY(ops.add(b));

    QList<QStringList> rows;
    QVERIFY(ops.get(rows, a[0]));
    QCOMPARE(rows.size(), 1);
    compareRow(ops, rows[0], afterAdd(ops, a));
    // compareRow can only leave itself, so the test stops here rather than go on with a row
    // already known to be wrong.
    if (QTest::currentTestFailed())
        return;

    // The empty key selects every row, and they come in the order they were added.
    QVERIFY(ops.get(rows, QString()));
    QCOMPARE(rows.size(), 2);
    compareRow(ops, rows[0], afterAdd(ops, a));
    compareRow(ops, rows[1], afterAdd(ops, b));
    if (QTest::currentTestFailed())
        return;

    if (ops.modify) {
        QStringList c = sample(ops, "c");
        // The changed record keeps the key of the first row, since that is how the update finds
        // it.
        c[0] = a[0];
        QVERIFY(ops.modify(c));
        // Begins with the row as it was stored and takes over only the columns the update writes.
        // For Calibration that is column 22 alone; all others must still hold the texts of "a".
        QStringList expected = afterAdd(ops, a);
        for (int i : ops.modified)
            expected[i] = c[i];
        QVERIFY(ops.get(rows, a[0]));
        QCOMPARE(rows.size(), 1);
        compareRow(ops, rows[0], expected);
        if (QTest::currentTestFailed())
            return;
        // The other row must have kept its own texts, or the update went beyond its key.
        QVERIFY(ops.get(rows, b[0]));
        compareRow(ops, rows[0], afterAdd(ops, b));
        // Writing the values the row already holds still changes that row.
        QVERIFY(ops.modify(c));
        // A key that matches no row changes nothing: no success to report.
        c[0] = QStringLiteral("no such key");
        QVERIFY(!ops.modify(c));
        QVERIFY(Tool::lastChangeFoundNoRow());
    }

    QVERIFY(ops.remove(a[0]));
    // Finding no row is a success with an empty list, unlike a removal that finds none.
    QVERIFY(ops.get(rows, a[0]));
    QVERIFY(rows.isEmpty());
    QVERIFY(ops.get(rows, QString()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], b[0]);
    QVERIFY(!ops.remove("no such key"));
    QVERIFY(Tool::lastChangeFoundNoRow());
    // The texts of sample() contain a DROP TABLE statement. Had one been pasted into the SQL and
    // run, a table would be gone now.
    QVERIFY(Schema::hasAllTables(QSqlDatabase::database()));
}

void TestTableAccess::changesOfNoRowFail_data()
{
    QTest::addColumn<QString>("what");
    for (const char *what : {"deleteUesrManagement", "modifyUesrManagementErrors", "modifyUesrManagementErrorsState",
                             "modifyPCRDeviceCalibrationDate", "modifyCalibrationLinear", "ModifyStandardizer"})
        QTest::newRow(what) << QString(what);
}

// A user named "Alice" is not "alice " or "ALICE": deleting or updating
// either reports failure and leaves the row as it was; a statement that
// failed outright is told apart from one that found no row.
void TestTableAccess::changesOfNoRowFail()
{
    QFETCH(QString, what);
    const QString key = QStringLiteral("Alice");
    QVERIFY(Tool::addUesrManagement(user(key)));
    // The key goes into the serial number and the number is "1": modifyPCRDeviceCalibrationDate
    // finds its device by the serial number.
    QVERIFY(Tool::addPCRDevice(device("1", key)));
    Tool::Struct_Calibration run;
    run.CalibrationName = key;
    QVERIFY(Tool::addCalibration(run));
    Tool::Struct_Standardizer probes;
    probes.Number = key;
    QVERIFY(Tool::addStandardizer(probes));
    // Turns the name in the data row into the call under test, so that all of them go through the
    // same checks. The last return serves the one name left, ModifyStandardizer; a new name needs
    // its own line before it.
    auto call = [&what](const QString &key) {
        if (what == "deleteUesrManagement")
            return Tool::deleteUesrManagement(key);
        if (what == "modifyUesrManagementErrors")
            return Tool::modifyUesrManagementErrors(key, "1", QString());
        if (what == "modifyUesrManagementErrorsState")
            return Tool::modifyUesrManagementErrors(key, "1", QStringLiteral("锁定"));
        if (what == "modifyPCRDeviceCalibrationDate")
            return Tool::modifyPCRDeviceCalibrationDate(key, "2026-01-01 00:00:00");
        if (what == "modifyCalibrationLinear")
            return Tool::modifyCalibrationLinear(key, "1");
        return Tool::ModifyStandardizer(key, "1", "2", "3", "4");
    };
    for (const QString &other : {QStringLiteral("alice"), QStringLiteral("Alice "), QStringLiteral("ALICE")}) {
        QVERIFY2(!call(other), qPrintable(other));
        QVERIFY(Tool::lastChangeFoundNoRow());
    }
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, key));
    QCOMPARE(users.size(), 1);
    // Still the empty text of a counter that was never set, not the "1" the calls above tried to
    // write.
    QCOMPARE(users[0].ErrorsNumber, QString());
    QCOMPARE(users[0].State, QStringLiteral("正常"));

    QVERIFY(call(key));   // the row that is there

    // With the tables gone the same call fails in the statement itself. It returns false as
    // before, but lastChangeFoundNoRow() must no longer say that the row was merely missing.
    for (const char *table : {"UesrManagement", "PCRDevice", "Calibration", "Standardizer"})
        QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TABLE %1").arg(table)));
    QVERIFY(!call(key));
    QVERIFY(!Tool::lastChangeFoundNoRow());
}

// The two kinds of reading treat the caller's list differently: getPCRDevice replaces it, even
// with nothing when the key is unknown, while getDataSheet adds behind what is already there.
void TestTableAccess::getReplacesListDataSheetAppends()
{
    QVERIFY(Tool::addPCRDevice(device("1", "S1")));
    QVERIFY(Tool::addPCRDevice(device("2", "S2")));

    QList<Tool::Struct_PCRDevice> list{device("old", "old"), device("old2", "old2")};
    QVERIFY(Tool::getPCRDevice(list, "2"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].SerialNumber, QString("S2"));
    QVERIFY(Tool::getPCRDevice(list, "unknown"));
    QVERIFY(list.isEmpty());

    QVERIFY(Tool::addDataSheet("PCR设备名称", "甲"));
    QVERIFY(Tool::addDataSheet("PCR设备名称", "乙"));
    QVERIFY(Tool::addDataSheet("PCR设备型号", "丙"));
    QStringList remembered{"kept"};
    QVERIFY(Tool::getDataSheet("PCR设备名称", remembered));
    // The value stored under the other name does not appear, and the two that match keep the order
    // they were added in.
    QCOMPARE(remembered, (QStringList{"kept", "甲", "乙"}));
}

void TestTableAccess::failedGetLeavesList_data()
{
    QTest::addColumn<bool>("withTables");
    QTest::newRow("connection closed") << true;
    QTest::newRow("tables missing (fresh file)") << false;
}

// Another program holds the database: a read waits no longer than the
// program's bounded lock wait, leaves the list as it was and is told to the
// user (through the main window's notice); once the lock is gone it reads.
void TestTableAccess::readUnderAnotherProgramsLock()
{
    QVERIFY(Tool::addPCRDevice(device("PCR-1", "one")));
    int notices = 0;
    // Counts how often the user would be told about the held database.
    Tool::setDatabaseHeldNotice([&notices] { ++notices; });
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
        other.setDatabaseName("PCR.db3");
        QVERIFY(other.open());
        QSqlQuery hold(other);
        // Takes the exclusive lock at once, without writing anything, so that the read below meets
        // it.
        QVERIFY(hold.exec("BEGIN EXCLUSIVE"));

        QList<Tool::Struct_PCRDevice> devices{device("keep", "keep")};
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!Tool::getPCRDevice(devices, QString()));
        // The real wait, not what the connection was told: a bound that a
        // loaded machine keeps and a wait of seconds does not.
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(Tool::lastFailureWasLock());
        // The record put in beforehand must still be there: a failed read may not empty the list.
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices[0].Number, QString("keep"));
        QCOMPARE(notices, 1);

        QVERIFY(hold.exec("COMMIT"));
        other.close();
    }
    // Must come after the block, when neither the handle nor the query uses the connection any
    // more.
    QSqlDatabase::removeDatabase("other program");
    QList<Tool::Struct_PCRDevice> devices;
    QVERIFY(Tool::getPCRDevice(devices, QString()));
    QCOMPARE(devices.size(), 1);
    // Still 1: the read that succeeded gives no notice.
    QCOMPARE(notices, 1);
    // The notice refers to the local counter, which ends with this method. Left in place, it would
    // write to a dead variable at the next locked read.
    Tool::setDatabaseHeldNotice(nullptr);
}

// Each list starts with one record, and that record must survive the failed read, whether the
// connection is not open or the file has no tables. A caller can thus go on showing what it had.
void TestTableAccess::failedGetLeavesList()
{
    QFETCH(bool, withTables);
    // The scratch database is closed and the default connection set up anew. With tables it is
    // left unopened; without them it is opened on a file that does not exist yet.
    m_db->close();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName(withTables ? "PCR.db3" : "empty.db3");
    if (!withTables)
        QVERIFY(db.open());   // an absent file opens as an empty database

    QList<Tool::Struct_PCRDevice> devices{device("keep", "keep")};
    QVERIFY(!Tool::getPCRDevice(devices, QString()));
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices[0].Number, QString("keep"));

    QList<Tool::Struct_UesrManagement> users{user("keep")};
    QVERIFY(!Tool::getUesrManagement(users, "keep"));
    QCOMPARE(users.size(), 1);

    QList<Tool::Struct_AuditLog> entries{Tool::Struct_AuditLog{"t", "o", "x", "d"}};
    QVERIFY(!Tool::getAuditLog(entries, QString(), QString(), QString(), QString()));
    QCOMPARE(entries.size(), 1);

    // An empty record is enough here, as only the number of entries is compared.
    QList<Tool::Struct_Calibration> runs{Tool::Struct_Calibration{}};
    QVERIFY(!Tool::queryCalibration(runs, "SELECT * FROM Calibration WHERE CalibrationName = ?", {"x"}));
    QCOMPARE(runs.size(), 1);

    QStringList remembered{"kept"};
    QVERIFY(!Tool::getDataSheet("PCR设备名称", remembered));
    QCOMPARE(remembered, QStringList{"kept"});
    // Writing has to report the failure as well, both for a record and for a remembered value.
    QVERIFY(!Tool::addPCRDevice(device("1", "1")));
    QVERIFY(!Tool::addDataSheet("a", "b"));
    db = QSqlDatabase();
}

// The steps are stored here and run in uniqueness(). They cannot run at once, because QtTest calls
// this method before init() has created the database.
void TestTableAccess::uniqueness_data()
{
    using namespace Tool;
    QTest::addColumn<Step>("first");
    QTest::addColumn<Step>("second");
    QTest::addColumn<bool>("secondStored");

    auto layout = [](const QString &name) { Struct_Layout l; l.Name = name; return l; };
    auto cyclic = [](const QString &number) { Struct_CyclicFile c; c.Number = number; return c; };
    auto sampleRow = [] { return Struct_CalibrationData{"run", ModelUniformity, "2024-01-01 00:00:00.000", "1,2"}; };

    QTest::newRow("PCRDevice Number") << Step([=] { return addPCRDevice(device("1", "A")); })
                                      << Step([=] { return addPCRDevice(device("1", "B")); }) << false;
    // Number and SerialNumber are unique each on its own: another number does not help when the
    // serial number is taken.
    QTest::newRow("PCRDevice SerialNumber") << Step([=] { return addPCRDevice(device("1", "A")); })
                                            << Step([=] { return addPCRDevice(device("2", "A")); }) << false;
    QTest::newRow("PCRDevice distinct") << Step([=] { return addPCRDevice(device("1", "A")); })
                                        << Step([=] { return addPCRDevice(device("2", "B")); }) << true;
    QTest::newRow("Electrometer Number") << Step([=] { return addElectrometer(meter("1", "A")); })
                                         << Step([=] { return addElectrometer(meter("1", "B")); }) << false;
    QTest::newRow("Electrometer DeviceName") << Step([=] { return addElectrometer(meter("1", "A")); })
                                             << Step([=] { return addElectrometer(meter("2", "A")); }) << false;
    // The two meters differ in Number and DeviceName and leave all other fields unset, so those
    // are equal. That must not keep the second one out.
    QTest::newRow("Electrometer same serial") << Step([=] { return addElectrometer(meter("1", "A")); })
                                              << Step([=] { return addElectrometer(meter("2", "B")); }) << true;
    QTest::newRow("UesrManagement Name") << Step([=] { return addUesrManagement(user("张三")); })
                                         << Step([=] { return addUesrManagement(user("张三")); }) << false;
    QTest::newRow("CyclicFile Number") << Step([=] { return addCyclicFile(cyclic("7")); })
                                       << Step([=] { return addCyclicFile(cyclic("7")); }) << false;
    QTest::newRow("Layout Name") << Step([=] { return addLayout(layout("96孔")); })
                                 << Step([=] { return addLayout(layout("96孔")); }) << false;
    // Samples have no unique column: two that agree in run, model, time and data are both kept.
    QTest::newRow("CalibrationData equal samples") << Step([=] { return addCalibrationData(sampleRow()); })
                                                   << Step([=] { return addCalibrationData(sampleRow()); }) << true;
}

void TestTableAccess::uniqueness()
{
    QFETCH(Step, first);
    QFETCH(Step, second);
    QFETCH(bool, secondStored);
    QVERIFY(first());
    QCOMPARE(second(), secondStored);
}

// Adding a pair that is already there reports success and stores nothing, so four calls leave two
// rows. An empty value is a value like any other and is also stored once.
void TestTableAccess::dataSheetStoresPairOnce()
{
    QVERIFY(Tool::addDataSheet("测温仪设备名称", "O'x'"));
    QVERIFY(Tool::addDataSheet("测温仪设备名称", "O'x'"));
    QVERIFY(Tool::addDataSheet("测温仪设备名称", ""));
    QVERIFY(Tool::addDataSheet("测温仪设备名称", ""));
    QCOMPARE(rowCount("DataSheet"), 2);
    QStringList values;
    QVERIFY(Tool::getDataSheet("测温仪设备名称", values));
    QCOMPARE(values, (QStringList{"O'x'", ""}));
}

void TestTableAccess::auditLogSelection_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("details");

    const QString all1 = "2024-01-01 00:00:00.000";
    const QString all2 = "2024-12-31 23:59:59.999";
    // An empty start switches off the whole selection: even an operator who does not exist and an
    // end that is no time leave all five entries in.
    QTest::newRow("empty start ignores the rest") << "" << "x" << "nobody" << "nothing"
                                                   << QStringList{"d1", "d2", "d3", "d4", "d5"};
    QTest::newRow("operator exact") << all1 << all2 << "admin" << "" << QStringList{"d1", "d2", "d4"};
    // An empty operator is compared like a name and finds only the entry without one, whereas an
    // empty type, as here, does not narrow the selection.
    QTest::newRow("empty operator only empty") << all1 << all2 << "" << "" << QStringList{"d5"};
    QTest::newRow("type contains") << all1 << all2 << "admin" << "登录" << QStringList{"d1", "d4"};
    // Both ends fall exactly on an entry, and both entries belong to the result.
    QTest::newRow("range inclusive") << "2024-03-01 08:00:00.000" << "2024-03-01 09:00:00.000" << "admin"
                                     << "" << QStringList{"d1", "d2"};
    // Times are stored with milliseconds; an end given to the second takes
    // in the whole of that second.
    QTest::newRow("end to the second takes in its milliseconds")
        << "2024-03-01 08:00:00" << "2024-03-01 09:00:00" << "admin" << "" << QStringList{"d1", "d2"};
    // d2 lies at 09:00:00.000, one millisecond after this end, so it is left out; the end is not
    // rounded up to its second.
    QTest::newRow("end with milliseconds is exact")
        << "2024-03-01 08:00:00.000" << "2024-03-01 08:59:59.999" << "admin" << "" << QStringList{"d1"};
    // As a wildcard "%" would match every type of this operator and give d1, d2 and d4. Taken
    // literally it is found only in the type of d4.
    QTest::newRow("percent is literal") << all1 << all2 << "admin" << "%" << QStringList{"d4"};
    // As a wildcard "_" would match any type with at least one character; no type here contains
    // the character itself.
    QTest::newRow("underscore is literal") << all1 << all2 << "admin" << "_" << QStringList{};
}

void TestTableAccess::auditLogSelection()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, op);
    QFETCH(QString, type);
    QFETCH(QStringList, details);

    const QList<QStringList> rows{
        {"2024-03-01 08:00:00.000", "admin", "用户管理-登录", "d1"},
        {"2024-03-01 09:00:00.000", "admin", "PCR设备管理-添加", "d2"},
        {"2024-03-02 10:00:00.000", "other", "用户管理-登录", "d3"},
        {"2024-05-02 10:00:00.000", "admin", "登录 100%", "d4"},
        {"2024-06-02 10:00:00.000", "", "", "d5"},
    };
    for (const QStringList &row : rows) {
        // Inserted by hand, because each entry needs a time of its own that the selection can be
        // measured against.
        QSqlQuery insert;
        QVERIFY(insert.prepare("INSERT INTO AuditLog VALUES (?, ?, ?, ?)"));
        for (const QString &value : row)
            insert.addBindValue(value);
        QVERIFY(insert.exec());
    }

    QList<Tool::Struct_AuditLog> list;
    QVERIFY(Tool::getAuditLog(list, from, to, op, type));
    QStringList found;
    for (const auto &entry : list)
        found << entry.Details;
    QCOMPARE(found, details);
}

void TestTableAccess::errorsUpdate_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expectedState");
    // An empty state means no change, so the user stays as created; the counter is written in both
    // rows.
    QTest::newRow("empty state kept") << "" << "正常";
    QTest::newRow("state set") << "锁定" << "锁定";
}

void TestTableAccess::errorsUpdate()
{
    QFETCH(QString, state);
    QFETCH(QString, expectedState);
    QVERIFY(Tool::addUesrManagement(user("李四")));
    QVERIFY(Tool::modifyUesrManagementErrors("李四", "2", state));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, "李四"));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].ErrorsNumber, QString("2"));
    QCOMPARE(users[0].State, expectedState);
}

void TestTableAccess::errorCountedOnTheStoredCounter_data()
{
    QTest::addColumn<QVariant>("stored");   // the counter as stored; null: NULL
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("state");
    QTest::newRow("0 -> 1") << QVariant("0") << true << "1" << "正常";
    QTest::newRow("1 -> 2") << QVariant("1") << true << "2" << "正常";
    // The third error in a row sets the given state and puts the counter back to 0 in the same
    // step.
    QTest::newRow("2 locks and starts again") << QVariant("2") << true << "0" << "锁定";
    QTest::newRow("empty reads as 0") << QVariant("") << true << "1" << "正常";
    QTest::newRow("not a number reads as 0") << QVariant("x") << true << "1" << "正常";
    QTest::newRow("NULL reads as 0") << QVariant() << true << "1" << "正常";
    // A counter outside 0 to 2 is left alone together with the state, and the call reports that
    // nothing was changed.
    QTest::newRow("any other number changes nothing") << QVariant("5") << false << "5" << "正常";
    QTest::newRow("a negative number changes nothing") << QVariant("-1") << false << "-1" << "正常";
}

void TestTableAccess::errorCountedOnTheStoredCounter()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, changed);
    QFETCH(QString, counter);
    QFETCH(QString, state);
    QVERIFY(Tool::addUesrManagement(user("李四")));
    QSqlQuery query;
    QVERIFY(query.prepare("UPDATE UesrManagement SET ErrorsNumber = ? WHERE Name = '李四'"));
    // A null QVariant of type String is bound as SQL NULL, which is a different case from the
    // empty text two rows earlier in the data.
    query.addBindValue(stored.isNull() ? QVariant(QVariant::String) : stored);
    QVERIFY(query.exec());
    QCOMPARE(Tool::countUesrManagementError("李四", "锁定"), changed);
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, "李四"));
    // value(0) gives an empty record if no user came back, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(users.value(0).ErrorsNumber, counter);
    QCOMPARE(users.value(0).State, state);
    // A name without a row cannot be counted on and gives false, like a counter that is left
    // alone.
    QVERIFY(!Tool::countUesrManagementError("nobody", "锁定"));
}

// Runs the query functions with a statement of the caller. Each "?" takes its value from the list
// in order, so quotes in a value need no escaping, and the columns must land in the right fields
// of the record.
void TestTableAccess::queryBindsValues()
{
    Tool::Struct_Calibration run;
    run.CalibrationName = "O'x' 项目";
    run.CalibrationLinear = "1,2";
    QVERIFY(Tool::addCalibration(run));
    run.CalibrationName = "other";
    QVERIFY(Tool::addCalibration(run));

    QList<Tool::Struct_Calibration> runs;
    // The wildcards are part of the bound value. The quotes in it are searched for as characters,
    // so only the first of the two runs matches.
    QVERIFY(Tool::queryCalibration(runs, "SELECT * FROM Calibration WHERE CalibrationName LIKE ?", {"%'x'%"}));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].CalibrationName, QString("O'x' 项目"));
    QCOMPARE(runs[0].CalibrationLinear, QString("1,2"));

    Tool::Struct_UesrManagement admin = user("admin");
    admin.Rights = "管理员";
    admin.Custom = true;
    admin.Format = true;
    QVERIFY(Tool::addUesrManagement(admin));
    QVERIFY(Tool::addUesrManagement(user("op")));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::queryUesrManagement(users, "SELECT * FROM UesrManagement WHERE Rights = ?", {"管理员"}));
    QCOMPARE(users.size(), 1);
    // Two flags are set and one is not, which shows that each is read from its own column.
    QVERIFY(users[0].Custom && users[0].Format && !users[0].SQLBackups);

    QVERIFY(Tool::addCalibrationData({"O'x' 项目", Tool::ModelRate, "2024-01-01 00:00:00.000", "1"}));
    QVERIFY(Tool::addCalibrationData({"O'x' 项目", Tool::ModelUniformity, "2024-01-01 00:00:01.000", "2"}));
    QList<Tool::Struct_CalibrationData> samples;
    // Both samples belong to the same run, so the second value has to reach the Model column for
    // just one to be found.
    QVERIFY(Tool::queryCalibrationData(samples, "SELECT * FROM CalibrationData WHERE Name = ? AND Model = ?",
                                       {"O'x' 项目", Tool::ModelRate}));
    QCOMPARE(samples.size(), 1);
    QCOMPARE(samples[0].Data, QString("1"));

    // The list starts with a record, to show that a query without a match succeeds and empties it.
    QList<Tool::Struct_CyclicFile> files{Tool::Struct_CyclicFile{}};
    QVERIFY(Tool::queryCyclicFile(files, "SELECT * FROM CyclicFile WHERE Name = ?", {"none"}));
    QVERIFY(files.isEmpty());
}

// Each statement writes one debug message. It may show the SQL with its placeholders but none of
// the values, which would otherwise end up in the log.
void TestTableAccess::debugTextShowsPlaceholdersOnly()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const bool added = Tool::addPCRDevice(device("SECRET-NUMBER", "SECRET-SERIAL"));
    const bool removed = Tool::deletePCRDevice("SECRET-NUMBER");
    // Put back before the first check, since a failing QVERIFY leaves the method and would leave
    // the capturing handler in place.
    qInstallMessageHandler(previous);
    QVERIFY(added);
    QVERIFY(removed);
    QCOMPARE(g_messages.size(), 2);
    QVERIFY(g_messages[0].startsWith("添加PCR设备信息：INSERT INTO PCRDevice"));
    QVERIFY(g_messages[0].contains("?"));
    QVERIFY(g_messages[1].startsWith("删除PCR设备信息：DELETE FROM PCRDevice"));
    for (const QString &message : g_messages)
        QVERIFY(!message.contains("SECRET"));
}

// A field never assigned must be stored as '' (not NULL), or no lookup by an
// empty value would ever find the row again.
void TestTableAccess::unsetFieldsAreStoredAsEmptyText()
{
    QVERIFY(Tool::addPCRDevice(device("1", "S1")));
    QSqlQuery count;
    // Counts through the empty text: a comparison with '' is not true for NULL, so the row would
    // be missed if either field were stored that way.
    QVERIFY(count.exec("SELECT COUNT(*) FROM PCRDevice WHERE Remarks = '' AND CalibrationDate = ''"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 1);

    Tool::CurrentUser = Tool::Struct_UesrManagement();   // no one logged in yet
    Tool::SaveAuditLog(Tool::Audit::UserLogin, QString());
    QList<Tool::Struct_AuditLog> entries;
    // The start must not be empty, or the operator would be ignored. With "0000" to "9999" every
    // time is inside, and the empty operator finds the entry only if it was stored as '' and not
    // as NULL.
    QVERIFY(Tool::getAuditLog(entries, "0000", "9999", QString(), QString()));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].Type, QString("用户管理-登录"));
}

// The one lookup of the login, the restore's check and the recovery: blanks
// at either end do not count, an exact name wins, then the row stored first,
// whatever an index would put first. Each stored row is "name|state", in the
// order stored; the table has lost its key where a name comes twice.
void TestTableAccess::loginLookup_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("coveringIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");   // "name|state", empty: nobody
    QTest::newRow("exact") << QStringList{"admin|正常"} << false << "admin" << "admin|正常";
    QTest::newRow("typed with blanks") << QStringList{"admin|正常"} << false << "  admin " << "admin|正常";
    // The name comes back as it is stored, with its blank, not as it was typed.
    QTest::newRow("stored with a blank") << QStringList{"admin |正常"} << false << "admin" << "admin |正常";
    QTest::newRow("stored with a full-width blank") << QStringList{QStringLiteral("\u3000admin|正常")} << false
                                                    << "admin" << QStringLiteral("\u3000admin|正常");
    // The exact name stands second here, so it wins by being exact and not by its place.
    QTest::newRow("exact name before one with blanks") << QStringList{"admin |锁定", "admin|正常"} << false
                                                       << "admin" << "admin|正常";
    QTest::newRow("longer name is another") << QStringList{"admin2|正常"} << false << "admin" << "";
    QTest::newRow("case counts") << QStringList{"Admin|正常"} << false << "admin" << "";
    // Without their blanks the stored and the typed name are both empty and would be equal; an
    // empty name must still let nobody in.
    QTest::newRow("empty name finds nobody") << QStringList{" |正常"} << false << "  " << "";
    QTest::newRow("twice: the first stored") << QStringList{"admin|锁定", "admin|正常"} << false << "admin"
                                             << "admin|锁定";
    // The index sorts equal names by State, and 正 (U+6B63) comes before 锁 (U+9501). Read in index
    // order, the row stored second would come first and the locked user would be found as a normal
    // one.
    QTest::newRow("twice, indexed: still the first stored") << QStringList{"admin|锁定", "admin|正常"} << true
                                                            << "admin" << "admin|锁定";
}

void TestTableAccess::loginLookup()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, coveringIndex);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QSqlQuery query;
    // CREATE TABLE AS copies the columns but no key or unique rule, so after the rename the table
    // accepts the same name twice.
    QVERIFY(query.exec("CREATE TABLE Unkeyed AS SELECT * FROM UesrManagement"));
    QVERIFY(query.exec("DROP TABLE UesrManagement"));
    QVERIFY(query.exec("ALTER TABLE Unkeyed RENAME TO UesrManagement"));
    for (const QString &row : rows) {
        QVERIFY(query.prepare("INSERT INTO UesrManagement (Name, State) VALUES (?, ?)"));
        // Splits "name|state" at the bar; blanks around the name are kept, as several rows depend
        // on them.
        query.addBindValue(row.section('|', 0, 0));
        query.addBindValue(row.section('|', 1, 1));
        QVERIFY(query.exec());
    }
    // Holds further columns besides the name, so that SQLite may answer the lookup from the index
    // alone and then meet the rows in index order.
    if (coveringIndex)
        QVERIFY(query.exec("CREATE INDEX Covering ON UesrManagement (Name, State, Password, Rights, ExpirationDate)"));

    Tool::Struct_UesrManagement user;
    const Tool::UserLookup result = Tool::findLoginUser(typed, user);
    QCOMPARE(result, found.isEmpty() ? Tool::UserLookup::NotFound : Tool::UserLookup::Found);
    // The record is compared only when a user was expected; for NotFound the result alone counts.
    if (!found.isEmpty())
        QCOMPARE(user.Name + '|' + user.State, found);
}

QTEST_GUILESS_MAIN(TestTableAccess)
#include "tst_tableaccess.moc"
