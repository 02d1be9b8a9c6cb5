// The benchmark's scratch database: made where asked, with the program's
// tables, and on every way out of a section (early returns included) the
// connection gone, the current folder put back and the folder deleted.

#include "Bench.h"
#include "core/Schema.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

class TestBenchScratch : public QObject
{
    Q_OBJECT
private slots:
    void madeAndRemoved_data();
    void madeAndRemoved();
    void failureLeavesNothing();
};

namespace {

struct Seen {
    bool open = false;
    QString folder;
    bool inFolder = false;
    QString error;
    QString said;   // what the section printed
    QStringList tables;
};

// A section as the benchmark has them: it returns early when it finds
// trouble, or goes on to use the database.
int section(const QString &parent, bool returnEarly, Seen &seen)
{
    Bench::ScratchDatabase scratch(parent);
    QTextStream out(&seen.said);
    seen.open = scratch.isOpen();
    seen.folder = scratch.path();
    seen.inFolder = QDir::currentPath() == QFileInfo(scratch.path()).canonicalFilePath();
    seen.error = scratch.error();
    if (!scratch.ready(out) || returnEarly)
        return 1;
    QSqlQuery query;
    query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (query.next())
        seen.tables << query.value(0).toString();
    return 0;
}

} // namespace

void TestBenchScratch::madeAndRemoved_data()
{
    QTest::addColumn<bool>("inTemp");
    QTest::addColumn<bool>("returnEarly");
    QTest::newRow("temporary folder, to the end") << true << false;
    QTest::newRow("temporary folder, early return") << true << true;
    QTest::newRow("given folder, to the end") << false << false;
    QTest::newRow("given folder, early return") << false << true;
}

void TestBenchScratch::madeAndRemoved()
{
    QFETCH(bool, inTemp);
    QFETCH(bool, returnEarly);
    ScratchDir work;
    const QString before = QDir::currentPath();
    Seen seen;
    section(inTemp ? QString() : work.path(), returnEarly, seen);

    QVERIFY2(seen.open, qPrintable(seen.error));
    QCOMPARE(seen.said, QString());
    QCOMPARE(QFileInfo(seen.folder).absolutePath(),
             QFileInfo(inTemp ? QDir::tempPath() : work.path()).absoluteFilePath());
    QVERIFY(seen.inFolder);
    if (!returnEarly) {
        QStringList expected = Schema::tableNames();
        expected.sort();
        QCOMPARE(seen.tables, expected);
    }
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(!QFileInfo::exists(seen.folder));
    QVERIFY(!QSqlDatabase::contains());
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestBenchScratch::failureLeavesNothing()
{
    ScratchDir work;
    const QString before = QDir::currentPath();
    Seen seen;
    QCOMPARE(section(work.file(QStringLiteral("missing/folder")), false, seen), 1);
    QVERIFY(!seen.open);
    QVERIFY(!seen.error.isEmpty());
    QCOMPARE(seen.said, QStringLiteral("  ") + seen.error + QLatin1Char('\n'));
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(!QSqlDatabase::contains());
}

QTEST_MAIN(TestBenchScratch)
#include "tst_benchscratch.moc"
