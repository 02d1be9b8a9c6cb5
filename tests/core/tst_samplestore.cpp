// Samples that the database cannot take now (locked by another program, no
// room left) are kept in order and written once it takes them again; the GUI
// thread never waits long for the lock.

#include "core/SampleStore.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {

Tool::Struct_CalibrationData sample(const QString &run, int i)
{
    return {run, QString::fromUtf8(Tool::ModelUniformity),
            QStringLiteral("2026-01-01 00:00:%1.000").arg(i, 2, 10, QLatin1Char('0')), QString::number(i)};
}

QStringList storedData(const QString &run)
{
    QList<Tool::Struct_CalibrationData> rows;
    Tool::getCalibrationData(rows, run);
    QStringList data;
    for (const auto &row : rows)
        data << row.Data;
    return data;
}

QStringList numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i < to; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(SampleStore::Trouble)

class TestSampleStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedAtOnceWhenFree();
    void lockedDatabaseKeepsSamplesInOrder();
    void retriesDoNotWaitForTheLock();
    void fullDiskReportedAtOnceAndStoredLater();
    void runRecordWaitsBehindItsSamples();
    void discardDropsKeptSamplesOfOneRun();
    void duplicateIsRefusedWithoutBlockingOthers();
    void closedDatabaseKeepsSamples();
    void auditEntriesWaitInOrderAndAreNeverDiscarded();
    void discardDeletesStoredSamplesOnceTheDatabaseTakesIt();
    void discardOfRunWithoutStoredSamplesSucceeds();
    void discardRefusedIsReported();
    void changeOfMissingRowIsRefused();
    void statusSaysWhatWaits_data();
    void statusSaysWhatWaits();
    void unwritableDatabaseIsToldAtOnceAndKeepsSamples_data();
    void unwritableDatabaseIsToldAtOnceAndKeepsSamples();

private:
    ScratchDatabase *m_db = nullptr;
    SampleStore &store() { return SampleStore::instance(); }
};

void TestSampleStore::initTestCase()
{
    qRegisterMetaType<SampleStore::Trouble>();
}

void TestSampleStore::init()
{
    m_db = new ScratchDatabase;
    QVERIFY(m_db->isOpen());
    store().setLockWaitMs(50);
    store().setRetryMs(20);
}

void TestSampleStore::cleanup()
{
    store().discard(QStringLiteral("run"));
    store().discard(QStringLiteral("other"));
    QCOMPARE(store().pending(), 0);
    delete m_db;
    m_db = nullptr;
}

void TestSampleStore::storedAtOnceWhenFree()
{
    QSignalSpy trouble(&store(), &SampleStore::troubleChanged);
    QCOMPARE(store().addSample(sample("run", 0)), SampleStore::Outcome::Stored);
    QCOMPARE(storedData("run"), QStringList{"0"});
    QCOMPARE(trouble.count(), 0);
}

void TestSampleStore::lockedDatabaseKeepsSamplesInOrder()
{
    QSignalSpy trouble(&store(), &SampleStore::troubleChanged);
    store().addSample(sample("run", 0));
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());

    QElapsedTimer held;
    held.start();
    QCOMPARE(store().addSample(sample("run", 1)), SampleStore::Outcome::Kept);
    // The first attempt waits for the lock at most its bounded while; later
    // samples only join the queue.
    QVERIFY2(held.elapsed() < 2000, qPrintable(QString::number(held.elapsed())));
    QCOMPARE(trouble.count(), 1);
    QCOMPARE(trouble.at(0).at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::Locked);
    for (int i = 2; i < 30; ++i)
        QCOMPARE(store().addSample(sample("run", i)), SampleStore::Outcome::Kept);
    QCOMPARE(store().pending(), 29);
    QCOMPARE(trouble.count(), 1);   // told once, not per sample

    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(trouble.count(), 2);
    QCOMPARE(trouble.at(1).at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::None);
    QCOMPARE(storedData("run"), numbers(0, 30));
    QCOMPARE(store().addSample(sample("run", 30)), SampleStore::Outcome::Stored);
}

// While another program holds the database, the timer's retries fail at once
// instead of waiting for the lock on the GUI thread, however long a write's
// own wait is; what waits (samples and audit entries) still goes in, in
// order, once the lock is gone.
void TestSampleStore::retriesDoNotWaitForTheLock()
{
    Tool::CurrentUser.Name = QStringLiteral("alice");
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    QCOMPARE(store().addSample(sample("run", 0)), SampleStore::Outcome::Kept);
    Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("开始校准。"));
    QCOMPARE(store().addSample(sample("run", 1)), SampleStore::Outcome::Kept);
    // A retry that waited for the lock would now hold the thread 5 s each.
    store().setLockWaitMs(5000);
    auto *retry = store().findChild<QTimer *>(QStringLiteral("retry"));
    QVERIFY(retry && retry->isActive());
    int retries = 0;
    QObject counting;
    connect(retry, &QTimer::timeout, &counting, [&retries] { ++retries; });

    QElapsedTimer clock;
    clock.start();
    QVERIFY(waitUntil([&retries] { return retries >= 5; }, 10000));
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(store().pending(), 3);
    QCOMPARE(store().trouble(), SampleStore::Trouble::Locked);

    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(storedData("run"), numbers(0, 2));
    QCOMPARE(auditEntries(), QStringList{audit(61, QStringLiteral("开始校准。"))});
}

// The database may not grow past its size: the same failure as a full disk.
void TestSampleStore::fullDiskReportedAtOnceAndStoredLater()
{
    QSignalSpy trouble(&store(), &SampleStore::troubleChanged);
    QSqlQuery query;
    QVERIFY(query.exec("PRAGMA page_count"));
    QVERIFY(query.next());
    const int pages = query.value(0).toInt();
    QVERIFY(query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));

    // Samples big enough to need new pages at once.
    const QString big(20000, QLatin1Char('x'));
    auto row = [&](int i) {
        Tool::Struct_CalibrationData r = sample("run", i);
        r.Data = QString::number(i) + big;
        return r;
    };
    QCOMPARE(store().addSample(row(0)), SampleStore::Outcome::Kept);
    QCOMPARE(trouble.count(), 1);
    QCOMPARE(trouble.at(0).at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::DiskFull);
    store().addSample(row(1));
    store().addSample(row(2));
    QCOMPARE(store().pending(), 3);

    QVERIFY(query.exec("PRAGMA max_page_count = 1000000"));
    QTRY_COMPARE(store().pending(), 0);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << QString::number(i) + big;
    QCOMPARE(storedData("run"), expected);
    QCOMPARE(trouble.last().at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::None);
}

void TestSampleStore::runRecordWaitsBehindItsSamples()
{
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    store().addSample(sample("run", 0));
    QStringList order;
    const auto outcome = store().addWrite("run", [&order] {
        order << QString::number(storedData("run").size());
        return true;
    });
    QCOMPARE(outcome, SampleStore::Outcome::Kept);
    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(order, QStringList{"1"});   // the sample went first
}

void TestSampleStore::discardDropsKeptSamplesOfOneRun()
{
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    store().addSample(sample("run", 0));
    store().addSample(sample("other", 1));
    store().addSample(sample("run", 2));
    QCOMPARE(store().pending("run"), 2);
    store().discard("run");
    QCOMPARE(store().pending(), 2);   // the other run's sample and the deletion
    QCOMPARE(store().pending("run"), 1);
    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(storedData("run"), QStringList());
    QCOMPARE(storedData("other"), QStringList{"1"});
}

// A write the database refuses for good is dropped and logged; it must not
// hold up the samples behind it.
void TestSampleStore::duplicateIsRefusedWithoutBlockingOthers()
{
    Tool::Struct_Calibration run;
    run.CalibrationName = "run";
    QVERIFY(Tool::addCalibration(run));
    QCOMPARE(store().addWrite("run", [run] { return Tool::addCalibration(run); }),
             SampleStore::Outcome::Refused);
    QCOMPARE(store().addSample(sample("run", 0)), SampleStore::Outcome::Stored);
    QCOMPARE(store().trouble(), SampleStore::Trouble::None);
}

// During a restore the main window closes the database for a moment.
void TestSampleStore::closedDatabaseKeepsSamples()
{
    QSqlDatabase::database().close();
    QCOMPARE(store().addSample(sample("run", 0)), SampleStore::Outcome::Kept);
    QCOMPARE(store().trouble(), SampleStore::Trouble::Failing);
    QVERIFY(QSqlDatabase::database().open());
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(storedData("run"), QStringList{"0"});
}

// The audit log is written like the samples: an entry that meets a lock
// waits its turn, keeps the time of its operation, and no discard of a run
// takes it away.
void TestSampleStore::auditEntriesWaitInOrderAndAreNeverDiscarded()
{
    Tool::CurrentUser.Name = QStringLiteral("alice");
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    QStringList order;
    store().addSample(sample("run", 0));
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("停止校准，保存数据。"));
    store().addWrite("other", [&order] {
        order << auditEntries();
        return true;
    });
    QCOMPARE(store().pending(), 3);
    QVERIFY(auditEntries().isEmpty());
    store().discard("run");
    QCOMPARE(store().pending(), 3);   // the audit entry, the write and the deletion

    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    const QStringList expected{audit(61, QStringLiteral("停止校准，保存数据。"))};
    QCOMPARE(auditEntries(), expected);
    QCOMPARE(order, expected);   // written before what came after it
    QList<Tool::Struct_AuditLog> rows;
    QVERIFY(Tool::getAuditLog(rows, QString(), QString(), QString(), QString()));
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first().Time >= before);
    QVERIFY(rows.first().Time <= QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    QCOMPARE(rows.first().Operator, QStringLiteral("alice"));
}

void TestSampleStore::discardDeletesStoredSamplesOnceTheDatabaseTakesIt()
{
    QSignalSpy trouble(&store(), &SampleStore::troubleChanged);
    store().addSample(sample("run", 0));
    store().addSample(sample("other", 1));
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    store().addSample(sample("run", 2));
    QCOMPARE(store().discard("run"), SampleStore::Outcome::Kept);
    QCOMPARE(store().pending("run"), 1);   // the deletion, not the sample
    QCOMPARE(storedData("run"), QStringList{"0"});

    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(storedData("run"), QStringList());
    QCOMPARE(storedData("other"), QStringList{"1"});
    QCOMPARE(trouble.last().at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::None);
    // Nothing kept was saved: the user hears of the deletion only.
    QCOMPARE(store().statusText(), QStringLiteral("未保存的校准数据已删除。"));
}

// Under a lock the status names what waits: data to be stored, a run's data
// to be deleted, or both; once the lock is gone it says what became of them.
void TestSampleStore::statusSaysWhatWaits_data()
{
    QTest::addColumn<QStringList>("steps");   // "sample <run>", "discard <run>", "audit"
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("done");
    const QString locked = SampleStore::troubleText(SampleStore::Trouble::Locked);
    const QString deletionOnly = QStringLiteral("数据库暂时无法写入，未保存的校准数据将在数据库可用后自动删除！");
    const QString deletionToo = QStringLiteral("未保存的校准数据将在数据库可用后自动删除。");
    const QString saved = QStringLiteral("暂存数据已全部保存。");
    const QString deleted = QStringLiteral("未保存的校准数据已删除。");
    QTest::newRow("samples") << QStringList{"sample run", "sample run"} << locked << saved;
    QTest::newRow("an audit entry") << QStringList{"audit"} << locked << saved;
    QTest::newRow("a discarded run and its audit entry")
        << QStringList{"sample run", "discard run", "audit"} << deletionOnly << deleted;
    QTest::newRow("another run's samples and a discarded run")
        << QStringList{"sample other", "sample run", "discard run"} << QString(locked + deletionToo)
        << QString(saved + deleted);
}

void TestSampleStore::statusSaysWhatWaits()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, waiting);
    QFETCH(QString, done);
    Locker locker(m_db->file("PCR.db3"));
    QVERIFY(locker.ok());
    int i = 0;
    for (const QString &step : steps) {
        const QString run = step.section(' ', 1);
        if (step.startsWith("sample"))
            store().addSample(sample(run, i++));
        else if (step.startsWith("discard"))
            store().discard(run);
        else
            Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("停止校准，不保存数据。"));
    }
    QCOMPARE(store().trouble(), SampleStore::Trouble::Locked);
    QCOMPARE(store().statusText(), waiting);
    locker.release();
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(store().statusText(), done);
}

void TestSampleStore::discardOfRunWithoutStoredSamplesSucceeds()
{
    store().addSample(sample("other", 0));
    QCOMPARE(store().discard("run"), SampleStore::Outcome::Stored);
    QCOMPARE(store().trouble(), SampleStore::Trouble::None);
    QCOMPARE(storedData("other"), QStringList{"0"});
}

void TestSampleStore::discardRefusedIsReported()
{
    QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TABLE CalibrationData")));
    QCOMPARE(store().discard("run"), SampleStore::Outcome::Refused);
    QCOMPARE(store().pending(), 0);
}

// The linearity values of a run whose record does not exist can never be
// stored: refused, not taken for stored, and nothing behind them waits.
void TestSampleStore::changeOfMissingRowIsRefused()
{
    QCOMPARE(store().addWrite("run", [] { return Tool::modifyCalibrationLinear("run", "1,2"); }),
             SampleStore::Outcome::Refused);
    QCOMPARE(store().addSample(sample("run", 0)), SampleStore::Outcome::Stored);
    QCOMPARE(store().trouble(), SampleStore::Trouble::None);
}

void TestSampleStore::unwritableDatabaseIsToldAtOnceAndKeepsSamples_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("file deleted") << "deleted";
    QTest::newRow("file replaced") << "replaced";
}

// Waiting cures a lock, not a file that cannot be written: the user is told
// at the first refusal, and the samples stay kept, however often the store
// tries again, until someone mends the database.
void TestSampleStore::unwritableDatabaseIsToldAtOnceAndKeepsSamples()
{
    QFETCH(QString, how);
    QSignalSpy trouble(&store(), &SampleStore::troubleChanged);
    const QString file = m_db->file("PCR.db3");
    store().addSample(sample("run", 0));
    if (how == "read-only") {
        QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA query_only = ON")));
    } else if (how == "deleted") {
        QVERIFY(QFile::copy(file, file + ".bak"));
        QVERIFY(QFile::remove(file));
    } else {
        QVERIFY(QFile::copy(file, file + ".new"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(file + ".new", file));
    }

    QCOMPARE(store().addSample(sample("run", 1)), SampleStore::Outcome::Kept);
    QCOMPARE(trouble.count(), 1);
    QCOMPARE(trouble.at(0).at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::Unwritable);
    QCOMPARE(store().statusText(), SampleStore::troubleText(SampleStore::Trouble::Unwritable));
    QVERIFY(!store().statusText().isEmpty());
    store().addSample(sample("run", 2));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!store().flush());
    QCOMPARE(store().pending("run"), 2);
    QCOMPARE(trouble.count(), 1);

    if (how == "read-only") {
        QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA query_only = OFF")));
    } else {
        // Mended by putting a database back and opening it again, as a
        // restore does.
        if (how == "deleted")
            QVERIFY(QFile::rename(file + ".bak", file));
        QSqlDatabase db = QSqlDatabase::database();
        db.close();
        QVERIFY(db.open());
    }
    QTRY_COMPARE(store().pending(), 0);
    QCOMPARE(storedData("run"), numbers(0, 3));
    QCOMPARE(trouble.last().at(0).value<SampleStore::Trouble>(), SampleStore::Trouble::None);
}

QTEST_GUILESS_MAIN(TestSampleStore)
#include "tst_samplestore.moc"
