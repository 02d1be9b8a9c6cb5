// The audit-log benchmark's memory figure: what listing the whole log adds
// is measured on the first listing, before any freed heap can be reused;
// a later listing reuses the heap the earlier ones freed and would report
// next to nothing for tens of megabytes.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestBenchAuditLog : public QObject
{
    Q_OBJECT
private slots:
    void listingMemoryIsTheFirstListings();
};

void TestBenchAuditLog::listingMemoryIsTheFirstListings()
{
    QProcess bench;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PCR_BENCH_AUDIT_ENTRIES", "60000");
    // Freed memory used again at once, as a release build's allocator does.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0");
    bench.setProcessEnvironment(environment);
    bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bench.start(qEnvironmentVariable("PCR_BUILD_DIR") + "/tools/bench/pcr-bench", {"auditlog"});
    QVERIFY(bench.waitForStarted(10000));
    QVERIFY2(bench.waitForFinished(600000), "the benchmark did not end");
    const QString output = QString::fromUtf8(bench.readAllStandardOutput());
    QCOMPARE(bench.exitCode(), 0);

    const QRegularExpressionMatch rows = QRegularExpression("bare read of all (\\d+) rows").match(output);
    const QRegularExpressionMatch added =
        QRegularExpression("memory added by listing all of them[^\\n]*?([0-9.]+) MiB").match(output);
    QVERIFY2(rows.hasMatch() && added.hasMatch(), qPrintable(output));
    QVERIFY(rows.captured(1).toInt() >= 60000);
    // Each listed entry holds its time and details as texts of its own: well
    // over 100 bytes.
    const double leastMiB = rows.captured(1).toDouble() * 100 / (1024.0 * 1024.0);
    QVERIFY2(added.captured(1).toDouble() >= leastMiB, qPrintable(added.captured(0)));
}

QTEST_GUILESS_MAIN(TestBenchAuditLog)
#include "tst_benchauditlog.moc"
