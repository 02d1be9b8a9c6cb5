// The register pages, the two lists and the audit-log page while another
// program holds the database: the page opens after one wait for the lock,
// says in itself that it could not read (a list that showed something keeps
// it), and reads again by itself once the database is free. A change the
// database did not make says why.

#include "admin/AuditLog.h"
#include "core/DatabaseWatch.h"
#include "registers/CyclicFile.h"
#include "registers/Electrometer.h"
#include "registers/Layout.h"
#include "registers/PCRDevice.h"
#include "registers/Standardizer.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/PageReads.h"
#include "ProbeFixture.h"
#include "RegisterFixture.h"
#include "TestDatabase.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

using namespace RegisterFixture;

namespace {

// What differs between the pages: how one is made, the record it lists and
// the name of its list.
struct PageKit {
    std::function<QWidget *()> create;
    std::function<bool()> seed;
    const char *list;
};

PageKit pageKit(const QString &name)
{
    if (name == QLatin1String("instruments"))
        return {[] { return new PCRDevice; },
                [] {
                    return Tool::addPCRDevice({"001", "Alpha", "M1", "S1", "Maker", QStringLiteral("标准"), "", "12",
                                               "C-1", ""});
                },
                "tableWidget_List"};
    if (name == QLatin1String("measuring instruments"))
        return {[] { return new Electrometer; },
                [] {
                    return Tool::addElectrometer({"001", "Alpha", "M1", "Maker", "S1", QStringLiteral("正常"), "C-1",
                                                  "", "0.1", QStringLiteral("网络"), "127.0.0.1", "5980"});
                },
                "tableWidget_List"};
    if (name == QLatin1String("probe files"))
        return {[] { return new Standardizer; },
                [] { return Tool::addStandardizer(ProbeFixture::probeFile("001", "Alpha")); }, "tableWidget_List"};
    if (name == QLatin1String("cycle files"))
        return {[] { return new CyclicFile; },
                [] { return Tool::addCyclicFile({"001", "Alpha", "1", "2024-01-01 00:00:00", "1", "95", "5"}); },
                "tableWidget_List"};
    if (name == QLatin1String("placement maps"))
        return {[] { return new Layout; }, [] { return Tool::addLayout({"Alpha", "1", "1:1", ""}); }, "tableWidget"};
    return {[] { return new AuditLog; },
            [] {
                QSqlQuery insert;
                return insert.exec(QStringLiteral("INSERT INTO AuditLog VALUES ('2024-01-01 00:00:00.000', "
                                                  "'tester', 'PCR设备管理-查看', 'PCR设备查看：Alpha')"));
            },
            "tableWidget_List"};
}

int rows(QWidget *page, const char *list)
{
    auto *view = page->findChild<QAbstractItemView *>(QLatin1String(list));
    return view && view->model() ? view->model()->rowCount() : -1;
}

QLabel *couldNotReadLine(QWidget *page)
{
    return page->findChild<QLabel *>(QStringLiteral("label_CouldNotRead"));
}

const QString HeldLine = QStringLiteral("数据库被其他程序占用，未能读取数据，数据库空闲后将自动重新读取。");

} // namespace

class TestDatabaseHeld : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageUnderLock_data();
    void pageUnderLock();
    void otherReadFailureNotRetried();
    void changeFailedText();

private:
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestDatabaseHeld::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    setUser(true);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    DatabaseWatch::instance().setLookMs(20);
}

void TestDatabaseHeld::cleanup()
{
    m_dialogs.reset();
    m_db.reset();
    DatabaseWatch::instance().setLookMs(DatabaseWatch::DefaultLookMs);
}

void TestDatabaseHeld::pageUnderLock_data()
{
    QTest::addColumn<QString>("kit");
    for (const char *kit : {"instruments", "measuring instruments", "probe files", "cycle files", "placement maps",
                            "audit log"})
        QTest::newRow(kit) << QString::fromLatin1(kit);
}

void TestDatabaseHeld::pageUnderLock()
{
    QFETCH(QString, kit);
    const PageKit k = pageKit(kit);
    QVERIFY(k.seed());
    // A longer wait than the program's, so that one wait stands well apart
    // from two on a loaded machine.
    const int lockWaitMs = 800;
    QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(lockWaitMs)));

    delete k.create();   // the first page of a process pays for more than itself
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> shown(k.create());
    const qint64 freeOpenMs = clock.elapsed();
    QCOMPARE(rows(shown.get(), k.list), 1);
    QVERIFY(couldNotReadLine(shown.get())->isHidden());

    Locker locker(m_db->file("PCR.db3"), Locker::Hold::Everything);
    QVERIFY(locker.ok());
    clock.restart();
    std::unique_ptr<QWidget> opened(k.create());
    const qint64 heldOpenMs = clock.elapsed();
    // All the page's reads together waited for the lock once: every further
    // wait would add another lockWaitMs.
    QVERIFY2(heldOpenMs - freeOpenMs < lockWaitMs * 3 / 2,
             qPrintable(QStringLiteral("opening took %1 ms held, %2 ms free").arg(heldOpenMs).arg(freeOpenMs)));
    // Not an empty list that reads as an empty register.
    QCOMPARE(rows(opened.get(), k.list), 0);
    QVERIFY(!couldNotReadLine(opened.get())->isHidden());
    QCOMPARE(couldNotReadLine(opened.get())->text(), HeldLine);
    // A page that showed its records keeps them when a read fails.
    QVERIFY(!shown->findChild<PageReads *>()->read());
    QCOMPARE(rows(shown.get(), k.list), 1);
    QVERIFY(!couldNotReadLine(shown.get())->isHidden());
    // Nothing was asked of the user while the pages opened.
    QVERIFY(m_dialogs->seen.isEmpty());

    QVERIFY(locker.release());
    QTRY_VERIFY(couldNotReadLine(opened.get())->isHidden());
    QCOMPARE(rows(opened.get(), k.list), 1);
    QTRY_VERIFY(couldNotReadLine(shown.get())->isHidden());
    QCOMPARE(rows(shown.get(), k.list), 1);
    QVERIFY(m_dialogs->seen.isEmpty());
    // The connection waits as long as before for the next lock.
    QSqlQuery wait;
    QVERIFY(wait.exec(QStringLiteral("PRAGMA busy_timeout")) && wait.next());
    QCOMPARE(wait.value(0).toInt(), lockWaitMs);
}

// A read that fails for another reason than a lock says so too, and is not
// tried again on its own: it would only fail again.
void TestDatabaseHeld::otherReadFailureNotRetried()
{
    exec(QStringLiteral("ALTER TABLE PCRDevice RENAME TO Away"));
    PCRDevice page;
    QLabel *line = couldNotReadLine(&page);
    QVERIFY(!line->isHidden());
    QCOMPARE(line->text(), QStringLiteral("未能读取数据！"));
    exec(QStringLiteral("ALTER TABLE Away RENAME TO PCRDevice"));
    // The database freed from someone else's lock: this page has no cause
    // to read again.
    emit DatabaseWatch::instance().freed();
    QVERIFY(!line->isHidden());
    QVERIFY(page.findChild<PageReads *>()->couldNotRead());
}

void TestDatabaseHeld::changeFailedText()
{
    const QString held = QStringLiteral("数据库被其他程序占用，未做任何修改，请稍后再试！");
    const QString own = QStringLiteral("修改数据失败!");
    QVERIFY(Tool::addPCRDevice({"001", "Alpha", "M1", "S1", "Maker", QStringLiteral("标准"), "", "12", "C-1", ""}));
    {
        Locker locker(m_db->file("PCR.db3"));
        QVERIFY(locker.ok());
        QVERIFY(!Tool::ModifyPCRDevice({"001", "Beta", "M1", "S1", "Maker", QStringLiteral("标准"), "", "12", "C-1", ""}));
        QCOMPARE(DatabaseTrouble::changeFailedText(own), held);
    }
    refuse(QStringLiteral("PCRDevice"), QStringLiteral("UPDATE"));
    QVERIFY(!Tool::ModifyPCRDevice({"001", "Beta", "M1", "S1", "Maker", QStringLiteral("标准"), "", "12", "C-1", ""}));
    QCOMPARE(DatabaseTrouble::changeFailedText(own), own);
    QVERIFY(!Tool::ModifyPCRDevice({"002", "Beta", "M1", "S2", "Maker", QStringLiteral("标准"), "", "12", "C-2", ""}));
    QVERIFY(Tool::lastChangeFoundNoRow());
    QCOMPARE(DatabaseTrouble::changeFailedText(own), own);
}

QTEST_MAIN(TestDatabaseHeld)
#include "tst_databaseheld.moc"
