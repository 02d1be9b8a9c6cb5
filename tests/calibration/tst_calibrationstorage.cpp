// A calibration run whose samples the database cannot take for a while
// (locked by another program, no room left): the page's status line tells
// the user at once what waits and why, and once the trouble is over what
// became of it; no box is opened from the samples' slot. Every sample and the run
// record are stored once the database takes them again.

#include "calibration/Calibration.h"
#include "CalibrationFixture.h"
#include "core/SampleStore.h"
#include "FakeCollection.h"
#include "TestDatabase.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QtTest>

using namespace CalibrationFixture;

namespace {

const QString Project = QStringLiteral("项目一");
const QString LockedText = QStringLiteral("数据库被占用，数据暂存于内存，将自动保存！");
const QString FullText = QStringLiteral("磁盘空间不足，数据暂存于内存，腾出空间后自动保存！");
const QString StoredText = QStringLiteral("暂存数据已全部保存。");
const QString FailingText = QStringLiteral("数据保存失败，数据暂存于内存，将自动重试！");
const QString DeletionWaitsText = QStringLiteral("数据库暂时无法写入，未保存的校准数据将在数据库可用后自动删除！");
const QString DeletedText = QStringLiteral("未保存的校准数据已删除。");

QLabel *statusLine(Calibration &page)
{
    return page.findChild<QLabel *>(QStringLiteral("label_StoreStatus"));
}

// What the status line shows: its text while it is shown, else nothing.
QString shown(Calibration &page)
{
    QLabel *label = statusLine(page);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

class tst_CalibrationStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void samplesKeptWhileDatabaseRefuses_data();
    void samplesKeptWhileDatabaseRefuses();
    void discardWhileLockedDeletesOnceFree();
    void statusLineFollowsTheTrouble_data();
    void statusLineFollowsTheTrouble();

private:
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<HookedDialogs> m_dialogs;
    FakeCollection *m_unit = nullptr;
};

void tst_CalibrationStorage::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    m_dialogs.reset(new HookedDialogs);
    logIn();
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::setWaitScale(0.01);
    Calibration::setCollectionFactory([this] { return m_unit = new FakeCollection; });
    SampleStore::instance().setLockWaitMs(50);
    SampleStore::instance().setRetryMs(20);
}

void tst_CalibrationStorage::cleanup()
{
    Calibration::setCollectionFactory(nullptr);
    Tool::setWaitScale(1.0);
    m_dialogs.reset();
    m_db.reset();
    QFile::remove(QStringLiteral("config.ini"));
}

void tst_CalibrationStorage::samplesKeptWhileDatabaseRefuses_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("told");
    QTest::newRow("locked by another program") << true << LockedText;
    QTest::newRow("disk full") << false << FullText;
}

void tst_CalibrationStorage::samplesKeptWhileDatabaseRefuses()
{
    QFETCH(bool, locked);
    QFETCH(QString, told);
    QVERIFY(addRegisters());
    Calibration page;
    fillForm(page, Project, QTime(0, 1, 0), QStringLiteral("5"));   // 13 readings
    m_unit->readDelayMs = 20;
    if (!locked)
        m_unit->values = QVector<QString>(4, QString(2000, QLatin1Char('1'))).toList();   // soon needs new pages
    // The run waits at its third reading while the database is made to
    // refuse: on a busy machine the whole run could otherwise be stored
    // before the test comes round to it.
    m_unit->holdAtRead = 2;
    press(page);
    QTRY_VERIFY(m_unit->holding);
    QTRY_COMPARE(samples(Project).size(), 2);

    QSqlDatabase other;
    QSqlQuery query;
    if (locked) {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_db->file("PCR.db3"));
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
    } else {
        // The database may not grow: the same refusal as a full disk.
        QVERIFY(query.exec("PRAGMA page_count") && query.next());
        QVERIFY(query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(query.value(0).toInt())));
    }
    m_unit->release();
    QTRY_COMPARE(shown(page), told);
    QTRY_VERIFY_WITH_TIMEOUT(!page.workerAlive(), 20000);
    QVERIFY(SampleStore::instance().pending(Project) > 0);
    QVERIFY(runs(Project).isEmpty());
    QCOMPARE(shown(page), told);
    // A page opened during the trouble shows it too.
    {
        Calibration other;
        QCOMPARE(shown(other), told);
    }

    if (locked) {
        QVERIFY(QSqlQuery(other).exec("COMMIT"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else {
        QVERIFY(query.exec("PRAGMA max_page_count = 1000000"));
    }
    QTRY_COMPARE(SampleStore::instance().pending(), 0);
    QCOMPARE(samples(Project).size(), 13);
    QCOMPARE(runs(Project).size(), 1);
    // The line confirms that what waited is stored.
    QCOMPARE(shown(page), StoredText);
    // Only the end of the run is a box; the storage trouble never is.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("校准停止!")});
}

// The line changes as the store's trouble changes; when it is over it gives
// the store's account of what became of the kept data ("$done"), and a stale
// trouble text never stays behind.
void tst_CalibrationStorage::statusLineFollowsTheTrouble_data()
{
    QTest::addColumn<QList<int>>("troubles");
    QTest::addColumn<QStringList>("texts");
    using T = SampleStore::Trouble;
    QTest::newRow("lock, then written") << QList<int>{int(T::Locked), int(T::None)}
                                        << QStringList{LockedText, "$done"};
    QTest::newRow("lock turns into a full disk")
        << QList<int>{int(T::Locked), int(T::DiskFull), int(T::None)} << QStringList{LockedText, FullText, "$done"};
    QTest::newRow("failing, then locked, then written")
        << QList<int>{int(T::Failing), int(T::Locked), int(T::None)}
        << QStringList{FailingText, LockedText, "$done"};
    QTest::newRow("trouble again after it was over")
        << QList<int>{int(T::DiskFull), int(T::None), int(T::Locked)} << QStringList{FullText, "$done", LockedText};
}

void tst_CalibrationStorage::statusLineFollowsTheTrouble()
{
    QFETCH(QList<int>, troubles);
    QFETCH(QStringList, texts);
    QVERIFY(addRegisters());
    Calibration page;
    QCOMPARE(shown(page), QString());
    for (int i = 0; i < troubles.size(); ++i) {
        emit SampleStore::instance().troubleChanged(SampleStore::Trouble(troubles.at(i)));
        if (texts.at(i) == "$done") {
            QVERIFY(!shown(page).isEmpty());
            QCOMPARE(shown(page), SampleStore::instance().statusText(SampleStore::Trouble::None));
        } else {
            QCOMPARE(shown(page), texts.at(i));
        }
    }
    QVERIFY(m_dialogs->seen.isEmpty());
}

// "停止" answered No while another program holds the database: the samples
// already stored and those still kept go, the audit entry waits its turn,
// and the line says that the run's data wait to be deleted (not to be
// saved), then that they were deleted.
void tst_CalibrationStorage::discardWhileLockedDeletesOnceFree()
{
    QVERIFY(addRegisters());
    Calibration page;
    fillForm(page, Project, QTime(0, 10, 0), QStringLiteral("5"));
    m_unit->readDelayMs = 20;
    press(page);
    QTRY_VERIFY(!samples(Project).isEmpty());

    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(m_db->file("PCR.db3"));
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
    QTRY_COMPARE(shown(page), LockedText);

    m_dialogs->pushButton(QMessageBox::No);
    press(page);
    QCOMPARE(m_dialogs->count(QStringLiteral("数据库暂时无法写入，本次数据将在数据库可用后自动删除。")), 1);
    QTRY_VERIFY(!page.workerAlive());
    QVERIFY(!samples(Project).isEmpty());   // not yet: the database is still locked
    QVERIFY(SampleStore::instance().pending() >= 2);   // the deletion and the audit entry
    QCOMPARE(shown(page), DeletionWaitsText);

    QVERIFY(QSqlQuery(other).exec("COMMIT"));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QTRY_COMPARE(SampleStore::instance().pending(), 0);
    QVERIFY(samples(Project).isEmpty());
    QVERIFY(runs(Project).isEmpty());
    QCOMPARE(auditDetails().last(), QStringLiteral("设备校准-校准|停止校准，不保存数据。"));
    QTRY_COMPARE(shown(page), DeletedText);
    QCOMPARE(m_dialogs->count(StoredText), 0);
}

QTEST_MAIN(tst_CalibrationStorage)
#include "tst_calibrationstorage.moc"
